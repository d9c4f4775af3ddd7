/*
 * Queues files and undecodable names, then hands them to load in batches while nothing is busy.
 * Each batch is copied and cleared before load runs, so files added during load form the next
 * batch.
 */
#include "pending_files.h"

void pending_files::add(const QStringList& more, const QStringList& more_undecodable)
{
    files += more;
    undecodable += more_undecodable;
    requested = true;
}

void pending_files::drain(const std::function<bool()>& busy,
                          const std::function<void(const QStringList&, const QStringList&)>& load)
{
    if (draining)
        return;
    draining = true;
    while (requested && !busy()) {
        const QStringList batch = files;
        const QStringList batch_undecodable = undecodable;
        files.clear();
        undecodable.clear();
        requested = false;
        load(batch, batch_undecodable);
    }
    draining = false;
}
