#pragma once

#include <QStringList>
#include <QWidget>

class QDragEnterEvent;
class QDropEvent;

// The area that takes files and folders dropped from a file manager; a folder gives the entries directly in it
// (expand_paths).
class drop_files_widget : public QWidget
{
    Q_OBJECT

public:
    explicit drop_files_widget(QWidget* parent = nullptr);

signals:
    // Once per drop, with the local paths it carried, folders expanded, possibly none; names that do not survive
    // decoding come apart, as expand_paths gives them.
    void files_dropped(QStringList filenames, QStringList undecodable);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
