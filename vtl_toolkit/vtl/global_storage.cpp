/*
 * Keeps one process-wide map of texts by key behind a mutex; each call holds the lock for a single
 * map operation only.
 */
#include "vtl/global_storage.h"

#include <QMap>

#include <mutex>

namespace vtl {

namespace {

struct registry
{
    std::mutex mutex;
    QMap<QString, QString> values;
};

registry& instance()
{
    // A function-local static, built on first use; C++11 makes its construction thread-safe.
    static registry storage;
    return storage;
}

} // namespace

void global_storage::set_value(const QString& key, const QString& value)
{
    auto& storage = instance();
    std::lock_guard<std::mutex> lock(storage.mutex);
    storage.values.insert(key, value);
}

QString global_storage::value(const QString& key, const QString& fallback)
{
    auto& storage = instance();
    std::lock_guard<std::mutex> lock(storage.mutex);
    return storage.values.value(key, fallback);
}

void global_storage::remove(const QString& key)
{
    auto& storage = instance();
    std::lock_guard<std::mutex> lock(storage.mutex);
    storage.values.remove(key);
}

} // namespace vtl
