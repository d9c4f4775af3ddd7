/*
 * Checks the path helpers from engine/file_paths.h against a real temporary folder that holds
 * files, hidden files, symbolic and hard links, dangling and looping links, pipes and sockets.
 * Each test gets a new copy of this folder, because Qt Test calls init() before each test function
 * and before each of its data rows. Most checks are data-driven: a _data function declares columns
 * and rows, and the matching slot fetches them and compares the helper's result. The tree covers
 * folder expansion, UTF-8 survival of names, the reasons a file cannot be loaded, escaping for
 * display, the table of writable extensions and file identity across links.
 */
#include "engine/file_paths.h"

#include "vtl/exiftool_data.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "test_main.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Qt Test class. Its private slots run in declaration order. The helpers resolve relative names
// inside the current temporary folder.
class tst_file_paths : public QObject
{
    Q_OBJECT

private slots:
    // Replaces the temporary folder and builds the shared tree again, so permission changes and
    // extra files from one row never reach the next.
    void init();
    void expansion_data();
    void expansion();
    void unreadable_files_are_not_listed();
    void surviving_decoding_data();
    void surviving_decoding();
    void names_the_tool_cannot_take_data();
    void names_the_tool_cannot_take();
    void unloadable_reasons_data();
    void unloadable_reasons();
    void unreachable_path_named_with_the_system_reason();
    void escaped_path_data();
    void escaped_path();
    void writable_extension_data();
    void writable_extension();
    void patterns_list_every_extension_in_order();
    void identity_data();
    void identity();

private:
    // Makes a file (and its folders) under the temporary folder.
    void touch(const QString& relative);
    // Makes a symbolic link named relative that points at target. Both go through dir->filePath,
    // so the link stores an absolute target, and it dangles when that target was never made.
    void link(const QString& target, const QString& relative);
    // Strips the temporary folder's prefix so results can be compared to fixed names, e.g.
    // "<tmp>/locked/open.jpg" becomes "locked/open.jpg".
    QStringList relative(const QStringList& paths) const;

    // Replaced in every init(). The old QTemporaryDir removes its folder when it is destroyed.
    std::unique_ptr<QTemporaryDir> dir;
};

void tst_file_paths::touch(const QString& relative)
{
    const QString path = dir->filePath(relative);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Writes one byte so the file is not empty.
    file.write("x");
}

void tst_file_paths::link(const QString& target, const QString& relative)
{
    QVERIFY(QFile::link(dir->filePath(target), dir->filePath(relative)));
}

QStringList tst_file_paths::relative(const QStringList& paths) const
{
    QStringList result;
    for (const QString& path : paths)
        result << QDir(dir->path()).relativeFilePath(path);
    return result;
}

void tst_file_paths::init()
{
    // A failed QVERIFY returns from init(), and the test then fails before it uses a folder that
    // does not exist.
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    touch(QStringLiteral("photos/A.JPG"));
    touch(QStringLiteral("photos/.hidden.jpg"));
    touch(QStringLiteral("photos/notes.txt"));
    touch(QStringLiteral("photos/sub/inner.jpg"));
    touch(QStringLiteral("single.jpg"));
    link(QStringLiteral("photos"), QStringLiteral("photo_link"));
    link(QStringLiteral("single.jpg"), QStringLiteral("single_link.jpg"));
    // Nothing ever creates gone.jpg, so this link always dangles.
    link(QStringLiteral("gone.jpg"), QStringLiteral("dangling.jpg"));
    // These names differ only in letter case, b.jpg and b.JPG included, so the ordering row can
    // show how ties between cases are broken.
    for (const char* name : {"order/C.jpg", "order/b.jpg", "order/A.jpg", "order/b.JPG"})
        touch(QString::fromLatin1(name));
    QVERIFY(QDir().mkpath(dir->filePath(QStringLiteral("mixed"))));
    link(QStringLiteral("gone.jpg"), QStringLiteral("mixed/nowhere.jpg"));
    link(QStringLiteral("gone.jpg"), QStringLiteral("mixed/.hidden_nowhere.jpg"));
    link(QStringLiteral("photos"), QStringLiteral("mixed/folder_link"));
    // mkfifo returns 0 on success. The pipe is a folder entry that is neither a file nor a link.
    QCOMPARE(::mkfifo(QFile::encodeName(dir->filePath(QStringLiteral("mixed/pipe"))).constData(), 0600), 0);
}

// Paths and expected results are relative to the temporary folder. expansion() makes both absolute
// before comparing.
void tst_file_paths::expansion_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QStringList>("expected");
    // notes.txt is listed even though its kind is not writable, while the hidden file and the sub
    // folder are not. A folder gives only its own visible entries and is not entered recursively.
    QTest::newRow("folder: own visible files only")
        << QStringList{"photos"} << QStringList{"photos/A.JPG", "photos/notes.txt"};
    QTest::newRow("folder through a link keeps the link's path")
        << QStringList{"photo_link"} << QStringList{"photo_link/A.JPG", "photo_link/notes.txt"};
    // Sorted ignoring case, and a tie between cases puts b.JPG before b.jpg.
    QTest::newRow("folder: in name order, letter case aside")
        << QStringList{"order"} << QStringList{"order/A.jpg", "order/b.JPG", "order/b.jpg", "order/C.jpg"};
    // The ".." is not cleaned away: a path naming a file comes back as written.
    QTest::newRow("file stays as given") << QStringList{"photos/../single.jpg"} << QStringList{"photos/../single.jpg"};
    QTest::newRow("link to a file counts by its target")
        << QStringList{"single_link.jpg"} << QStringList{"single_link.jpg"};
    QTest::newRow("dangling link and missing path stay, for loading to name them")
        << QStringList{"dangling.jpg", "missing.jpg"} << QStringList{"dangling.jpg", "missing.jpg"};
    QTest::newRow("folder: links leading nowhere and pipes listed; hidden entries and links to folders not")
        << QStringList{"mixed"} << QStringList{"mixed/nowhere.jpg", "mixed/pipe"};
    QTest::newRow("hidden file named directly")
        << QStringList{"photos/.hidden.jpg"} << QStringList{"photos/.hidden.jpg"};
    // A folder among the paths is replaced in place by its entries, and the paths around it keep
    // their positions.
    QTest::newRow("order of the paths is kept") << QStringList{"single.jpg", "photos/sub", "photos/A.JPG"}
                                                << QStringList{"single.jpg", "photos/sub/inner.jpg", "photos/A.JPG"};
}

void tst_file_paths::expansion()
{
    QFETCH(QStringList, paths);
    QFETCH(QStringList, expected);
    QStringList absolute;
    for (const QString& path : paths)
        absolute << dir->filePath(path);
    QStringList expected_absolute;
    for (const QString& path : expected)
        expected_absolute << dir->filePath(path);
    QStringList undecodable;
    QCOMPARE(expand_paths(absolute, undecodable), expected_absolute);
    // Every name in the tree is ASCII, so nothing should be set aside as undecodable.
    QCOMPARE(undecodable, QStringList());
}

void tst_file_paths::unreadable_files_are_not_listed()
{
    // Permission bits do not stop root, so the check would be meaningless there.
    if (geteuid() == 0)
        QSKIP("root reads every file, so an unreadable file cannot be made");
    touch(QStringLiteral("locked/open.jpg"));
    touch(QStringLiteral("locked/closed.jpg"));
    // Leaving only the owner's write bit takes away read permission.
    QVERIFY(QFile::setPermissions(dir->filePath(QStringLiteral("locked/closed.jpg")), QFileDevice::WriteOwner));
    QStringList undecodable;
    // The unreadable file is left out of the result without failing the whole expansion.
    QCOMPARE(relative(expand_paths({dir->filePath(QStringLiteral("locked"))}, undecodable)),
             QStringList{"locked/open.jpg"});
}

// Each row gives the raw bytes of a name and whether they decode to UTF-8 and back unchanged.
void tst_file_paths::surviving_decoding_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("survives");
    QTest::newRow("ASCII") << QByteArray("a b.jpg") << true;
    // The literal is split because a hex escape takes every hex digit that follows, and "\x9fe"
    // would be read as one escape.
    QTest::newRow("letters beyond ASCII") << QByteArray("Stra\xc3\x9f"
                                                        "e.jpg")
                                          << true;
    // A real U+FFFD in the bytes must pass, so the check cannot just look for replacement
    // characters in the decoded text.
    QTest::newRow("a replacement character of its own") << QByteArray("x\xef\xbf\xbd.jpg") << true;
    QTest::newRow("Latin-1 byte") << QByteArray("caf\xe9.jpg") << false;
    QTest::newRow("byte no UTF-8 holds") << QByteArray("x\xff.jpg") << false;
    QTest::newRow("cut-off sequence at the end") << QByteArray("x\xc3") << false;
    QTest::newRow("overlong slash") << QByteArray("x\xc0\xaf.jpg") << false;
    QTest::newRow("encoded surrogate") << QByteArray("x\xed\xa0\x80.jpg") << false;
}

void tst_file_paths::surviving_decoding()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, survives);
    QCOMPARE(survives_decoding(name), survives);
}

// reason is a fragment expected inside unloadable_reason's text. An empty reason means the file
// must be loadable.
void tst_file_paths::names_the_tool_cannot_take_data()
{
    // name: the bytes of the name in a folder of its own; a link when target is set.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QString>("reason");
    QTest::newRow("plain name") << QByteArray("ok.jpg") << QByteArray() << QString();
    // Each line break starts a new line, so "-o" stands on a line of its own.
    QTest::newRow("line feeds that would pass an option")
        << QByteArray("a\n-o\nevil.jpg") << QByteArray() << "line break";
    QTest::newRow("carriage return") << QByteArray("a\rb.jpg") << QByteArray() << "line break";
    QTest::newRow("name that is not valid UTF-8") << QByteArray("caf\xe9.jpg") << QByteArray() << "not valid UTF-8";
    // Link targets are relative and resolve inside the odd folder, so self.jpg points at itself.
    QTest::newRow("link to itself") << QByteArray("self.jpg") << QByteArray("self.jpg") << "loops";
    // With the second link made in the test body, there.jpg and back.jpg point at each other.
    QTest::newRow("link to a link back") << QByteArray("there.jpg") << QByteArray("back.jpg") << "loops";
    QTest::newRow("link to a file") << QByteArray("link.jpg") << QByteArray("ok.jpg") << QString();
}

// Names are built from raw bytes and made with POSIX calls, so names that are not valid UTF-8 can
// exist on disk.
void tst_file_paths::names_the_tool_cannot_take()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, target);
    QFETCH(QString, reason);
    const QByteArray folder = QFile::encodeName(dir->filePath(QStringLiteral("odd")));
    QVERIFY(QDir().mkpath(QFile::decodeName(folder)));
    // ok.jpg is made in every row, so the listing is never empty and the "link to a file" row has
    // a target.
    QFile plain(QFile::decodeName(folder + "/ok.jpg"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QByteArray path = folder + '/' + name;
    // An empty target makes a regular file, and any other target makes a symbolic link.
    if (target.isEmpty()) {
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
    } else {
        QCOMPARE(::symlink(target.constData(), path.constData()), 0);
        // Only the loop row needs its partner link.
        if (target == "back.jpg")
            QCOMPARE(::symlink(name.constData(), (folder + "/back.jpg").constData()), 0);
    }

    // Found in its folder and passed on, as when it is named alone, so that loading can name it; a name whose
    // bytes do not survive decoding apart from the others.
    const QString shown = QFile::decodeName(path);
    // Loops and names with line breaks are still listed from the folder. Only a name that fails
    // decoding goes to the undecodable list instead.
    const bool undecodable_name = !survives_decoding(name);
    QStringList expected{QFile::decodeName(folder + "/ok.jpg")};
    // ok.jpg is already expected, and an undecodable entry is reported apart.
    if (name != "ok.jpg" && !undecodable_name)
        expected << shown;
    if (target == "back.jpg")
        expected << QFile::decodeName(folder + "/back.jpg");
    QStringList undecodable;
    QStringList listed = expand_paths({QFile::decodeName(folder)}, undecodable);
    // Sorted on both sides because this check is about membership, not order.
    listed.sort();
    expected.sort();
    QCOMPARE(listed, expected);
    // The undecodable name is reported once, by its decoded form.
    QCOMPARE(undecodable, undecodable_name ? QStringList{shown} : QStringList());
    undecodable.clear();
    // Named directly, even an undecodable name comes back unchanged and is not set aside, so
    // loading can report it.
    QCOMPARE(expand_paths({shown}, undecodable), QStringList{shown});
    QCOMPARE(undecodable, QStringList());

    const QString why = unloadable_reason(shown);
    // The reason is a full sentence, so only the fragment is checked, and the whole text is
    // printed on failure.
    if (reason.isEmpty())
        QCOMPARE(why, QString());
    else
        QVERIFY2(why.contains(reason), qPrintable(why));
}

// Expected reasons are whole strings, and an empty one means loadable. Absolute and empty paths
// are used as given.
void tst_file_paths::unloadable_reasons_data()
{
    // path: relative to the temporary folder, where init() made photos/, single.jpg and its links.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    QTest::newRow("healthy JPEG") << "single.jpg" << QString();
    QTest::newRow("extension in capitals") << "photos/A.JPG" << QString();
    QTest::newRow("link to a JPEG") << "single_link.jpg" << QString();
    QTest::newRow("hidden file named directly") << "photos/.hidden.jpg" << QString();
    QTest::newRow("missing") << "missing.jpg"
                             << "it does not exist";
    // A path through a regular file is reported the same way as a missing one.
    QTest::newRow("inside a file") << "single.jpg/inner.jpg"
                                   << "it does not exist";
    QTest::newRow("dangling link") << "dangling.jpg"
                                   << "it is a link to a file that does not exist";
    QTest::newRow("link that loops") << "loop.jpg"
                                     << "it is a link that loops";
    QTest::newRow("pipe") << "pipe.jpg"
                          << "it is not a regular file";
    QTest::newRow("socket") << "socket.jpg"
                            << "it is not a regular file";
    // An absolute path, so it is not moved under the temporary folder.
    QTest::newRow("device") << "/dev/null"
                            << "it is not a regular file";
    QTest::newRow("folder") << "photos"
                            << "it is not a regular file";
    QTest::newRow("WebP, which the table of writable kinds leaves out") << "image.webp"
                                                                        << "GPS data cannot be written into files "
                                                                           "of this kind";
    QTest::newRow("MP3") << "song.mp3"
                         << "GPS data cannot be written into files of this kind";
    QTest::newRow("backup after an image extension") << "photo.jpg.bak"
                                                     << "GPS data cannot be written into files of this kind";
    // The name has both faults, and the unwritable kind is the one reported.
    QTest::newRow("text with a line break: its kind is the first reason")
        << "notes\n.txt"
        << "GPS data cannot be written into files of this kind";
    QTest::newRow("JPEG with a line break") << "a\nb.jpg"
                                            << "its name holds a line break, which the metadata tool cannot take";
    // Given as text that already holds U+FFFD, so the reason comes from the decoded name.
    QTest::newRow("name not valid UTF-8, as Qt decodes it") << "caf\ufffd.jpg"
                                                            << "its name is not valid UTF-8";
    QTest::newRow("empty name") << ""
                                << "its name is empty";
}

// The extra entries are made for every row, since init() rebuilt the folder.
void tst_file_paths::unloadable_reasons()
{
    QFETCH(QString, path);
    QFETCH(QString, reason);
    for (const char* name : {"image.webp", "song.mp3", "photo.jpg.bak", "notes\n.txt", "a\nb.jpg"})
        touch(QString::fromUtf8(name));
    // The relative target names the link itself, so resolving it never ends.
    QCOMPARE(::symlink("loop.jpg", QFile::encodeName(dir->filePath(QStringLiteral("loop.jpg"))).constData()), 0);
    QCOMPARE(::mkfifo(QFile::encodeName(dir->filePath(QStringLiteral("pipe.jpg"))).constData(), 0600), 0);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(listener >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socket_path = QFile::encodeName(dir->filePath(QStringLiteral("socket.jpg")));
    // sun_path has a fixed size. Because address starts zeroed and the path is shorter than that
    // size, the copied path ends with a NUL.
    QVERIFY(socket_path.size() < int(sizeof(address.sun_path)));
    std::copy(socket_path.begin(), socket_path.end(), address.sun_path);
    // Binding creates the socket entry in the folder. It stays after close and goes away with the
    // temporary folder.
    QCOMPARE(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);

    const QString full = path.isEmpty() || path.startsWith('/') ? path : dir->filePath(path);
    const QString why = unloadable_reason(full);
    ::close(listener);
    QCOMPARE(why, reason);
}

// A folder without search permission makes stat fail with EACCES, and the reason then carries the
// system's text for that error.
void tst_file_paths::unreachable_path_named_with_the_system_reason()
{
    if (geteuid() == 0)
        QSKIP("root passes every folder, so an unsearchable one cannot be made");
    touch(QStringLiteral("closed/inside.jpg"));
    QVERIFY(QFile::setPermissions(dir->filePath(QStringLiteral("closed")), QFileDevice::WriteOwner));
    const QString why = unloadable_reason(dir->filePath(QStringLiteral("closed/inside.jpg")));
    // Access is restored before comparing, so a failing QCOMPARE still leaves a folder that
    // QTemporaryDir can remove.
    QVERIFY(QFile::setPermissions(dir->filePath(QStringLiteral("closed")),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QCOMPARE(why, QStringLiteral("it cannot be reached: ") + QString::fromLocal8Bit(std::strerror(EACCES)));
}

// Line feed, carriage return and tab get their short escapes, and other control characters get \x
// with two lowercase hex digits, e.g. ESC becomes "\x1b" and DEL becomes "\x7f". Letters beyond
// ASCII stay as they are.
void tst_file_paths::escaped_path_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << "/a/b c.jpg"
                           << "/a/b c.jpg";
    QTest::newRow("line feeds") << "/a/x\n-o\nevil.jpg"
                                << "/a/x\\n-o\\nevil.jpg";
    QTest::newRow("carriage return and tab") << "/a/x\r\ty.jpg"
                                             << "/a/x\\r\\ty.jpg";
    QTest::newRow("other control characters") << QString("/a/x\x01\x1b\x7f.jpg") << "/a/x\\x01\\x1b\\x7f.jpg";
    // An empty path is shown as two double quotes, so it stays visible in a message.
    QTest::newRow("empty, shown as such") << ""
                                          << "\"\"";
    QTest::newRow("letters beyond ASCII stay") << "/a/Straße \u6771.jpg"
                                               << "/a/Straße \u6771.jpg";
}

void tst_file_paths::escaped_path()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    QCOMPARE(::escaped_path(path), shown);
}

// Only the text after the last dot of the file name counts, compared without regard to case. A dot
// in a folder name or a trailing dot does not give a writable extension.
void tst_file_paths::writable_extension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("writable");
    QTest::newRow("jpg") << "/a/b.jpg" << true;
    QTest::newRow("capitals") << "/a/B.JPG" << true;
    QTest::newRow("mixed case video") << "clip.Mp4" << true;
    QTest::newRow("text") << "notes.txt" << false;
    QTest::newRow("no dot") << "/a/jpg" << false;
    QTest::newRow("backup after an image extension") << "b.jpg.bak" << false;
    QTest::newRow("dot in the folder only") << "/a.jpg/readme" << false;
    QTest::newRow("trailing dot") << "b.jpg." << false;
}

void tst_file_paths::writable_extension()
{
    QFETCH(QString, path);
    QFETCH(bool, writable);
    QCOMPARE(has_writable_extension(path), writable);
}

void tst_file_paths::patterns_list_every_extension_in_order()
{
    const QString patterns = writable_file_patterns();
    // Patterns are joined by single spaces, with none at either end.
    QVERIFY(!patterns.startsWith(' ') && !patterns.endsWith(' '));
    QVERIFY(!patterns.contains(QStringLiteral("  ")));
    const QStringList list = patterns.split(' ');
    // One pattern for each table entry, in table order.
    QCOMPARE(list.size(), int(vtl::exiftool_data::writable_file_extensions.size()));
    auto extension = vtl::exiftool_data::writable_file_extensions.begin();
    for (const QString& pattern : list)
        QCOMPARE(pattern, QStringLiteral("*.") + QString::fromUtf8(std::string(*extension++).c_str()));
    // The other tests rely on jpg being writable.
    QVERIFY(list.contains(QStringLiteral("*.jpg")));
}

// inserted gives insert's result for each path in turn: true for a file not yet in the set, false
// for one already there under any name.
void tst_file_paths::identity_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QList<bool>>("inserted");
    QTest::newRow("same text") << QStringList{"single.jpg", "single.jpg"} << QList<bool>{true, false};
    QTest::newRow("link to the file") << QStringList{"single.jpg", "single_link.jpg"} << QList<bool>{true, false};
    QTest::newRow("link first") << QStringList{"single_link.jpg", "single.jpg"} << QList<bool>{true, false};
    QTest::newRow("detour through ..") << QStringList{"single.jpg", "photos/sub/../../single.jpg"}
                                       << QList<bool>{true, false};
    QTest::newRow("folder directly and through a link")
        << QStringList{"photos/A.JPG", "photo_link/A.JPG"} << QList<bool>{true, false};
    // photos/a.jpg is made in identity() as a separate file, so case matters here.
    QTest::newRow("other letter case is another file")
        << QStringList{"photos/A.JPG", "photos/a.jpg"} << QList<bool>{true, true};
    QTest::newRow("different files") << QStringList{"single.jpg", "photos/A.JPG"} << QList<bool>{true, true};
    QTest::newRow("hard link to the file") << QStringList{"single.jpg", "single_hard.jpg"} << QList<bool>{true, false};
    QTest::newRow("hard link, then the file through a symbolic link")
        << QStringList{"single_hard.jpg", "single_link.jpg", "single.jpg"} << QList<bool>{true, false, false};
    QTest::newRow("copy of the file is another file")
        << QStringList{"single.jpg", "single_copy.jpg"} << QList<bool>{true, true};
    // Neither path exists, so the two are matched by their cleaned text alone.
    QTest::newRow("missing file by its cleaned path")
        << QStringList{"missing.jpg", "photos/../missing.jpg"} << QList<bool>{true, false};
}

void tst_file_paths::identity()
{
    QFETCH(QStringList, paths);
    QFETCH(QList<bool>, inserted);
    // Made for each row, so every row can use it.
    touch(QStringLiteral("photos/a.jpg"));
    // A second name of the same inode, and a file with the same contents under its own inode.
    QCOMPARE(::link(QFile::encodeName(dir->filePath("single.jpg")).constData(),
                    QFile::encodeName(dir->filePath("single_hard.jpg")).constData()),
             0);
    QVERIFY(QFile::copy(dir->filePath("single.jpg"), dir->filePath("single_copy.jpg")));
    file_identity_set set;
    QList<bool> result;
    // insert's result is collected for each path, in order.
    for (const QString& path : paths)
        result << set.insert(dir->filePath(path));
    QCOMPARE(result, inserted);
    // Every name must be found afterwards, including those that insert rejected as duplicates.
    for (const QString& path : paths)
        QVERIFY(set.contains(dir->filePath(path)));
}

ORBALIN_TEST_GUILESS_MAIN(tst_file_paths)
#include "tst_file_paths.moc"
