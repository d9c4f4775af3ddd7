#pragma once

#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QStringList>

// Process-wide state is tested in a child: the test program started again with TST_SCENARIO naming what it does.
inline const char scenario_variable[] = "TST_SCENARIO";

struct child_result
{
    QProcess::ExitStatus status = QProcess::NormalExit;
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// The offscreen platform's warning about window sizes, raw or through the toolkit's handler, is no part of what
// the scenarios write.
inline QByteArray without_platform_noise(QByteArray bytes)
{
    return bytes.replace("Warning: This plugin does not support propagateSizeHints()\n", "")
        .replace("This plugin does not support propagateSizeHints()\n", "");
}

// With a shell command, /bin/sh runs it with the test program as $0 and the arguments as $1, $2, ...: the way to
// hand the child an argument that is no text, such as a name that is not valid UTF-8 ("$1$(printf '\351')").
inline child_result run_child(const QByteArray& scenario, const QStringList& arguments = {},
                              const QMap<QString, QString>& environment = {}, const QStringList& unset = {},
                              const QString& shell_command = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(scenario_variable), QString::fromLatin1(scenario));
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        env.insert(it.key(), it.value());
    for (const QString& name : unset)
        env.remove(name);
    QProcess child;
    child.setProcessEnvironment(env);
    if (shell_command.isEmpty())
        child.start(QCoreApplication::applicationFilePath(), arguments);
    else
        child.start(QStringLiteral("/bin/sh"),
                    QStringList{QStringLiteral("-c"), shell_command, QCoreApplication::applicationFilePath()} +
                        arguments);
    child_result result;
    if (!child.waitForFinished(30000)) {
        child.kill();
        child.waitForFinished();
        qWarning("child %s did not finish", scenario.constData());
        return result;
    }
    result.status = child.exitStatus();
    result.code = child.exitCode();
    result.out = without_platform_noise(child.readAllStandardOutput());
    result.err = without_platform_noise(child.readAllStandardError());
    return result;
}
