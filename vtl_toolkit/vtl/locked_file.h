#pragma once

#include "vtl/file_stamp.h"
#include "vtl/result.h"
#include "vtl/unique_fd.h"

#include <QCoreApplication>
#include <QString>

namespace vtl {

// A regular file held open under an exclusive lock (flock) for as long as the object lives: every program that
// writes through this one takes it first, so that no two of them write one file at the same time. The path is
// opened without waiting, so that a pipe put in the file's place never blocks the program.
class locked_file
{
    Q_DECLARE_TR_FUNCTIONS(vtl::locked_file)

public:
    enum class access
    {
        read,
        read_write,
    };

    // Fails when the path reaches no regular file, cannot be opened, or another program holds the lock.
    static result<locked_file> open(const QString& path, access mode);

    int descriptor() const { return fd.get(); }
    // The file as it is now, wherever its name went.
    file_stamp stamp() const;

private:
    explicit locked_file(int descriptor) : fd(descriptor) {}

    unique_fd fd;
};

} // namespace vtl
