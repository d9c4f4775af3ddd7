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

namespace test_support {

// Gives a test program the surroundings its checks rely on, whoever starts it: ctest, or a person in a shell
// with another language, zone or desktop. Call it first in main, before Qt reads any of it. Texts, numbers and
// dates are checked as the C locale writes them; settings, saved files and help pages go to a private home
// that is removed at the end; widgets draw offscreen.
inline void prepare_environment(const char* zone = "UTC")
{
    qputenv("LC_ALL", "C.UTF-8");
    qunsetenv("LANGUAGE");
    std::setlocale(LC_ALL, "C.UTF-8");
    qputenv("TZ", zone);
    tzset();
    qputenv("QT_QPA_PLATFORM", "offscreen");

    static QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/orbalin-test-XXXXXX"));
    const auto folder = [](const char* name) {
        const QString path = scratch.filePath(QString::fromLatin1(name));
        QDir().mkpath(path);
        return QFile::encodeName(path);
    };
    qputenv("HOME", folder("home"));
    qputenv("XDG_CONFIG_HOME", folder("config"));
    qputenv("XDG_DATA_HOME", folder("data"));
    qputenv("XDG_CACHE_HOME", folder("cache"));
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
