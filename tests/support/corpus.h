#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QtTest>

// The real files of the corpus folder (the build's ORBALIN_TEST_CORPUS). Read them in place; copy one into a
// temporary folder before writing to it.
namespace test_support {

inline QString corpus_path(const QString& relative)
{
    return QDir(QStringLiteral(ORBALIN_TEST_CORPUS)).filePath(relative);
}

inline bool corpus_present()
{
    return QFileInfo(QStringLiteral(ORBALIN_TEST_CORPUS)).isDir();
}

} // namespace test_support

// Skips the current test, saying why, when the corpus folder is absent.
#define SKIP_WITHOUT_CORPUS()                                                                                          \
    do {                                                                                                               \
        if (!test_support::corpus_present())                                                                           \
            QSKIP("The corpus of real files (" ORBALIN_TEST_CORPUS ") is absent");                                     \
    } while (false)
