#pragma once

#include <QMap>
#include <QString>

class QWidget;

namespace vtl {

// The application information box: operating system, build, compiler, application, component revisions and
// the extra entries of the installing window, shown on Ctrl+Shift+G from any window of the application.
class application_information_box
{
public:
    static void install(QWidget* parent, QMap<QString, QString> extra);
    static void show_information(QWidget* parent, const QMap<QString, QString>& extra);
};

} // namespace vtl
