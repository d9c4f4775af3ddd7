#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

// One timed position of a GPX track; the coordinates are the attribute texts as written in the file.
struct track_point
{
    QString lat;
    QString lon;
    QDateTime time; // invalid when the point has no readable "time"
};

struct track_data
{
    QString name;
    QList<track_point> points;
};

// Reads the tracks of a GPX file in its constructor: every "trk" in document order, then the waypoints as one
// track. No tracks means the file could not be read or held nothing usable.
class gpx_parser : public QObject
{
    Q_OBJECT

public:
    // Holds at most about half of the memory the machine has available.
    gpx_parser(QString path, QObject* parent);
    // Refuses the file once what it holds would take more than memory_limit bytes.
    gpx_parser(QString path, qint64 memory_limit, QObject* parent);
    ~gpx_parser() override;

    // Why the file gave no tracks when the user should be told more than that (a file too large to hold);
    // empty otherwise.
    QString error_text() const;

    QList<track_data> tracks;

private:
    QString error;
};
