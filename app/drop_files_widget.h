#pragma once

#include <QStringList>
#include <QWidget>

// Expands folders to the readable files directly inside them and keeps only existing regular files, in order.
QStringList expand_local_paths(const QStringList& paths);

// The drop area: accepts URI lists and reports the local files of each drop.
class drop_files_widget : public QWidget
{
    Q_OBJECT

public:
    explicit drop_files_widget(QWidget* parent = nullptr);

signals:
    void files_dropped(QStringList filenames);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
