#pragma once

#include <QString>

namespace vtl {

// The toolkit's process-wide registry of texts by name, safe to use from any thread.
class global_storage
{
public:
    static void set_value(const QString& key, const QString& value);
    // The stored text, or fallback when the key is absent.
    static QString value(const QString& key, const QString& fallback = QString());
    static void remove(const QString& key);
};

} // namespace vtl
