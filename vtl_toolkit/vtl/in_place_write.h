#pragma once

#include "vtl/exiftool.h"
#include "vtl/file_stamp.h"
#include "vtl/result.h"

#include <QCoreApplication>
#include <QString>

namespace vtl {

// Guards one in-place write of the metadata tool. The tool writes the new file beside the old one as
// "NAME_exiftool_tmp", and only once that file is complete copies it over the original (same inode), truncates
// and deletes it. A stamp of the original taken before the write tells, after a tool that ended in the middle,
// whether that copy had begun: if not, the original is whole and the temporary file is dropped; if so, the
// temporary file is complete and the copy is finished here. A file of that name found beside the file before the
// write is someone else's (another program's write in progress, a write cut off, or the user's own file): it is
// left alone, and the file is not written.
class in_place_write
{
    Q_DECLARE_TR_FUNCTIONS(vtl::in_place_write)

public:
    // file: absolute, as the tool gets it.
    explicit in_place_write(const QString& file);

    static QString temporary_path(const QString& path);
    // Where the tool writes the file: where it lies, through every link to it. A file that is not there keeps
    // its path.
    static QString where_it_lies(const QString& path);
    // Renames the file to a free name beside it, made of its name and the label; never replaces a file. The new
    // path, or an empty text when it could not be renamed.
    static QString set_aside(const QString& file, const QString& label);
    // Why the file may not be written while a file lies under the temporary name beside it; empty when none does.
    static QString temporary_in_the_way(const QString& path);

    // Checks that the tool can write the file and stamps it. Empty when the write may start, otherwise why not.
    // expected: when given, the state the file must still be in (the caller's copy of it was taken then).
    QString prepare(const file_stamp* expected = nullptr);
    // Whether the original no longer matches the stamp; false when there is no stamp.
    bool changed() const;
    // After the tool ended without answering: makes the file whole again, removes the temporary file and says
    // what became of the file. why: how the tool ended.
    exif_write_outcome recover(const QString& why) const;

private:
    // Finishes the tool's copy of the temporary file over the file, found in that state.
    status finish_copy(const file_stamp& found) const;

    const QString path;
    const QString temporary;
    file_stamp stamp;
};

} // namespace vtl
