#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Files for tests that talk to the real metadata tool.
namespace test_support {

// The tool's script as the program finds it, beside the test executables.
QString tool_script();

// Runs the real tool once on its own (outside the bridge) and returns its standard output; fails the
// current test on a non-zero exit.
QByteArray run_tool(const QStringList& arguments);

// Writes a small JPEG made with QImage and returns whether it was saved.
bool make_jpeg(const QString& path, int width = 32, int height = 24);

// Makes a JPEG and sets the given "-Tag=Value" arguments on it with the tool.
bool make_tagged_jpeg(const QString& path, const QStringList& assignments);

// Writes a minimal QuickTime movie whose user data holds the ISO 6709 position text, as "+48.1000+011.5000/";
// the tool reports it as "QuickTime:GPSCoordinates".
bool make_quicktime(const QString& path, const QByteArray& iso6709);

// Whether the process runs: a zombie that nobody reaped counts as gone.
bool process_alive(qint64 pid);

// The processes whose parent is pid.
QList<qint64> children_of(qint64 pid);

} // namespace test_support
