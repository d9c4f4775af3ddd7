#pragma once

#include <QStringList>
#include <QWidget>

class QDragEnterEvent;
class QDropEvent;

// The area that takes files and folders dropped from a file manager; a folder gives the files directly in it.
class drop_files_widget : public QWidget
{
    Q_OBJECT

public:
    explicit drop_files_widget(QWidget* parent = nullptr);

signals:
    // Once per drop, with the existing files it carried, possibly none.
    void files_dropped(QStringList filenames);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
