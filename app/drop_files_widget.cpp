/*
 * Accepts drags carrying a URI list; on drop it sorts the local file URLs by whether their raw
 * bytes survive decoding, expands folders, and emits the result once.
 */
#include "drop_files_widget.h"

#include "engine/file_paths.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

drop_files_widget::drop_files_widget(QWidget* parent) : QWidget(parent) {}

void drop_files_widget::dragEnterEvent(QDragEnterEvent* event)
{
    // Only URI lists are accepted; other drags are ignored, so no drop follows them.
    if (event->mimeData()->hasFormat(QStringLiteral("text/uri-list")))
        event->acceptProposedAction();
}

void drop_files_widget::dropEvent(QDropEvent* event)
{
    QStringList paths;
    QStringList undecodable;
    // URLs that are not local files are skipped without notice.
    if (event->mimeData()->hasUrls())
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile()) {
                // The address keeps the bytes of the path, percent-encoded; decoding alone would lose them.
                const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
                (survives_decoding(bytes) ? paths : undecodable) << url.toLocalFile();
            }
    const QStringList files = expand_paths(paths, undecodable);
    emit files_dropped(files, undecodable);
    event->acceptProposedAction();
}
