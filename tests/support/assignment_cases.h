#pragma once

#include <QList>
#include <QStringList>
#include <QtTest>

#include <vector>

namespace test_support {

// One case of the GPS assignment. A file is "NAME TIME FLAGS": a local time on 2023-07-04 ("10:05:00", or "-" for
// none) and the flags "gps" (its position text is its name), "nocoordinates" (GPS without readable coordinates)
// and "failed" (the tool could not read it); the files are listed as the rows of an ascending table. A GPX point
// is "TIME LAT LON": a time in UTC ("-" for none), "_" for an empty coordinate.
struct assignment_case
{
    const char* name;
    QStringList files;
    QStringList points;
    int mode;
    Qt::SortOrder order;
    QList<int> limits;    // minutes for modes 0-2, minutes for mode 4; 0 or less is off
    QStringList expected; // what the table shows of each file, in table order
    QList<int> counts;    // assigned, not assigned, total
};

inline std::vector<assignment_case> assignment_cases()
{
    const auto asc = Qt::AscendingOrder;
    const auto desc = Qt::DescendingOrder;
    const QList<int> off{0, 0};
    const QStringList p0123{"P0 09:00:00", "P1 10:00:00 gps", "P2 10:05:00", "P3 10:10:00"};
    const QStringList p1234{"P1 10:00:00 gps", "P2 10:05:00", "P3 10:10:00", "P4 10:20:00 gps"};
    const QStringList boundary{"P1 10:00:00 gps", "P2 10:05:00", "P3 10:05:01"};
    std::vector<assignment_case> cases;
    const auto add = [&cases](const char* name, const QStringList& files, const QStringList& points, int mode,
                              Qt::SortOrder order, const QList<int>& limits, const QStringList& expected,
                              const QList<int>& counts) {
        cases.push_back({name, files, points, mode, order, limits, expected, counts});
    };
    add("previous, ascending", p0123, {}, 0, asc, off, {"?  -", "←  P1", "↑  P1", "↑  P1"}, {2, 1, 4});
    add("previous, descending", p0123, {}, 0, desc, off, {"↓  P1", "↓  P1", "←  P1", "?  -"}, {2, 1, 4});
    add("following, ascending", p1234, {}, 1, asc, off, {"←  P1", "↓  P4", "↓  P4", "←  P4"}, {2, 0, 4});
    add("following, descending", p1234, {}, 1, desc, off, {"←  P4", "↑  P4", "↑  P4", "←  P1"}, {2, 0, 4});
    add("following, nothing later", p0123, {}, 1, asc, off, {"↓  P1", "←  P1", "?  -", "?  -"}, {1, 2, 4});
    add("closest, ascending", p1234, {}, 2, asc, off, {"←  P1", "↑  P1", "↓  P4", "←  P4"}, {2, 0, 4});
    add("closest, descending", p1234, {}, 2, desc, off, {"←  P4", "↑  P4", "↓  P1", "←  P1"}, {2, 0, 4});
    add("closest, tie goes to the later", {"P1 10:00:00 gps", "P2 10:05:00", "P3 10:10:00 gps"}, {}, 2, asc, off,
        {"←  P1", "↓  P3", "←  P3"}, {1, 0, 3});
    add("closest, tie goes to the later, descending", {"P1 10:00:00 gps", "P2 10:05:00", "P3 10:10:00 gps"}, {}, 2,
        desc, off, {"←  P3", "↑  P3", "←  P1"}, {1, 0, 3});
    add("positions never chain", {"P1 10:00:00 gps", "P2 10:01:00", "P3 10:30:00"}, {}, 0, asc, {20, 0},
        {"←  P1", "↑  P1", "?  -"}, {1, 1, 3});
    add("previous, 300 s taken, 301 s refused", boundary, {}, 0, asc, {5, 0}, {"←  P1", "↑  P1", "?  -"}, {1, 1, 3});
    add("following, 300 s taken, 301 s refused", {"P1 09:54:59", "P2 09:55:00", "P3 10:00:00 gps"}, {}, 1, asc, {5, 0},
        {"?  -", "↓  P3", "←  P3"}, {1, 1, 3});
    add("closest, 300 s taken, 301 s refused", boundary, {}, 2, asc, {5, 0}, {"←  P1", "↑  P1", "?  -"}, {1, 1, 3});
    add("closest, a refused nearer side is not skipped over",
        {"P1 10:00:00 gps", "P2 10:04:00", "P3 10:09:01 gps", "P4 10:12:00 gps"}, {}, 2, asc, {4, 0},
        {"←  P1", "↑  P1", "←  P3", "←  P4"}, {1, 0, 4});
    add("limit 0 is off", {"P1 10:00:00 gps", "P2 15:00:00"}, {}, 0, asc, {0, 0}, {"←  P1", "↑  P1"}, {1, 0, 2});
    add("negative limit is off", {"P1 10:00:00 gps", "P2 15:00:00"}, {}, 2, asc, {-5, 0}, {"←  P1", "↑  P1"},
        {1, 0, 2});
    add("closest ignores the GPX limit", {"P1 10:00:00 gps", "P2 11:00:00"}, {}, 2, asc, {0, 1}, {"←  P1", "↑  P1"},
        {1, 0, 2});
    // GPX points are in UTC; 10:00 local summer time is 08:00 UTC.
    add("GPX point nearer than a tagged file", {"P1 10:00:00 gps", "P2 10:05:00", "P3 10:30:00 gps"},
        {"08:06:00 48.5 11.5", "08:20:00 47.5 12.5"}, 4, asc, off, {"←  P1", "G  48.5, 11.5", "←  P3"}, {1, 0, 5});
    add("GPX, tagged file nearer", {"P1 10:00:00 gps", "P2 10:01:00"}, {"08:06:00 48.5 11.5"}, 4, desc, off,
        {"↓  P1", "←  P1"}, {1, 0, 3});
    add("GPX, tie with a point goes to the later", {"P1 10:00:00 gps", "P2 10:05:00"}, {"08:10:00 48.5 11.5"}, 4, asc,
        off, {"←  P1", "G  48.5, 11.5"}, {1, 0, 3});
    add("GPX limit, 300 s taken, 301 s refused", {"P1 10:05:00", "P2 10:05:01"}, {"08:00:00 48.5 11.5"}, 4, asc, {1, 5},
        {"G  48.5, 11.5", "?  -"}, {1, 1, 3});
    add("GPX limit applies to tagged files too", {"P1 10:00:00 gps", "P2 10:06:00"}, {}, 4, asc, {60, 5},
        {"←  P1", "?  -"}, {0, 1, 2});
    add("GPX mode without a track", p1234, {}, 4, asc, off, {"←  P1", "↑  P1", "↓  P4", "←  P4"}, {2, 0, 4});
    add("GPX points are not used in the other modes", {"P1 10:00:00 gps", "P2 10:05:00"}, {"08:05:00 48.5 11.5"}, 2,
        asc, off, {"←  P1", "↑  P1"}, {1, 0, 2});
    // A record without a time is no source and gets no position.
    add("untimed file stays unassigned", {"P2 -", "P1 10:00:00 gps", "P3 10:05:00"}, {}, 0, asc, off,
        {"?  -", "←  P1", "↑  P1"}, {1, 1, 3});
    add("untimed tagged file is no source", {"P1 - gps", "P2 10:05:00", "P3 10:10:00"}, {}, 2, asc, off,
        {"←  P1", "?  -", "?  -"}, {0, 2, 3});
    add("untimed GPX point is no source", {"P1 10:00:00", "P2 10:30:00 gps"}, {"- 1 1", "08:40:00 48.5 11.5"}, 4, asc,
        {0, 10}, {"?  -", "←  P2"}, {0, 1, 4});
    add("untimed file in following mode", {"P1 -", "P2 10:00:00", "P3 10:05:00 gps"}, {}, 1, asc, off,
        {"?  -", "↓  P3", "←  P3"}, {1, 1, 3});
    // A GPSPosition that could not be split into coordinates: the file keeps it and gives none away, but it is
    // still the nearest tagged file on its side, so nothing farther is taken past it.
    add("own position without coordinates ends its side, previous",
        {"P1 10:00:00 gps", "P2 10:01:00 nocoordinates", "P3 10:02:00"}, {}, 0, asc, off, {"←  P1", "←  ", "?  -"},
        {0, 1, 3});
    add("own position without coordinates ends its side, closest",
        {"P1 10:00:00 gps", "P2 10:01:00 nocoordinates", "P3 10:02:00", "P4 10:05:00 gps"}, {}, 2, asc, off,
        {"←  P1", "←  ", "↓  P4", "←  P4"}, {1, 0, 4});
    // A GPX point whose coordinates are missing or no numbers would write an empty or broken position.
    add("GPX point without usable coordinates ends its side", {"P1 10:00:00", "P2 10:10:00", "P3 10:30:00 gps"},
        {"07:58:00 48.5 11.5", "08:01:00 _ 11.5", "08:09:00 12 abc", "08:12:00 47.5 12.5"}, 4, asc, off,
        {"G  48.5, 11.5", "G  47.5, 12.5", "←  P3"}, {2, 0, 7});
    // A file the tool could not read may carry GPS nobody has seen: it is no source and gets nothing.
    add("unreadable file, closest", {"P1 10:00:00 gps", "P2 10:01:00 failed", "P3 10:02:00"}, {}, 2, asc, off,
        {"←  P1", "?  -", "↑  P1"}, {1, 1, 3});
    add("unreadable file is no source", {"P1 10:00:00 gps failed", "P2 10:01:00"}, {}, 0, asc, off, {"?  -", "?  -"},
        {0, 2, 2});
    return cases;
}

// The columns of assignment_case and one row of each case.
inline void add_assignment_rows(const std::vector<assignment_case>& cases)
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("points");
    QTest::addColumn<int>("mode");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QList<int>>("limits");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QList<int>>("counts");
    for (const assignment_case& c : cases)
        QTest::newRow(c.name) << c.files << c.points << c.mode << c.order << c.limits << c.expected << c.counts;
}

} // namespace test_support
