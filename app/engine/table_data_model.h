#pragma once

#include "engine/exif_cache.h"
#include "engine/file_paths.h"
#include "engine/gps_assignment.h"
#include "engine/gps_pos.h"
#include "engine/gpx_parser.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QFont>
#include <QSet>
#include <QStringList>

#include <vector>

// The loaded photo and video files, one row each (file name, recording time, GPS position), and the GPS position
// each file gets by the current sync order. Every change of an input of the assignment reruns it.
class table_data_model : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The sync orders, by the names the rest of the program uses.
    using sync_order_value = gps_assignment::sync_order_value;
    static constexpr sync_order_value sync_previous = gps_assignment::sync_previous;
    static constexpr sync_order_value sync_following = gps_assignment::sync_following;
    static constexpr sync_order_value sync_closest = gps_assignment::sync_closest;
    static constexpr sync_order_value sync_set_position = gps_assignment::sync_set_position;
    static constexpr sync_order_value sync_gpx = gps_assignment::sync_gpx;

    // The computed state of one row.
    using gps_info = gps_assignment::gps_info;

    explicit table_data_model(QObject* parent);

    // Reads the file into the metadata cache and appends its row; a path already listed is ignored.
    void add_file(QString path, bool notify);
    // As add_file, for a file whose metadata the cache already holds; nothing is read.
    void add_cached_file(QString path, bool notify);
    void add_files(QStringList paths);
    void resort();
    void clear();
    void invalidate_cache();
    void set_gpx_information(const track_data& track);

    bool all_files_assigned() const { return all_assigned; }
    bool would_overwrite_data() const { return would_overwrite; }
    bool remove_gps_except_position() const { return sync_order == sync_set_position; }
    bool has_any_quicktime() const { return any_quicktime; }

    QDateTime get_dt(QString path) const;
    void build_cache();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

public slots:
    void gps_sync_order_changed(int order);
    // An empty position clears the GPS data of every file in the position's sync order.
    void gps_set_pos_changed(gps_pos position);
    // The typed position stands for no position (a field left empty or unreadable): no file gets one.
    void gps_set_no_position();
    void gps_max_time_difference(int minutes_closest, int minutes_gpx);
    void gps_datetime_format_changed(QString format);

signals:
    void sort_order_override(int column, Qt::SortOrder order);
    void cache_rebuilt(int assigned, int not_assigned, int total_entries);

private:
    void add_row(const QString& path, bool notify, bool load);
    const gps_info* record_of(int row) const;

    QStringList files;
    int sort_order = Qt::AscendingOrder;
    int sort_column = 1;
    int sync_order = sync_previous;
    QFont header_font;
    QFont cell_font;
    std::vector<gps_info> cache; // the last assignment, one record per row in row order; rows added since have none
    bool all_assigned = false;
    bool would_overwrite = false;
    gps_pos set_pos;
    bool has_set_pos = true; // false: rows get no position in the position's sync order, set_pos is empty
    bool limit_closest = false;
    bool limit_gpx = false;
    int max_minutes_closest = -1;
    int max_minutes_gpx = -1;
    QString datetime_format;
    bool has_gpx = false;
    bool any_quicktime = false;
    QString gpx_name;
    QList<track_point> gpx_points;

    file_identity_set file_set;            // the files of the rows, for the duplicate test
    gps_assignment::track timed_gpx_track; // the points of gpx_points, by time
};
