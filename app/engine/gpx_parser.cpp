#include "engine/gpx_parser.h"

#include <QDomDocument>
#include <QFile>
#include <QXmlStreamReader>

#include <iostream>

namespace {

// The DOM builds and frees its tree recursively, so a file nested deeper than any GPX would exhaust the stack.
constexpr int max_element_depth = 512;

// A first pass that builds nothing: the document is well-formed, not nested too deeply, and declares no entities.
// GPX needs none, and a few kilobytes of references to a declared entity would make the DOM expand them into
// gigabytes of text. Like the DOM read, it ignores namespaces: exports use extension prefixes they never declare.
bool fits_the_dom(const QByteArray& content)
{
    QXmlStreamReader reader(content);
    reader.setNamespaceProcessing(false);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD &&
            (!reader.entityDeclarations().isEmpty() || reader.text().contains(QLatin1String("<!ENTITY"))))
            return false;
        if (token == QXmlStreamReader::StartElement && ++depth > max_element_depth)
            return false;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return !reader.hasError();
}

// GPX times are UTC; one written without a zone is UTC too, not the machine's local time. Qt tells whether the
// text holds a zone; it is read again with one rather than converted, which would move a wall-clock time that
// the machine's zone skips. A bare date, which takes no zone, is midnight UTC.
QDateTime read_time(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QDateTime time = QDateTime::fromString(trimmed, Qt::ISODate);
    if (time.timeSpec() != Qt::LocalTime)
        return time;
    const QDateTime utc = QDateTime::fromString(trimmed + QLatin1Char('Z'), Qt::ISODate);
    return utc.isValid() || !time.isValid() ? utc : QDateTime(time.date(), time.time(), Qt::UTC);
}

track_point read_point(const QDomElement& element)
{
    track_point point;
    point.lat = element.attribute(QStringLiteral("lat"));
    point.lon = element.attribute(QStringLiteral("lon"));
    const QDomElement time = element.firstChildElement(QStringLiteral("time"));
    if (!time.isNull())
        point.time = read_time(time.text());
    return point;
}

track_data read_track(const QDomElement& element, int number)
{
    track_data track;
    const QDomElement name = element.firstChildElement(QStringLiteral("name"));
    track.name = name.isNull() ? QStringLiteral("Track %1").arg(number) : name.text();
    std::cout << "Track is named " << track.name.toLocal8Bit().constData() << std::endl;

    const QString segment_tag = QStringLiteral("trkseg");
    const QString point_tag = QStringLiteral("trkpt");
    for (QDomElement segment = element.firstChildElement(segment_tag); !segment.isNull();
         segment = segment.nextSiblingElement(segment_tag)) {
        for (QDomElement point = segment.firstChildElement(point_tag); !point.isNull();
             point = point.nextSiblingElement(point_tag))
            track.points.append(read_point(point));
    }
    return track;
}

} // namespace

gpx_parser::gpx_parser(QString path, QObject* parent) : QObject(parent)
{
    QDomDocument document(QStringLiteral("gpx"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray content = file.readAll();
    file.close();
    if (!fits_the_dom(content) || !document.setContent(content, false))
        return;

    track_data waypoints;
    waypoints.name = tr("Waypoints");
    int track_count = 0;

    const QDomNodeList nodes = document.documentElement().childNodes();
    for (int i = 0; i < nodes.count(); ++i) {
        const QDomNode node = nodes.at(i);
        if (!node.isElement()) {
            std::cout << "Unknown node type found: " << node.nodeType()
                      << " node name is: " << node.nodeName().toStdString() << std::endl;
            continue;
        }
        const QDomElement element = node.toElement();
        if (element.isNull()) {
            std::cout << "Could not convert node to element. nodeType indicates this should be possible... "
                      << node.nodeName().toStdString() << std::endl;
            continue;
        }
        const QString tag = element.tagName();
        if (tag == QLatin1String("trk"))
            tracks.append(read_track(element, ++track_count));
        else if (tag == QLatin1String("wpt"))
            waypoints.points.append(read_point(element));
        else if (tag != QLatin1String("metadata"))
            std::cout << "Unknown element found: " << tag.toStdString() << std::endl;
    }

    if (!waypoints.points.isEmpty())
        tracks.append(waypoints);
}

gpx_parser::~gpx_parser() = default;
