#pragma once

#include "vtl/exiftool.h"

#include <QCoreApplication>
#include <QString>

#include <sys/stat.h>

namespace vtl {

// Guards one in-place write of the metadata tool. The tool writes the new file beside the old one as
// "NAME_exiftool_tmp", and only once that file is complete copies it over the original (same inode), truncates
// and deletes it. A stamp of the original taken before the write tells, after a tool that ended in the middle,
// whether that copy had begun: if not, the original is whole and the temporary file is dropped; if so, the
// temporary file is complete and the copy is finished here.
class in_place_write
{
    Q_DECLARE_TR_FUNCTIONS(vtl::in_place_write)

public:
    // file: absolute, as the tool gets it.
    explicit in_place_write(const QString& file);

    static QString temporary_path(const QString& path);

    // Checks that the tool can write the file and stamps it. Empty when the write may start, otherwise why not.
    QString prepare();
    // Whether the original no longer matches the stamp; false when there is no stamp.
    bool changed() const;
    // After the tool ended without answering: makes the file whole again, removes the temporary file and says
    // what became of the file. why: how the tool ended.
    exif_write_outcome recover(const QString& why) const;

private:
    // Settles what an earlier write that was cut off left beside the file, telling by which of the two changed
    // last whether the copy back had begun; empty when nothing is left in the way, otherwise why the file is not
    // written.
    QString settle_leftover() const;
    bool finish_copy(QString* error) const;

    const QString path;
    const QString temporary;
    bool stamped = false;
    struct stat stamp
    {};
};

} // namespace vtl
