#include "pending_files.h"

void pending_files::add(const QStringList& more)
{
    files += more;
    requested = true;
}

void pending_files::drain(const std::function<bool()>& busy, const std::function<void(const QStringList&)>& load)
{
    if (draining)
        return;
    draining = true;
    while (requested && !busy()) {
        const QStringList batch = files;
        files.clear();
        requested = false;
        load(batch);
    }
    draining = false;
}
