// Times table_data_model::build_cache in GPX mode with a limit for growing numbers of files and track points,
// and measures what the metadata cache holds per loaded file. Run by hand from the build folder's bin/.
#include "bench_support.h"

#include "engine/table_data_model.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <sstream>
#include <vector>

namespace {

using bench::median;

// Every photo time counts from this local start, and every track point time counts from its UTC
// value, so the two line up under the zone main sets.
const QDateTime start(QDate(2023, 7, 4), QTime(6, 0), Qt::LocalTime);

void cache_photo(exif_cache& cache, const QString& path, const QDateTime& time, bool tagged)
{
    // operator[] creates the entry for the path when it is missing. Calling this again for the
    // same path overwrites the keys it sets, but leaves the GPS keys of an earlier tagged call in
    // place.
    auto& keys = cache.info[path];
    // Pads to two digits, so that month 7 becomes "07".
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    keys[QStringLiteral("rec_year")] = QString::number(time.date().year());
    keys[QStringLiteral("rec_month")] = two(time.date().month());
    keys[QStringLiteral("rec_day")] = two(time.date().day());
    keys[QStringLiteral("rec_hour")] = two(time.time().hour());
    keys[QStringLiteral("rec_minute")] = two(time.time().minute());
    keys[QStringLiteral("rec_second")] = two(time.time().second());
    keys[QStringLiteral("has_data")] = QStringLiteral("true");
    keys[QStringLiteral("read_failed")] = QStringLiteral("false");
    keys[QStringLiteral("has_quicktime_gps")] = QStringLiteral("false");
    // An untagged photo gets an empty value here rather than "false".
    keys[QStringLiteral("has_gps_position")] = tagged ? QStringLiteral("true") : QString();
    if (tagged) {
        keys[QStringLiteral("gps_lat")] = QStringLiteral("48.137154");
        keys[QStringLiteral("gps_lat_ref")] = QStringLiteral("N");
        keys[QStringLiteral("gps_lon")] = QStringLiteral("11.575382");
        keys[QStringLiteral("gps_lon_ref")] = QStringLiteral("E");
        keys[QStringLiteral("gps_numerical")] = QStringLiteral("48.137154, 11.575382");
    }
}

// Files one every 10 s and track points one every second over the same span; one file in a hundred has GPS.
double time_build_cache(int file_count, int point_count, int runs)
{
    const auto cache = exif_cache::instance();
    // The cache is one instance for the process, so it is cleared to keep the files of an earlier
    // size out of this model's reach.
    cache->clear();
    table_data_model model(nullptr);
    for (int i = 0; i < file_count; ++i) {
        // The folder changes every thousand files, so file 1234 is /photos/1/IMG_001234.JPG.
        const QString path = QStringLiteral("/photos/%1/IMG_%2.JPG").arg(i / 1000).arg(i, 6, 10, QLatin1Char('0'));
        // File i lies i·points/files seconds after the start, plus 3. With 1000 files and 10 000
        // points, file 5 is at 53 s, three seconds after track point 50. The product is taken in
        // 64 bits, as 99 999 × 1 000 000 overflows an int. Every hundredth file (0, 100, 200 and
        // so on) is tagged.
        cache_photo(*cache, path, start.addSecs(qint64(i) * point_count / file_count + 3), i % 100 == 0);
        model.add_cached_file(path, false);
    }
    track_data track;
    track.name = QStringLiteral("bench");
    const QDateTime utc_start = start.toUTC();
    // Point i lies i seconds after the start, one millionth of a degree further on in each axis,
    // written with six decimals.
    for (int i = 0; i < point_count; ++i)
        track.points.append(
            {QString::number(47.0 + i * 1e-6, 'f', 6), QString::number(11.0 + i * 1e-6, 'f', 6), utc_start.addSecs(i)});

    // The sort and the time limit are set before the timer starts, so neither counts in the times
    // measured.
    model.sort(1, Qt::AscendingOrder);
    model.gps_max_time_difference(0, 5);
    QElapsedTimer timer;
    timer.start();
    model.set_gpx_information(track);
    const double with_track_ms = timer.nsecsElapsed() / 1e6;
    // Whatever gps_sync_order_changed prints to std::cout goes into a stream that is thrown away,
    // and then the console buffer is put back, so nothing mixes with the results.
    std::stringstream silent;
    std::streambuf* console = std::cout.rdbuf(silent.rdbuf());
    model.gps_sync_order_changed(table_data_model::sync_gpx);
    std::cout.rdbuf(console);

    std::vector<double> times;
    // Each run rebuilds the cache on the same model, and the median is reported, so one slow run
    // does not move it.
    for (int run = 0; run < runs; ++run) {
        timer.restart();
        model.build_cache();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double ms = median(times);
    std::printf("build_cache  %7d files %8d points: median %8.2f ms of %d runs (set_gpx_information %.2f ms)\n",
                file_count, point_count, ms, runs, with_track_ms);
    return ms;
}

// A JPEG of the given size tagged by the tool, and the paths of copies of it beside it (the first is the JPEG
// itself); empty when the tool could not tag it.
QStringList tagged_copies(const QString& first, const QSize& size, const QStringList& assignments, int copies)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(first, "JPEG");
    // QProcess::execute returns the tool's exit code, or -2 when the tool cannot start and -1 when
    // it crashes, so any of these gives up. -overwrite_original leaves no backup beside the photo.
    if (QProcess::execute(QStringLiteral("exiftool"),
                          QStringList{"-q", "-overwrite_original"} + assignments + QStringList{first}) != 0) {
        std::printf("exiftool could not tag the bench photo\n");
        return {};
    }
    QStringList paths{first};
    const QFileInfo file(first);
    for (int i = 1; i < copies; ++i) {
        // For photo0.jpg, copy 1 is photo0_1.jpg in the same folder.
        paths << file.dir().filePath(QStringLiteral("%1_%2.jpg").arg(file.baseName()).arg(i));
        QFile::copy(first, paths.last());
    }
    return paths;
}

// What the cache holds per file, in KiB, once every path is loaded into an empty cache.
double held_per_file(const QStringList& paths)
{
    const auto cache = exif_cache::instance();
    cache->clear();
    // malloc_trim first gives back the freed memory, so that uordblks, the bytes glibc has handed
    // out, starts from the cleared cache.
    malloc_trim(0);
    const size_t before = mallinfo2().uordblks;
    for (const QString& path : paths)
        cache->load(path);
    const size_t after = mallinfo2().uordblks;
    // The growth is divided by the count and by 1024, so 6 400 000 bytes over 200 files gives
    // 31.25 KiB. It is an average, fixed costs of the cache included.
    return double(after - before) / paths.size() / 1024.0;
}

void print_held(const char* label, const QString& path, double kib)
{
    const auto cache = exif_cache::instance();
    // The counts come from the given path only; every copy carries the same tags.
    std::printf("exif_cache   %s %zu tags plain, %zu grouped per file: %.1f KiB held per loaded file\n", label,
                cache->tags[path].size(), cache->tags_grouped[path].size(), kib);
}

// A JPEG carrying about 150 tags, copied under many names and loaded through the tool.
void cache_memory_per_file()
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("photo0.jpg"));
    QStringList arguments{"-Make=Vantorel",
                          "-Model=Bench 1",
                          "-LensModel=50mm F1.8",
                          "-DateTimeOriginal=2023:07:04 12:34:56",
                          "-CreateDate=2023:07:04 12:34:56",
                          "-FNumber=1.8",
                          "-ExposureTime=1/250",
                          "-ISO=200",
                          "-FocalLength=50",
                          "-GPSLatitude=48.137154",
                          "-GPSLatitudeRef=N",
                          "-GPSLongitude=11.575382",
                          "-GPSLongitudeRef=E",
                          "-IPTC:DateCreated=2023:07:04",
                          "-IPTC:TimeCreated=12:34:56+02:00"};
    // += adds to a list tag, so the three rounds leave three keywords in each of the two lists.
    for (int i = 0; i < 3; ++i)
        arguments << QStringLiteral("-XMP-dc:Subject+=keyword %1").arg(i)
                  << QStringLiteral("-IPTC:Keywords+=keyword %1").arg(i);
    // Each text tag gets a value that names it, for example -Artist=Artist of the bench photo.
    for (const char* tag : {"Artist",
                            "Copyright",
                            "ImageDescription",
                            "Software",
                            "LensMake",
                            "ImageUniqueID",
                            "UserComment",
                            "XPTitle",
                            "XPComment",
                            "XPAuthor",
                            "XPSubject",
                            "DocumentName",
                            "PageName",
                            "HostComputer",
                            "XMP-iptcCore:CountryCode",
                            "XMP-iptcCore:CreatorAddress",
                            "XMP-iptcCore:CreatorCity",
                            "XMP-iptcCore:CreatorCountry",
                            "XMP-iptcCore:CreatorPostalCode",
                            "XMP-iptcCore:CreatorRegion",
                            "XMP-iptcCore:CreatorWorkEmail",
                            "XMP-iptcCore:CreatorWorkTelephone",
                            "XMP-iptcCore:CreatorWorkURL",
                            "XMP-iptcCore:IntellectualGenre",
                            "XMP-iptcCore:Location",
                            "XMP-xmpRights:Owner",
                            "XMP-xmpRights:UsageTerms",
                            "XMP-xmpRights:WebStatement",
                            "XMP-dc:Contributor",
                            "XMP-dc:Coverage",
                            "XMP-dc:Creator",
                            "XMP-dc:Description",
                            "XMP-dc:Identifier",
                            "XMP-dc:Language",
                            "XMP-dc:Publisher",
                            "XMP-dc:Relation",
                            "XMP-dc:Rights",
                            "XMP-dc:Source",
                            "XMP-dc:Title",
                            "XMP-dc:Type",
                            "XMP-pdf:Producer",
                            "XMP-xmp:Advisory",
                            "XMP-xmp:BaseURL",
                            "XMP-xmp:CreatorTool",
                            "XMP-xmp:Label",
                            "XMP-xmp:Nickname",
                            "XMP-aux:Firmware",
                            "XMP-aux:LensSerialNumber",
                            "XMP-aux:OwnerName",
                            "XMP-aux:SerialNumber",
                            "XMP-photoshop:AuthorsPosition",
                            "XMP-photoshop:Headline",
                            "XMP-photoshop:City",
                            "XMP-photoshop:Country",
                            "XMP-photoshop:State",
                            "XMP-photoshop:Credit",
                            "XMP-photoshop:Instructions",
                            "XMP-photoshop:TransmissionReference",
                            "XMP-photoshop:CaptionWriter",
                            "XMP-photoshop:Category",
                            "IPTC:Sub-location",
                            "IPTC:Writer-Editor",
                            "IPTC:SpecialInstructions",
                            "IPTC:By-lineTitle",
                            "IPTC:Contact",
                            "IPTC:ObjectName",
                            "XMP-xmpMM:DocumentID",
                            "XMP-xmpMM:InstanceID",
                            "XMP-xmpMM:OriginalDocumentID",
                            "XMP-xmpMM:DerivedFromDocumentID",
                            "XMP-xmpMM:DerivedFromInstanceID",
                            "XMP-iptcExt:ArtworkTitle",
                            "XMP-iptcExt:ArtworkCreator",
                            "XMP-iptcExt:ArtworkSource",
                            "XMP-iptcExt:ArtworkCopyrightNotice",
                            "XMP-iptcExt:ArtworkContentDescription",
                            "XMP-iptcExt:AdditionalModelInformation",
                            "XMP-iptcExt:ArtworkStylePeriod",
                            "XMP-iptcExt:ContainerFormatName",
                            "XMP-iptcExt:ArtworkSourceInventoryNo",
                            "XMP-iptcExt:ArtworkLicensorName",
                            "XMP-iptcExt:ArtworkCopyrightOwnerName",
                            "XMP-iptcExt:ArtworkPhysicalDescription",
                            "XMP-iptcExt:ArtworkContributionDescription",
                            "XMP-iptcExt:ArtworkCircaDateCreated",
                            "XMP-exifEX:LensSerialNumber",
                            "XMP-exifEX:OwnerName",
                            "XMP-exifEX:SerialNumber",
                            "XMP-exifEX:LensMake",
                            "XMP-pdf:Keywords",
                            "XMP-pdf:Author"})
        arguments << QStringLiteral("-%1=%1 of the bench photo").arg(QLatin1String(tag));
    const int copies = 200;
    const QStringList paths = tagged_copies(first, QSize(64, 48), arguments, copies);
    if (paths.isEmpty())
        return;
    const double generated = held_per_file(paths);
    print_held("generated photo", paths.first(), generated);

    // Real camera files: their maker notes give them tags and values a generated photo lacks.
    bool met = generated <= 32;
    // A missing corpus file is reported and skipped, so the target is judged on the files that are
    // there.
    for (const char* name : {"Canon_40D.jpg", "Pentax_K10D.jpg"}) {
        const QString camera = QStringLiteral(ORBALIN_CORPUS "/photos/") + QLatin1String(name);
        if (!QFile::exists(camera)) {
            std::printf("exif_cache   no real camera file %s\n", qPrintable(camera));
            continue;
        }
        QStringList camera_paths;
        for (int i = 0; i < copies; ++i) {
            // The original name stays at the end, so that each copy keeps its extension.
            camera_paths << dir.filePath(QStringLiteral("camera_%1_%2").arg(i).arg(QLatin1String(name)));
            QFile::copy(camera, camera_paths.last());
        }
        const double real = held_per_file(camera_paths);
        // The label is padded to 15 characters, so the lines up to the counts line up.
        print_held(QByteArray(name).leftJustified(15).constData(), camera_paths.first(), real);
        met = met && real <= 32;
    }
    std::printf("target: at most 32 KiB held per loaded file: %s\n", met ? "met" : "MISSED");
    exif_cache::instance()->clear();
    vtl::exiftool::shutdown();
}

// Loads of a small photo with a position: the plain read brings the coordinates as numbers along, so a load costs
// the plain and the grouped read and what is derived from them, and no third read.
void load_time_per_file()
{
    QTemporaryDir dir;
    const QString original = dir.filePath(QStringLiteral("tagged.jpg"));
    const QStringList paths = tagged_copies(original, QSize(640, 480),
                                            {"-DateTimeOriginal=2023:07:04 12:34:56", "-GPSLatitude=48.137154",
                                             "-GPSLatitudeRef=N", "-GPSLongitude=11.575382", "-GPSLongitudeRef=E"},
                                            200);
    if (paths.isEmpty())
        return;
    const int copies = paths.size();
    const auto cache = exif_cache::instance();
    // One load before the timing, so that the first round does not carry the cost of a first load.
    cache->load(original);
    const auto per_file = [&](const auto& read) {
        QElapsedTimer timer;
        timer.start();
        for (const QString& path : paths)
            read(path);
        // The total nanoseconds over 1e6 give milliseconds, divided by the number of files.
        return timer.nsecsElapsed() / 1e6 / copies;
    };
    std::vector<double> two_reads, loads;
    for (int round = 0; round < 5; ++round) {
        // In each round the two reads come first, and the cache is then cleared, so that every
        // load reads again rather than finding its entry.
        two_reads.push_back(per_file([](const QString& path) {
            vtl::exiftool::read_tags(path, false, false);
            vtl::exiftool::read_tags(path, true, false);
        }));
        cache->clear();
        loads.push_back(per_file([&cache](const QString& path) { cache->load(path); }));
    }
    const double reads = median(two_reads), load = median(loads);
    std::printf("load         photo with GPS: plain and grouped read %.2f ms, load %.2f ms: %.2f ms more\n", reads,
                load, load - reads);
    // The bound is 1.5 times the two reads, that is three reads: with two reads at 4 ms, a load
    // must stay under 6 ms.
    std::printf("target: a load costs less than three reads (%.2f ms): %s\n", reads * 1.5,
                load < reads * 1.5 ? "met" : "MISSED");
    cache->clear();
}

} // namespace

int main(int argc, char* argv[])
{
    // Fixing the zone makes the local-to-UTC conversions the same on every machine.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    QCoreApplication app(argc, argv);

    // "bench_build_cache load" times the loads only.
    if (argc == 2 && QByteArray(argv[1]) == "load") {
        load_time_per_file();
        return 0;
    }

    // "bench_build_cache FILES RUNS" times one size only (ten points per file), for profiling.
    if (argc > 2) {
        // Ten points per file: "5000 7" times 5000 files and 50 000 points over 7 runs. atoi gives
        // 0 for an argument that is not a number.
        time_build_cache(std::atoi(argv[1]), std::atoi(argv[1]) * 10, std::atoi(argv[2]));
        return 0;
    }

    // Three sweeps over the sizes, so that a burst of load on a shared machine shows as one odd sweep.
    std::vector<double> small, medium, large;
    for (int sweep = 0; sweep < 3; ++sweep) {
        // Each size is ten times the last in files and points, and it is given fewer runs as it
        // grows.
        small.push_back(time_build_cache(1000, 10000, 21));
        medium.push_back(time_build_cache(10000, 100000, 11));
        large.push_back(time_build_cache(100000, 1000000, 5));
    }
    const double s = median(small), m = median(medium), l = median(large);
    std::printf("median of the sweeps: %.2f ms, %.2f ms, %.2f ms\n", s, m, l);
    std::printf("target: 10 000 files with 100 000 points under 50 ms: %s\n", m < 50 ? "met" : "MISSED");
    // With linear growth each ratio is 10, and 12 leaves room: 4 ms, 40 ms and 500 ms give 10 and
    // 12.5, which misses.
    std::printf("target: each tenfold step at most 12 times the previous: %.1f, %.1f: %s\n", m / s, l / m,
                m / s <= 12 && l / m <= 12 ? "met" : "MISSED");
    cache_memory_per_file();
    load_time_per_file();
    return 0;
}
