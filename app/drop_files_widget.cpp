#include "drop_files_widget.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

QStringList expand_local_paths(const QStringList& paths)
{
    QStringList expanded;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.isDir()) {
            expanded << path;
            continue;
        }
        const QFileInfoList entries =
            QDir(info.absoluteFilePath())
                .entryInfoList(QDir::Files | QDir::Readable | QDir::NoDotAndDotDot, QDir::NoSort);
        for (const QFileInfo& entry : entries)
            expanded << entry.absoluteFilePath();
    }
    QStringList files;
    for (const QString& path : expanded)
        if (QFileInfo(path).isFile())
            files << path;
    return files;
}

drop_files_widget::drop_files_widget(QWidget* parent) : QWidget(parent) {}

void drop_files_widget::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        event->acceptProposedAction();
}

void drop_files_widget::dropEvent(QDropEvent* event)
{
    QStringList paths;
    if (event->mimeData()->hasUrls())
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile())
                paths << url.toLocalFile();
    emit files_dropped(expand_local_paths(paths));
    event->acceptProposedAction();
}
