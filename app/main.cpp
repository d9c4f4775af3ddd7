#include <QApplication>
#include <QTimer>

// Until the main window exists the program only brings up the application object and leaves again.
int main(int argc, char* argv[])
{
    QApplication::setOrganizationName(QStringLiteral("Vantorel"));
    QApplication::setOrganizationDomain(QStringLiteral("vantorel.com"));
    QApplication::setApplicationName(QStringLiteral("Orbalin"));
    QApplication::setApplicationDisplayName(QStringLiteral("Orbalin"));
    QApplication::setApplicationVersion(QStringLiteral("2.1.0"));

    QApplication app(argc, argv);
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
