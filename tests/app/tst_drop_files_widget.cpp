/*
 * Tests drop_files_widget, which turns the URLs of a drop into file paths and reports them through
 * its files_dropped signal. Before each test function a fresh temporary tree is made: a folder
 * with a visible file, a hidden file and a sub-folder, plus one file at the top. The drag-enter
 * test checks which data formats are taken. The drop test builds URL lists against the tree, calls
 * the handler directly and compares the emitted paths, made relative to the tree, with the
 * expected ones.
 */
#include "drop_files_widget.h"
#include "test_main.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class tst_drop_files_widget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void drag_enter_data();
    void drag_enter();
    void drop_data();
    void drop();

private:
    // Creates an empty file under the temporary directory, making its parent folders first; a
    // failed step marks the running test failed.
    void touch(const QString& relative);

    // Held through a pointer so init can replace it; resetting it deletes the previous directory
    // with its files.
    std::unique_ptr<QTemporaryDir> dir;
};

// Sending a drop through the application needs a drag in progress; the handlers are called directly instead.
class droppable : public drop_files_widget
{
public:
    droppable() : drop_files_widget(nullptr) {}
    using drop_files_widget::dragEnterEvent;
    using drop_files_widget::dropEvent;
};

void tst_drop_files_widget::touch(const QString& relative)
{
    const QString path = dir->filePath(relative);
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void tst_drop_files_widget::init()
{
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // The drop rows rely on this tree: dropping "folder" must yield IMG_1.JPG only, neither the
    // hidden file nor the file in sub.
    touch(QStringLiteral("folder/IMG_1.JPG"));
    touch(QStringLiteral("folder/.hidden.jpg"));
    touch(QStringLiteral("folder/sub/deep.jpg"));
    touch(QStringLiteral("single.jpg"));
}

void tst_drop_files_widget::drag_enter_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("uri list") << "text/uri-list" << true;
    QTest::newRow("plain text") << "text/plain" << false;
    QTest::newRow("image") << "image/png" << false;
}

void tst_drop_files_widget::drag_enter()
{
    QFETCH(QString, format);
    QFETCH(bool, accepted);
    droppable widget;
    QMimeData data;
    // Every row carries the same payload under a different format, so only the format decides
    // acceptance.
    data.setData(format, "file:///tmp/x.jpg\r\n");
    QDragEnterEvent event(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Checked first so that an accepted event after the call can only come from the handler.
    QVERIFY(!event.isAccepted());
    widget.dragEnterEvent(&event);
    QCOMPARE(event.isAccepted(), accepted);
}

void tst_drop_files_widget::drop_data()
{
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("folder: its own visible files, no sub-folder")
        << QStringList{"folder"} << QStringList{"folder/IMG_1.JPG"};
    // A file named explicitly is kept even inside a sub-folder that folder expansion leaves out,
    // and the output follows the order of the drop.
    QTest::newRow("files and folders keep their order")
        << QStringList{"single.jpg", "folder", "folder/sub/deep.jpg"}
        << QStringList{"single.jpg", "folder/IMG_1.JPG", "folder/sub/deep.jpg"};
    QTest::newRow("web address skipped") << QStringList{"https://example.org/a.jpg", "single.jpg"}
                                         << QStringList{"single.jpg"};
    QTest::newRow("missing file passed on, for loading to name it")
        << QStringList{"nothing.jpg"} << QStringList{"nothing.jpg"};
    // With no URLs the data carries only text; the drop is still accepted and reports an empty
    // list.
    QTest::newRow("no addresses at all") << QStringList{} << QStringList{};
}

void tst_drop_files_widget::drop()
{
    QFETCH(QStringList, urls);
    QFETCH(QStringList, expected);
    droppable widget;
    QSignalSpy dropped(&widget, &drop_files_widget::files_dropped);

    QMimeData data;
    QList<QUrl> list;
    for (const QString& url : urls)
        list << (url.contains(QLatin1Char(':')) ? QUrl(url) : QUrl::fromLocalFile(dir->filePath(url)));
    if (list.isEmpty())
        data.setText(QStringLiteral("no files here"));
    else
        data.setUrls(list);
    QDropEvent event(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QVERIFY(!event.isAccepted());
    widget.dropEvent(&event);

    QVERIFY(event.isAccepted());
    // Copy is chosen even though move is offered too.
    QCOMPARE(event.dropAction(), Qt::CopyAction);
    QCOMPARE(dropped.count(), 1);
    QStringList paths;
    // The first argument of the single emission is the path list; each path is made relative to
    // the tree so rows can name it briefly.
    for (const QString& path : dropped.at(0).at(0).toStringList())
        paths << QDir(dir->path()).relativeFilePath(path);
    QCOMPARE(paths, expected);
}

ORBALIN_TEST_MAIN(tst_drop_files_widget)
#include "tst_drop_files_widget.moc"
