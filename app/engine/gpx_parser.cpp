#include "engine/gpx_parser.h"

#include <QFile>
#include <QXmlStreamReader>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <new>
#include <string>

namespace {

// Nothing in a GPX file nests this deeply; a deeper file is taken for an attack, not a track.
constexpr int max_element_depth = 512;
// The longest ISO date and time is far shorter; a longer text cannot be a time, only fill memory.
constexpr int max_time_text = 256;
// No place on earth is further from UTC.
constexpr int max_zone_seconds = 14 * 3600;

qint64 available_memory()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly)) {
        for (QByteArray line = meminfo.readLine(); !line.isEmpty(); line = meminfo.readLine()) {
            if (line.startsWith("MemAvailable:"))
                return line.mid(13).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
    }
    return qint64(sysconf(_SC_AVPHYS_PAGES)) * sysconf(_SC_PAGESIZE);
}

// What the heap takes for one allocation of the given size: a header, rounded up to 16 bytes.
qint64 block(qint64 request)
{
    return std::max<qint64>(32, (request + 8 + 15) & ~qint64(15));
}

qint64 text_cost(const QString& text)
{
    return text.isEmpty() ? 0 : block(qint64(sizeof(QArrayData)) + 2 * (text.size() + 1));
}

qint64 point_cost(const track_point& point)
{
    // A date-time with an offset keeps it in an allocation of its own; one in UTC is held inline.
    const bool time_allocates = point.time.isValid() && point.time.timeSpec() != Qt::UTC;
    return qint64(sizeof(void*)) + block(sizeof(track_point)) + text_cost(point.lat) + text_cost(point.lon) +
           (time_allocates ? block(64) : 0);
}

// The text after the date names a zone: "Z", or an offset with its sign.
bool has_zone(const QString& text)
{
    for (int i = 10; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('Z') || c == QLatin1Char('z'))
            return true;
    }
    return false;
}

// GPX times are UTC; one written without a zone is UTC too, not the machine's local time. A zoneless text is read
// again with one rather than converted, which would move a wall-clock time that the machine's zone skips. A bare
// date, which takes no zone, is midnight UTC. Qt reads an offset it cannot take as no zone and takes offsets of
// any size, so a written zone is checked here: one that cannot be read makes the time unreadable.
QDateTime read_time(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QDateTime time = QDateTime::fromString(trimmed, Qt::ISODate);
    if (has_zone(trimmed)) {
        if (!time.isValid() || time.timeSpec() == Qt::LocalTime || std::abs(time.offsetFromUtc()) > max_zone_seconds)
            return QDateTime();
        return time;
    }
    if (time.timeSpec() != Qt::LocalTime)
        return time;
    const QDateTime utc = QDateTime::fromString(trimmed + QLatin1Char('Z'), Qt::ISODate);
    return utc.isValid() || !time.isValid() ? utc : QDateTime(time.date(), time.time(), Qt::UTC);
}

// Reads the file token by token, keeping only the points: memory grows with the points, not with the file.
// Names are compared as written, namespaces ignored: exports use extension prefixes they never declare. The
// diagnostic lines wait until the whole file proved well-formed, as a malformed file says nothing.
class gpx_reader
{
public:
    enum result
    {
        read,
        malformed,
        too_large
    };

    gpx_reader(QIODevice* device, qint64 memory_limit, QList<track_data>& read_tracks, track_data& read_waypoints)
        : reader(device), limit(memory_limit), tracks(read_tracks), waypoints(read_waypoints)
    {
        reader.setNamespaceProcessing(false);
    }

    result run()
    {
        while (!reader.atEnd() && !refused && held <= limit) {
            switch (reader.readNext()) {
            case QXmlStreamReader::DTD:
                // GPX needs no entities, and a few kilobytes of references to a declared one expand to gigabytes.
                refused = !reader.entityDeclarations().isEmpty() || reader.text().contains(QLatin1String("<!ENTITY"));
                break;
            case QXmlStreamReader::StartElement:
                start_element();
                break;
            case QXmlStreamReader::EndElement:
                end_element();
                break;
            case QXmlStreamReader::Characters:
                characters();
                break;
            case QXmlStreamReader::Comment:
                top_level_node(8, QStringLiteral("#comment"));
                break;
            case QXmlStreamReader::ProcessingInstruction:
                top_level_node(7, reader.processingInstructionTarget().toString());
                break;
            default:
                break;
            }
        }
        if (held > limit)
            return too_large;
        return refused || reader.hasError() ? malformed : read;
    }

    std::string take_output() { return std::move(log); }

private:
    enum class collecting
    {
        nothing,
        name,
        time
    };

    void start_element()
    {
        if (++depth > max_element_depth) {
            refused = true;
            return;
        }
        if (collect != collecting::nothing)
            return;
        const QStringRef name = reader.qualifiedName();
        if (depth == 2) {
            in_top_level_text = false;
            if (name == QLatin1String("trk")) {
                in_track = true;
                track = track_data();
                track_named = false;
                ++track_count;
            } else if (name == QLatin1String("wpt")) {
                start_point(true);
            } else if (name != QLatin1String("metadata")) {
                write_line("Unknown element found: " + name.toString().toStdString());
            }
        } else if (in_track && depth == 3) {
            if (name == QLatin1String("name") && !track_named)
                start_collecting(collecting::name);
            else if (name == QLatin1String("trkseg"))
                in_segment = true;
        } else if (in_segment && !in_point && depth == 4) {
            if (name == QLatin1String("trkpt"))
                start_point(false);
        } else if (in_point && depth == point_depth + 1 && !point_timed && name == QLatin1String("time")) {
            start_collecting(collecting::time);
        }
    }

    void end_element()
    {
        if (collect != collecting::nothing && depth == collect_depth)
            finish_collecting();
        else if (in_point && depth == point_depth)
            finish_point();
        else if (in_segment && depth == 3)
            in_segment = false;
        else if (in_track && depth == 2)
            finish_track();
        --depth;
    }

    void characters()
    {
        if (collect == collecting::name) {
            collected += reader.text();
            take(2 * qint64(reader.text().size()));
        } else if (collect == collecting::time) {
            // Only the trimmed text counts: blanks around a time may be long, the time itself never is.
            const QStringRef text = reader.text();
            int start = 0;
            while (collected.isEmpty() && start < text.size() && text.at(start).isSpace())
                ++start;
            collected += text.mid(start);
            if (collected.size() > max_time_text) {
                collected = collected.trimmed();
                time_overflow = time_overflow || collected.size() > max_time_text;
                if (time_overflow)
                    collected.clear();
            }
        } else if (depth == 1) {
            // Pieces of one text come as several tokens; the document holds them as one text node.
            if (reader.isCDATA()) {
                top_level_node(4, QStringLiteral("#cdata-section"));
            } else if (!reader.isWhitespace() && !in_top_level_text) {
                top_level_node(3, QStringLiteral("#text"));
                in_top_level_text = true;
            }
        }
    }

    void top_level_node(int type, const QString& name)
    {
        if (depth != 1)
            return;
        in_top_level_text = false;
        write_line("Unknown node type found: " + std::to_string(type) + " node name is: " + name.toStdString());
    }

    void start_point(bool waypoint)
    {
        in_point = true;
        point_is_waypoint = waypoint;
        point_depth = depth;
        point_timed = false;
        const QXmlStreamAttributes attributes = reader.attributes();
        point = track_point();
        point.lat = attributes.value(QLatin1String("lat")).toString();
        point.lon = attributes.value(QLatin1String("lon")).toString();
    }

    void finish_point()
    {
        take(point_cost(point));
        (point_is_waypoint ? waypoints : track).points.append(std::move(point));
        in_point = false;
    }

    void finish_track()
    {
        if (!track_named)
            track.name = QStringLiteral("Track %1").arg(track_count);
        write_line("Track is named " + std::string(track.name.toLocal8Bit().constData()));
        take(text_cost(track.name) + block(sizeof(track_data)));
        tracks.append(std::move(track));
        in_track = false;
    }

    void start_collecting(collecting what)
    {
        collect = what;
        collect_depth = depth;
        collected.clear();
        time_overflow = false;
    }

    void finish_collecting()
    {
        if (collect == collecting::name) {
            track.name = collected;
            track_named = true;
        } else {
            point.time = time_overflow ? QDateTime() : read_time(collected);
            point_timed = true;
        }
        collected.clear();
        collect = collecting::nothing;
    }

    void write_line(const std::string& line)
    {
        log += line;
        log += '\n';
        take(qint64(line.size()) + 1);
    }

    void take(qint64 bytes) { held += bytes; }

    QXmlStreamReader reader;
    const qint64 limit;
    qint64 held = 0;
    bool refused = false;
    int depth = 0;
    std::string log;
    QList<track_data>& tracks;
    track_data& waypoints;

    bool in_top_level_text = false;
    bool in_track = false;
    bool track_named = false;
    int track_count = 0;
    track_data track;
    bool in_segment = false;
    bool in_point = false;
    bool point_is_waypoint = false;
    bool point_timed = false;
    int point_depth = 0;
    track_point point;
    collecting collect = collecting::nothing;
    int collect_depth = 0;
    bool time_overflow = false;
    QString collected;
};

} // namespace

gpx_parser::gpx_parser(QString path, QObject* parent) : gpx_parser(std::move(path), available_memory() / 2, parent) {}

gpx_parser::gpx_parser(QString path, qint64 memory_limit, QObject* parent) : QObject(parent)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;

    track_data waypoints;
    waypoints.name = tr("Waypoints");
    gpx_reader::result result = gpx_reader::too_large;
    std::string output;
    try {
        gpx_reader reader(&file, memory_limit, tracks, waypoints);
        result = reader.run();
        output = reader.take_output();
    } catch (const std::bad_alloc&) {
        // A text too long for one string, or a heap that ran out before the limit was reached.
        result = gpx_reader::too_large;
    }
    file.close();

    if (result != gpx_reader::read) {
        tracks.clear();
        if (result == gpx_reader::too_large)
            error = tr("This GPX file is too large to be held in memory. Please split it into smaller files and "
                       "load one of them.");
        return;
    }
    std::cout << output << std::flush;
    if (!waypoints.points.isEmpty())
        tracks.append(std::move(waypoints));
}

gpx_parser::~gpx_parser() = default;

QString gpx_parser::error_text() const
{
    return error;
}
