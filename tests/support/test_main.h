#pragma once

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>
#include <ctime>
#include <ftw.h>

namespace test_support {

// A private folder for the whole test program, removed at its end with all it holds. Removed by the bytes of the
// names: QTemporaryDir leaves behind a name that is not valid UTF-8, and the folders above it, which some tests
// make on purpose.
class scratch_folder
{
public:
    scratch_folder() { dir.setAutoRemove(false); }
    ~scratch_folder()
    {
        if (dir.isValid())
            nftw(QFile::encodeName(dir.path()).constData(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
    }
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;

    QString filePath(const QString& name) const { return dir.filePath(name); }

private:
    static int remove_entry(const char* path, const struct stat*, int, FTW*) { return ::remove(path); }

    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/orbalin-test-XXXXXX")};
};

// Gives a test program the surroundings its checks rely on, whoever starts it: ctest, or a person in a shell
// with another language, zone or desktop. Call it first in main, before Qt reads any of it. Texts, numbers and
// dates are checked as the C locale writes them; settings, saved files and help pages go to a private home
// that is removed at the end; widgets draw offscreen, unscaled.
inline void prepare_environment(const char* zone = "UTC")
{
    qputenv("LC_ALL", "C.UTF-8");
    qunsetenv("LANGUAGE");
    std::setlocale(LC_ALL, "C.UTF-8");
    qputenv("TZ", zone);
    tzset();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Sizes and pixels are checked at one device pixel per logical one and 96 dpi fonts.
    for (const char* scaling : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                                "QT_ENABLE_HIGHDPI_SCALING", "QT_DEVICE_PIXEL_RATIO", "QT_FONT_DPI"})
        qunsetenv(scaling);

    static scratch_folder scratch;
    const auto folder = [](const char* name) {
        const QString path = scratch.filePath(QString::fromLatin1(name));
        QDir().mkpath(path);
        return QFile::encodeName(path);
    };
    qputenv("HOME", folder("home"));
    qputenv("XDG_CONFIG_HOME", folder("config"));
    qputenv("XDG_DATA_HOME", folder("data"));
    qputenv("XDG_CACHE_HOME", folder("cache"));
    qputenv("XDG_STATE_HOME", folder("state"));
    const QByteArray runtime = folder("runtime");
    // Qt wants the runtime folder private, and warns on the standard output (which tests compare) otherwise.
    QFile::setPermissions(QFile::decodeName(runtime), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("TMPDIR", folder("tmp"));
}

} // namespace test_support

// QTEST_MAIN and QTEST_GUILESS_MAIN with the surroundings above.
#define ORBALIN_TEST_MAIN(TestObject)                                                                                  \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        test_support::prepare_environment();                                                                           \
        QApplication app(argc, argv);                                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                                       \
        QTEST_DISABLE_KEYPAD_NAVIGATION                                                                                \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }

#define ORBALIN_TEST_GUILESS_MAIN(TestObject)                                                                          \
    int main(int argc, char* argv[])                                                                                   \
    {                                                                                                                  \
        test_support::prepare_environment();                                                                           \
        QCoreApplication app(argc, argv);                                                                              \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
