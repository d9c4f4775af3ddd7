/*
 * Checks merge_tracks and timed_tracks. make_track stores each point's "hh:mm" time text as its
 * latitude and "11.5" as its longitude, so latitudes() reads the merged order straight off the
 * result. The slots check that points from several tracks, one of them out of order itself, come
 * out sorted by time under the given name. They also check that tracks with no points merge to an
 * empty track that still carries the name. Finally, timed_tracks keeps only tracks with at least
 * one valid time, in their input order and with their points untouched.
 */
#include "engine/track_merge.h"

#include "test_main.h"

#include <QtTest>

class tst_track_merge : public QObject
{
    Q_OBJECT

private slots:
    void interleaved_tracks_merge_in_time_order();
    void nothing_to_merge();
    void only_tracks_with_a_timed_point_serve();
};

namespace {

// Points "hh:mm" on one day in UTC; the latitude text is the time, so the order shows in the texts.
track_data make_track(const QString& name, const QStringList& times)
{
    track_data track;
    track.name = name;
    for (const QString& time : times)
        track.points.append({time, QStringLiteral("11.5"),
                             QDateTime::fromString(QStringLiteral("2023-07-04T%1:00Z").arg(time), Qt::ISODate)});
    return track;
}

QStringList latitudes(const track_data& track)
{
    QStringList texts;
    for (const track_point& point : track.points)
        texts << point.lat;
    return texts;
}

} // namespace

void tst_track_merge::interleaved_tracks_merge_in_time_order()
{
    const QList<track_data> tracks{make_track("morning", {"09:00", "11:00", "13:00"}),
                                   make_track("late", {"14:00", "15:00"}),
                                   make_track("waypoints", {"08:00", "12:00", "10:00"})};
    const track_data merged = merge_tracks(tracks, QStringLiteral("Merged Track"));
    QCOMPARE(merged.name, QStringLiteral("Merged Track"));
    // Eight points from three tracks, sorted across all of them: 08:00 comes from the last track,
    // 14:00 and 15:00 from the middle one.
    QCOMPARE(latitudes(merged), (QStringList{"08:00", "09:00", "10:00", "11:00", "12:00", "13:00", "14:00", "15:00"}));
    QVERIFY(std::all_of(merged.points.begin(), merged.points.end(),
                        [](const track_point& point) { return point.lon == QLatin1String("11.5"); }));
}

void tst_track_merge::nothing_to_merge()
{
    // With no point in any track, the merge still returns the given name.
    const track_data merged = merge_tracks({make_track("empty", {}), make_track("also empty", {})}, "all");
    QCOMPARE(merged.name, QStringLiteral("all"));
    QVERIFY(merged.points.isEmpty());
}

void tst_track_merge::only_tracks_with_a_timed_point_serve()
{
    track_data mixed = make_track("mixed", {"09:00"});
    // The untimed point goes first, so this track serves only through its later 09:00 point.
    mixed.points.prepend({QStringLiteral("untimed"), QStringLiteral("11.5"), QDateTime()});
    track_data untimed;
    untimed.name = QStringLiteral("untimed");
    untimed.points.append({QStringLiteral("1"), QStringLiteral("2"), QDateTime()});
    // Kept in order: untimed has only an invalid time and empty has no points, so only mixed and
    // late remain.
    const QList<track_data> tracks{untimed, mixed, make_track("empty", {}), make_track("late", {"14:00"})};

    QStringList names;
    for (const track_data& track : timed_tracks(tracks))
        names << track.name;
    QCOMPARE(names, (QStringList{"mixed", "late"}));
    // A track that serves keeps its points as they are; the assignment passes over the untimed one.
    QCOMPARE(latitudes(timed_tracks(tracks).first()), (QStringList{"untimed", "09:00"}));
    // With no timed point anywhere, the list comes back empty rather than falling back to the
    // input.
    QVERIFY(timed_tracks({untimed, make_track("empty", {})}).isEmpty());
}

ORBALIN_TEST_GUILESS_MAIN(tst_track_merge)
#include "tst_track_merge.moc"
