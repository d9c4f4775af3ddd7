#include "settings_file.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "child_process.h"
#include "gps_files.h"
#include "test_main.h"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

// Needed so the outcome enum can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(settings_file::mend_result::outcome)

namespace {

// True only when the file opened and every byte went out; a short write counts as failure so a
// test never runs on half a text.
bool write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Every key of an INI file as Qt reads it, with the value Qt makes of it.
QMap<QString, QVariant> read_by_qt(const QString& path)
{
    // A missing file yields an empty map. Keys come back as "Section/key", and keys of the General
    // section without a prefix.
    QSettings settings(path, QSettings::IniFormat);
    QMap<QString, QVariant> values;
    for (const QString& key : settings.allKeys())
        values.insert(key, settings.value(key));
    return values;
}

// Qt reads an untyped INI value as a QString, or as a QStringList when it has comma-separated
// items; any other type means an @ form was parsed into data.
bool is_text(const QVariant& value)
{
    return value.userType() == QMetaType::QString || value.userType() == QMetaType::QStringList;
}

// Each key of the files with the value of the first file that has it, as a chain of settings files answers it.
QMap<QString, QVariant> looked_up(const QStringList& files)
{
    QMap<QString, QVariant> values;
    for (const QString& file : files) {
        const QMap<QString, QVariant> own = read_by_qt(file);
        // A key already taken is never replaced, so the order of the files is the order of
        // precedence.
        for (auto it = own.cbegin(); it != own.cend(); ++it)
            if (!values.contains(it.key()))
                values.insert(it.key(), it.value());
    }
    return values;
}

// Mends or checks the file named by the first argument, as the scenario says, and reports what became of it.
int run_scenario(int argc, char** argv)
{
    // The application object must exist before QCoreApplication::arguments can be read.
    const QCoreApplication app(argc, argv);
    const QString path = QCoreApplication::arguments().value(1);
    // Any value of the variable other than "mend" selects check, which reads but never writes.
    const settings_file::mend_result result =
        qgetenv(scenario_variable) == "mend" ? settings_file::mend(path) : settings_file::check(path);
    // Counts, not lists, are printed, so the parent compares four fixed lines; for an entry that
    // is not read it expects dropped=0 and safe=0.
    std::printf("outcome=%d\nkept_as=%s\ndropped=%d\nsafe=%d\n", int(result.result),
                QFile::encodeName(result.kept_as).constData(), int(result.dropped.size()), int(result.safe.size()));
    return 0;
}

// The kind of the entry itself, links not followed, and the entry it is: the same after a rename, not after a copy.
QString entry(const QString& path)
{
    struct stat status;
    // lstat describes a link itself rather than its target, and a missing entry gives "none".
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("none");
    // The S_IFMT bits give the entry's type; device and inode together name the entry, so "4480
    // 2049:77" would survive a rename but not a copy.
    return QStringLiteral("%1 %2:%3").arg(status.st_mode & S_IFMT).arg(status.st_dev).arg(status.st_ino);
}

} // namespace

class tst_settings_file : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void typed_values_left_out_data();
    void typed_values_left_out();
    void agrees_with_qt_data();
    void agrees_with_qt();
    void healthy_file_left_alone();
    void mended_file_kept_aside_under_a_free_name();
    void missing_file_is_healthy();
    void file_in_a_folder_that_cannot_be_written_stays_as_it_is();
    void check_writes_nothing();
    void no_regular_file_is_read_data();
    void no_regular_file_is_read();
    void chain_agrees_with_qt_data();
    void chain_agrees_with_qt();
    void stand_in_answers_as_the_texts_do_data();
    void stand_in_answers_as_the_texts_do();

private:
    // Replaced by init before each test function; the old QTemporaryDir is destroyed and its
    // folder deleted on replacement.
    std::unique_ptr<QTemporaryDir> dir;
    // Captured when the test object is built, before any test sets the variable, so cleanup can
    // restore it.
    const QByteArray config_dirs = qgetenv("XDG_CONFIG_DIRS");
    // Kept apart from the value so an unset variable is restored as unset, not as set to an empty
    // string.
    const bool config_dirs_set = qEnvironmentVariableIsSet("XDG_CONFIG_DIRS");
};

void tst_settings_file::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
}

void tst_settings_file::cleanup()
{
    // Restores XDG_CONFIG_DIRS after each test so one row's folders never leak into the next row's
    // chain.
    if (config_dirs_set)
        qputenv("XDG_CONFIG_DIRS", config_dirs);
    else
        qunsetenv("XDG_CONFIG_DIRS");
    // The chain tests write the user's own settings files.
    const QString home = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    // These are the user's files that files_read reports under the organisation and application
    // names the chain tests set; removing them keeps later QSettings reads from seeing them.
    for (const QString& file : {home + "/Vantorel/Orbalin.conf", home + "/Vantorel.conf"})
        QFile::remove(file);
}

void tst_settings_file::typed_values_left_out_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QByteArray>("kept");
    QTest::addColumn<QStringList>("dropped");
    // A value in Qt's @Variant form, used by several rows as the typed value that must be dropped.
    const QByteArray junk = "@Variant(\\0\\0\\0\\x47\\x7f\\xff\\xff\\xff)";
    // An empty kept text with no dropped keys means the text must come back unchanged; @@ is a
    // literal @ and backslash escapes are text, so nothing here is typed.
    QTest::newRow("texts and numbers as Qt writes them")
        << QByteArray("[General]\nlang=de\nsync_order=4\npath=\"/a, b\"\nat=@@home\nfolder=/B\\xfc\\x63her\n")
        << QByteArray() << QStringList();
    // The dropped key's line goes whole, and the lines around it keep their order.
    QTest::newRow("binary value between others") << "[General]\na=1\njunk=" + junk + "\nb=2\n"
                                                 << QByteArray("[General]\na=1\nb=2\n") << QStringList{"junk"};
    // Surviving lines keep their CRLF ends.
    QTest::newRow("Windows line ends") << "[General]\r\na=1\r\njunk=" + junk + "\r\nb=2\r\n"
                                       << QByteArray("[General]\r\na=1\r\nb=2\r\n") << QStringList{"junk"};
    // Keys before any section header are named without a section, and a typed last line without a
    // line end still goes.
    QTest::newRow("last line without a line end") << "a=1\njunk=" + junk << QByteArray("a=1\n") << QStringList{"junk"};
    // Blanks around the key and the = sign do not hide a typed form, and the key is reported
    // trimmed.
    QTest::newRow("every typed form, blanks around")
        << QByteArray("a = @ByteArray(x)\nb=@Rect(1 2 3 4)\n  c  =  @DateTime(\\0)\nd=@Invalid()\ne=@String(x)\n")
        << QByteArray() << QStringList{"a", "b", "c", "d", "e"};
    // A value whose text, after quotes are taken away, still starts with @ is dropped.
    QTest::newRow("in quotes, and after an empty quote")
        << QByteArray("a=\"@Variant(x)\"\nb=\"\" @Variant(x)\nc=1\n") << QByteArray("c=1\n") << QStringList{"a", "b"};
    // Escapes that spell @ count as a literal @ at the start of a value, including the long hex
    // form.
    QTest::newRow("@ spelt as an escape")
        << QByteArray("a=\\x40Variant(x)\nb=\\100Variant(x)\nc=\\x0040Variant(x)\nd=\\x10040Variant(x)\nz=1\n")
        << QByteArray("z=1\n") << QStringList{"a", "b", "c", "d"};
    // A typed item anywhere in a list drops the whole key, while an @@ item is text.
    QTest::newRow("an item of a list") << QByteArray("a=x, @Variant(y)\nb=x, @@y\nc=x,\"@Rect(1 2 3 4)\"\n")
                                       << QByteArray("b=x, @@y\n") << QStringList{"a", "c"};
    // An @ that is not at the start of the value, whether after text, a continued line or a quoted
    // line break, leaves the text unchanged.
    QTest::newRow("@ inside a value, after a continued line or a quoted line break")
        << QByteArray("a=x@Variant(y)\nb=x\\\n@Variant(y)\nc=\"x\n@Variant(y)\"\n") << QByteArray() << QStringList();
    // An @ in a comment line or a section header belongs to no value, so nothing is dropped.
    QTest::newRow("comments and section names are no values")
        << QByteArray("; a=@Variant(x)\n[@Variant(x)]\nb=1\n") << QByteArray() << QStringList();
    // The key goes but the comment after its value stays, on a line of its own.
    QTest::newRow("a comment after the value stays")
        << QByteArray("a=@Variant(x) ; why\nb=1\n") << QByteArray("; why\nb=1\n") << QStringList{"a"};
    // A section matching General regardless of case gives bare keys, other sections give
    // "Section/key", and headers stay even when emptied.
    QTest::newRow("keys named with their section") << QByteArray("[general]\na=@Variant(x)\n[Other]\nb=@Variant(x)\n")
                                                   << QByteArray("[general]\n[Other]\n") << QStringList{"a", "Other/b"};
    const QByteArray utf8_mark = "\xef\xbb\xbf";
    // The UTF-8 mark stays at the front, and the key right after it is still recognised.
    QTest::newRow("after the UTF-8 mark") << utf8_mark + "a=@Variant(x)\nb=\xc3\xa4\n"
                                          << utf8_mark + "b=\xc3\xa4\n"
                                          << QStringList{"a"};
}

void tst_settings_file::typed_values_left_out()
{
    QFETCH(QByteArray, ini);
    QFETCH(QByteArray, kept);
    QFETCH(QStringList, dropped);
    QStringList left_out;
    // An empty "kept" stands for the text unchanged.
    QCOMPARE(settings_file::without_typed_values(ini, &left_out), kept.isEmpty() && dropped.isEmpty() ? ini : kept);
    // Dropped keys are reported in the order they appear in the text.
    QCOMPARE(left_out, dropped);
}

void tst_settings_file::agrees_with_qt_data()
{
    // Only typed values that Qt reads without harm: the reader itself is the judge here.
    QTest::addColumn<QByteArray>("ini");
    // Each row may hold only typed values Qt reads without harm, because the test makes QSettings
    // read the unmended text.
    QTest::newRow("plain") << QByteArray("[General]\na=1\nb=@ByteArray(x)\nc=@@x\n[S]\nd=@Rect(1 2 3 4)\ne=x\n");
    QTest::newRow("quotes and escapes") << QByteArray(
        "a=\"@Size(1 2)\"\nb=\\x40Point(1 2)\nc=\\100ByteArray(x)\nd=\"\" @Invalid()\ne=\"x, @Rect(1 2 3 4)\"\n"
        "f=\\x10040Point(1 2)\ng=\\@Size(1 2)\nh=\\t@Size(1 2)\n");
    QTest::newRow("lists") << QByteArray("a=x, @ByteArray(y)\nb=x, @@y\nc=x,\\x40Size(1 2)\nd=x, y\n");
    // Rows where Qt joins lines, reads a quoted line break, or ends a value at a ";" comment.
    QTest::newRow("lines Qt joins or ends early")
        << QByteArray("a=x\\\n@Size(1 2)\nb=\"x\n@Size(1 2)\"\nc=@Size(1 2) ; note\nd=\\\n@Size(1 2)\n");
    // CRLF, a bare CR and a blank line all end lines for Qt, so each of these keys is judged on
    // its own.
    QTest::newRow("line ends of all kinds") << QByteArray("a=@Size(1 2)\r\nb=x\rc=@Size(1 2)\n\nd=y\r\n");
}

void tst_settings_file::agrees_with_qt()
{
    QFETCH(QByteArray, ini);
    const QString original = dir->filePath(QStringLiteral("original.ini"));
    const QString mended = dir->filePath(QStringLiteral("mended.ini"));
    QStringList dropped;
    QVERIFY(write_file(original, ini));
    // The stripped text is written beside the original so both go through the same QSettings
    // reader.
    QVERIFY(write_file(mended, settings_file::without_typed_values(ini, &dropped)));

    const QMap<QString, QVariant> before = read_by_qt(original);
    const QMap<QString, QVariant> after = read_by_qt(mended);
    // Guards against a row Qt reads as empty, which would let the loops below pass without
    // checking anything.
    QVERIFY(!before.isEmpty());
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        // Whatever Qt reads as something other than text is left out; what stays reads as it did.
        if (!is_text(it.value()))
            QVERIFY2(dropped.contains(it.key()), qPrintable(it.key()));
        if (dropped.contains(it.key()))
            QVERIFY2(!after.contains(it.key()), qPrintable(it.key()));
        else
            QCOMPARE(after.value(it.key()), it.value());
    }
    // Nothing typed slipped through: every value left in the mended file reads as text.
    for (const QVariant& value : after)
        QVERIFY(is_text(value));
}

void tst_settings_file::healthy_file_left_alone()
{
    const QString path = dir->filePath(QStringLiteral("Orbalin.conf"));
    const QByteArray ini = "[General]\nlang=de\nsync_order=3\n";
    QVERIFY(write_file(path, ini));
    // Owner-only permissions, so an untouched file can be told apart from one rewritten with other
    // modes.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QDateTime modified = QFileInfo(path).lastModified();
    const settings_file::mend_result result = settings_file::mend(path);
    QCOMPARE(result.result, settings_file::mend_result::outcome::healthy);
    QCOMPARE(result.dropped, QStringList());
    QCOMPARE(test_support::file_contents(path), ini);
    // An unchanged modification time shows the file was not rewritten, not merely rewritten with
    // the same bytes.
    QCOMPARE(QFileInfo(path).lastModified(), modified);
    // No copy or temporary file is left beside a healthy file.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"Orbalin.conf"});
}

void tst_settings_file::mended_file_kept_aside_under_a_free_name()
{
    const QString path = dir->filePath(QStringLiteral("Orbalin.conf"));
    const QByteArray ini = "[General]\nlang=de\njunk=@Variant(\\0\\0\\0\\x47\\x7f\\xff\\xff\\xff)\nsync_order=3\n";
    // An existing ".bad" file takes the first name, so the kept original must go to ".bad.2" and
    // leave ".bad" as it was.
    QVERIFY(write_file(path + QStringLiteral(".bad"), "an earlier one"));
    QVERIFY(write_file(path, ini));
    // Private settings stay private in both files.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    const settings_file::mend_result result = settings_file::mend(path);
    QCOMPARE(result.result, settings_file::mend_result::outcome::mended);
    QCOMPARE(result.dropped, QStringList{"junk"});
    QCOMPARE(result.kept_as, path + QStringLiteral(".bad.2"));
    QCOMPARE(test_support::file_contents(path + QStringLiteral(".bad.2")), ini);
    QCOMPARE(test_support::file_contents(path + QStringLiteral(".bad")), QByteArray("an earlier one"));
    QCOMPARE(test_support::file_contents(path), QByteArray("[General]\nlang=de\nsync_order=3\n"));
    // The User flags mirror the owner's for the running user and are masked out; what remains must
    // be owner read and write only, with no group or other bits.
    for (const QString& name : {path, path + QStringLiteral(".bad.2")})
        QCOMPARE(QFile::permissions(name) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // Mended once: the next start finds nothing to do.
    QCOMPARE(settings_file::mend(path).result, settings_file::mend_result::outcome::healthy);
}

void tst_settings_file::missing_file_is_healthy()
{
    const settings_file::mend_result result = settings_file::mend(dir->filePath(QStringLiteral("none.conf")));
    QCOMPARE(result.result, settings_file::mend_result::outcome::healthy);
    // Mending a missing file creates nothing, not even an empty file.
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList());
}

void tst_settings_file::file_in_a_folder_that_cannot_be_written_stays_as_it_is()
{
    if (geteuid() == 0)
        QSKIP("root writes into every folder, so a folder that refuses it cannot be made");
    const QString path = dir->filePath(QStringLiteral("Orbalin.conf"));
    const QByteArray ini = "a=@Variant(\\0\\0\\0\\x47\\x7f\\xff\\xff\\xff)\nb=1\n";
    QVERIFY(write_file(path, ini));
    // Read and search only: the file can still be read, but nothing can be created in the folder
    // or renamed there.
    QVERIFY(QFile::setPermissions(dir->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const settings_file::mend_result result = settings_file::mend(path);
    // Write permission is given back before any comparison can return early, so the temporary
    // folder can still be removed.
    QVERIFY(
        QFile::setPermissions(dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QCOMPARE(result.result, settings_file::mend_result::outcome::unmended);
    // The text-only form is still reported in safe even though it could not be written, and
    // kept_as stays empty because nothing was set aside.
    QCOMPARE(result.safe, QByteArray("b=1\n"));
    QCOMPARE(result.kept_as, QString());
    QCOMPARE(test_support::file_contents(path), ini);
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"Orbalin.conf"});
}

void tst_settings_file::check_writes_nothing()
{
    const QString path = dir->filePath(QStringLiteral("Orbalin.conf"));
    const QByteArray ini = "[General]\nsync_order=3\n[Other]\nx=@Variant(\\0\\0\\0\\x47\\x7f\\xff\\xff\\xff)\n";
    QVERIFY(write_file(path, ini));
    // check reports the same outcome a failed mend gives, with the text-only form in safe, and
    // touches no file.
    const settings_file::mend_result result = settings_file::check(path);
    QCOMPARE(result.result, settings_file::mend_result::outcome::unmended);
    QCOMPARE(result.dropped, QStringList{"Other/x"});
    // The Other header stays even though its only key went.
    QCOMPARE(result.safe, QByteArray("[General]\nsync_order=3\n[Other]\n"));
    QCOMPARE(test_support::file_contents(path), ini);
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{"Orbalin.conf"});
}

void tst_settings_file::no_regular_file_is_read_data()
{
    // kind: what the entry is; call: "mend" as for the user's files or "check" as for the files of all users;
    // name: the entry's name.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("call");
    QTest::addColumn<QString>("name");
    QTest::addColumn<settings_file::mend_result::outcome>("expected");

    using outcome = settings_file::mend_result::outcome;
    const QString name = QStringLiteral("Orbalin.conf");
    QTest::newRow("the user's file as a pipe") << "pipe" << QByteArray("mend") << name << outcome::set_aside;
    QTest::newRow("the user's file as a link to /dev/zero")
        << "link to /dev/zero" << QByteArray("mend") << name << outcome::set_aside;
    QTest::newRow("the user's file as a folder") << "folder" << QByteArray("mend") << name << outcome::set_aside;
    QTest::newRow("the user's file as a link to a folder")
        << "link to a folder" << QByteArray("mend") << name << outcome::set_aside;
    // A regular file, but one byte over the size limit, so it is refused unread.
    QTest::newRow("the user's file larger than any the program writes")
        << "oversized" << QByteArray("mend") << name << outcome::set_aside;
    // The name set aside is one byte over the longest file name, so the rename fails even for root.
    QTest::newRow("the user's file as a pipe that cannot be renamed")
        << "pipe" << QByteArray("mend") << QString(252, QLatin1Char('o')) << outcome::unread;
    // check never renames, so a shared file that is no regular file is reported unread and left
    // where it is.
    QTest::newRow("a file of all users as a pipe") << "pipe" << QByteArray("check") << name << outcome::unread;
    QTest::newRow("a file of all users as a link to /dev/urandom")
        << "link to /dev/urandom" << QByteArray("check") << name << outcome::unread;
    // Qt reads nothing from it, and writes a new file in its place.
    QTest::newRow("the user's file as a link to nothing")
        << "link to nothing" << QByteArray("mend") << name << outcome::healthy;
}

void tst_settings_file::no_regular_file_is_read()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, call);
    QFETCH(QString, name);
    QFETCH(settings_file::mend_result::outcome, expected);
    const QString folder = dir->filePath(QStringLiteral("settings"));
    const QString path = folder + QLatin1Char('/') + name;
    QVERIFY(QDir().mkpath(folder));
    // The folder a "link to a folder" row points at; made for every row, so a row's expected entry
    // list is the same whichever kind it uses.
    QVERIFY(QDir().mkpath(dir->filePath(QStringLiteral("target"))));
    if (kind == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == QLatin1String("oversized")) {
        QFile file(path);
        // One byte past settings_file::largest_file is the smallest size that must be refused.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(settings_file::largest_file + 1));
    } else {
        const QString target = kind == QLatin1String("link to a folder")  ? dir->filePath(QStringLiteral("target"))
                               : kind == QLatin1String("link to nothing") ? dir->filePath(QStringLiteral("none"))
                                                                          : kind.mid(8);
        QVERIFY(QFile::link(target, path));
    }
    const QString before = entry(path);

    // In a child, which the deadline ends should the call wait on the pipe or read on without end.
    const child_result child = run_child(call, {path});
    // A normal exit with code 0 means run_scenario returned, not that the deadline killed a child
    // blocked on the entry.
    QCOMPARE(child.status, QProcess::NormalExit);
    QCOMPARE(child.code, 0);
    // Only a set-aside entry is expected under the ".bad" name; every other outcome reports an
    // empty kept_as.
    const QString kept_as = expected == settings_file::mend_result::outcome::set_aside ? path + ".bad" : QString();
    QCOMPARE(
        QString::fromUtf8(child.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
        QStringList({QStringLiteral("outcome=%1").arg(int(expected)), "kept_as=" + kept_as, "dropped=0", "safe=0"}));
    // Set aside, the entry itself has the new name; otherwise it stays as it was, and nothing is added.
    QCOMPARE(entry(kept_as.isEmpty() ? path : kept_as), before);
    // System and hidden entries are listed too, so a pipe or a leftover temporary file is not
    // missed.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{kept_as.isEmpty() ? name : name + ".bad"});
}

void tst_settings_file::chain_agrees_with_qt_data()
{
    // The folders of XDG_CONFIG_DIRS, below the test's folder; "" is an empty entry.
    QTest::addColumn<QStringList>("folders");

    QTest::newRow("one folder") << QStringList{"a"};
    QTest::newRow("two folders") << QStringList{"a", "b"};
    // An empty entry joins as an empty path, so its system files are "/Vantorel/..." at the root,
    // which is why chain_agrees_with_qt leaves out files outside its folders.
    QTest::newRow("three folders, an empty entry among them") << QStringList{"a", "", "b"};
}

void tst_settings_file::chain_agrees_with_qt()
{
    QFETCH(QStringList, folders);
    // The organisation and application names decide the file names files_read reports and the
    // files a default QSettings opens.
    QCoreApplication::setOrganizationName(QStringLiteral("Vantorel"));
    QCoreApplication::setApplicationName(QStringLiteral("Orbalin"));
    QStringList entries;
    for (const QString& folder : folders)
        entries << (folder.isEmpty() ? folder : dir->filePath(folder));
    // XDG_CONFIG_DIRS is a colon-separated list, so an empty entry shows up as "::" or at either
    // end.
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(entries.join(QLatin1Char(':'))));
    const settings_file::chain chain = settings_file::files_read();
    QCOMPARE(chain.app_file, QStringLiteral("Vantorel/Orbalin.conf"));
    QCOMPARE(chain.org_file, QStringLiteral("Vantorel.conf"));
    const QString home = QFile::decodeName(qgetenv("XDG_CONFIG_HOME"));
    // The user's application file comes before the organisation's file.
    QCOMPARE(chain.user, QStringList({home + "/Vantorel/Orbalin.conf", home + "/Vantorel.conf"}));
    QStringList system;
    for (const QString& entry : entries)
        system << entry + "/Vantorel/Orbalin.conf";
    for (const QString& entry : entries)
        system << entry + "/Vantorel.conf";
    QCOMPARE(chain.system, system);

    // The file at place i holds a key for every place up to its own, valued i: Qt reads each file, and a file
    // answers before every one after it. Files outside the test's folders (the root's) are left out.
    const QStringList files = chain.user + chain.system;
    QList<int> places;
    for (int i = 0; i < files.size(); ++i)
        if (files[i].startsWith(home) || files[i].startsWith(dir->path()))
            places << i;
    QMap<QString, QVariant> expected;
    // With places 0, 1 and 2, file 2 holds from_0=2, from_1=2 and from_2=2; file 0 answers from_0
    // first, so each from_i reads i.
    for (int i : places) {
        QByteArray ini = "[General]\n";
        for (int j : places)
            if (j <= i)
                ini += "from_" + QByteArray::number(j) + '=' + QByteArray::number(i) + '\n';
        QVERIFY(QDir().mkpath(QFileInfo(files[i]).path()));
        QVERIFY(write_file(files[i], ini));
        expected.insert("from_" + QString::number(i), QString::number(i));
    }
    QMap<QString, QVariant> read;
    {
        // A default-constructed QSettings reads the whole chain for the names set above, so its
        // answers are the reference.
        const QSettings settings;
        for (const QString& key : settings.allKeys())
            read.insert(key, settings.value(key));
    }
    QCOMPARE(read, expected);
}

void tst_settings_file::stand_in_answers_as_the_texts_do_data()
{
    QTest::addColumn<QList<QByteArray>>("texts");

    QTest::newRow("one text") << QList<QByteArray>{"[General]\nlang=de\nsync_order=3\n"};
    // A null QByteArray stands for a file that does not exist.
    QTest::newRow("two texts, the first missing")
        << QList<QByteArray>{QByteArray(), "lang=de\n", "[Other]\nx=1\nlang=en\n"};
    QTest::newRow("four texts with keys in several")
        << QList<QByteArray>{"[General]\nsync_order=3\n", "sync_order=4\nlang=de\n[Other]\nx=a, b\n", QByteArray(),
                             "[General]\nlang=en\nlast_image_load_path=/photos/caf\\xe9\n[Other]\nx=1\ny=@@at\n",
                             "date_format=yyyy-MM-dd\n[%General]\nz=2\n"};
}

void tst_settings_file::stand_in_answers_as_the_texts_do()
{
    QFETCH(QList<QByteArray>, texts);
    QCoreApplication::setOrganizationName(QStringLiteral("Vantorel"));
    QCoreApplication::setApplicationName(QStringLiteral("Orbalin"));
    const settings_file::chain names = settings_file::files_read();
    QStringList sources;
    for (int i = 0; i < texts.size(); ++i) {
        sources << dir->filePath(QStringLiteral("source-%1.conf").arg(i));
        // Null texts leave their source file unwritten, so looked_up reads nothing from it.
        if (!texts[i].isNull())
            QVERIFY(write_file(sources.last(), texts[i]));
    }
    const QString folder = dir->filePath(QStringLiteral("stand-in"));
    QVERIFY(settings_file::write_stand_in(names, folder, texts));

    const QString app = folder + "/Vantorel/Orbalin.conf";
    const QString org = folder + "/Vantorel.conf";
    const QMap<QString, QVariant> expected = looked_up(sources);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(looked_up({app, org}), expected);
    QStringList present;
    for (const QByteArray& text : texts)
        if (!text.isEmpty())
            present << QString::fromLatin1(text);
    // More than two present texts cannot each become one of the two files, so only the lookups are
    // compared.
    if (present.size() > 2)
        return;
    // Few enough to stand in byte for byte.
    QStringList stood_in;
    for (const QString& file : {app, org})
        if (QFile::exists(file))
            stood_in << QString::fromLatin1(test_support::file_contents(file));
    // With at most two present texts, each stands in unchanged, the first as the application file
    // and the second as the organisation file.
    QCOMPARE(stood_in, present);
}

int main(int argc, char** argv)
{
    // When the scenario variable is set, the process runs one scenario and exits instead of
    // running the test suite.
    if (qEnvironmentVariableIsSet(scenario_variable))
        return run_scenario(argc, argv);
    test_support::prepare_environment();
    QCoreApplication app(argc, argv);
    tst_settings_file test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_settings_file.moc"
