#pragma once

#include <QStringList>

#include <functional>

// Files that arrive while another action runs; they are loaded, in the order they came, once it has ended.
class pending_files
{
public:
    // Keeps the files, and the names loading refuses unseen (see expand_paths); an empty list still asks for a
    // load, which re-sorts the table.
    void add(const QStringList& files, const QStringList& undecodable = QStringList());
    bool empty() const { return !requested; }

    // Hands everything kept to load, again and again while load brings more, until nothing is kept or busy()
    // says another action runs. A call made from inside load returns at once: the outer call carries on.
    void drain(const std::function<bool()>& busy,
               const std::function<void(const QStringList& files, const QStringList& undecodable)>& load);

private:
    QStringList files;
    QStringList undecodable;
    bool requested = false;
    bool draining = false;
};
