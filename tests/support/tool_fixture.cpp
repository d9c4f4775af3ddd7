#include "tool_fixture.h"

#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QtTest>

namespace test_support {

QString tool_script()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/exiftool/exiftool");
}

QByteArray run_tool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("perl"), QStringList{tool_script()} + arguments);
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        qWarning("exiftool %s failed: %s", qUtf8Printable(arguments.join(' ')),
                 tool.readAllStandardError().constData());
        return {};
    }
    return tool.readAllStandardOutput();
}

bool make_jpeg(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    return image.save(path, "JPG");
}

bool make_tagged_jpeg(const QString& path, const QStringList& assignments)
{
    if (!make_jpeg(path))
        return false;
    if (assignments.isEmpty())
        return true;
    return run_tool(assignments + QStringList{"-overwrite_original", path}).contains("1 image files updated");
}

} // namespace test_support
