/*
 * Tests vtl utilities: parsing date text into a local time_t and formatting it back, converting
 * code points to and from UTF-8 and UTF-16, the working directory and read_dir listings, a bounded
 * snprintf, a seeded 32-bit murmur3 hash, and sleep_double. Most checks are data-driven: each
 * *_data slot adds rows, and the slot of the same name fetches them with QFETCH and compares.
 * initTestCase fixes the time zone before any test runs, because the date tests read results
 * through localtime_r.
 */
#include "vtl/misc.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <tuple>

#include "test_main.h"

#include <unistd.h>

using byte_array = QByteArray;
using wide_units = QVector<uint>;

class tst_misc : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void date_text_to_time_data();
    void date_text_to_time();
    void date_text_with_bad_number_data();
    void date_text_with_bad_number();
    void time_to_text();

    void code_point_to_utf16_data();
    void code_point_to_utf16();
    void code_point_to_utf8_data();
    void code_point_to_utf8();
    void utf8_decoding_data();
    void utf8_decoding();
    void utf16_decoding_data();
    void utf16_decoding();
    void utf8_round_trip();

    void working_dir();
    void read_dir_tree();
    void read_dir_root();
    void read_dir_missing();

    void snprintf_data();
    void snprintf();
    void snprintf_encoding_error();

    void murmur3_data();
    void murmur3();

    void sleep_double();
};

void tst_misc::initTestCase()
{
    // A zone with summer time, so a fixed daylight-saving flag would show as an hour off in July.
    qputenv("TZ", "Europe/Berlin");
    // tzset makes the C library read the new TZ before the later localtime_r calls.
    tzset();
}

void tst_misc::date_text_to_time_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");

    // All six forms name 5 March 2024; two-digit years land in the 2000s.
    QTest::newRow("YY-MM-DD") << "24-03-05" << 2024 << 3 << 5;
    QTest::newRow("DD.MM.YY") << "05.03.24" << 2024 << 3 << 5;
    QTest::newRow("MM/DD/YY") << "03/05/24" << 2024 << 3 << 5;
    QTest::newRow("YYYY-MM-DD") << "2024-03-05" << 2024 << 3 << 5;
    QTest::newRow("DD.MM.YYYY") << "05.03.2024" << 2024 << 3 << 5;
    QTest::newRow("MM/DD/YYYY") << "03/05/2024" << 2024 << 3 << 5;
    // Two-digit years pivot between 69 and 70: 69 gives 2069 and 70 gives 1970.
    QTest::newRow("two-digit year 69 is 2069") << "69-01-02" << 2069 << 1 << 2;
    QTest::newRow("two-digit year 70 is 1970") << "70-01-02" << 1970 << 1 << 2;
    QTest::newRow("summer date, short") << "15.07.24" << 2024 << 7 << 15;
    QTest::newRow("summer date, long") << "2024-07-15" << 2024 << 7 << 15;
    // Day 0 rolls back to the last day of the month before, which is 29 February because 2024 is a
    // leap year.
    QTest::newRow("day 0 normalised to the month before") << "2024-03-00" << 2024 << 2 << 29;
}

// Every form gives 01:00 local time on its day, in winter and in summer.
void tst_misc::date_text_to_time()
{
    QFETCH(QString, text);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);

    const time_t result = vtl::timestamp_conversion(text.toStdString());
    // time_t(-1) is the failure result.
    QVERIFY(result != time_t(-1));
    std::tm local{};
    QVERIFY(localtime_r(&result, &local));
    QCOMPARE(local.tm_year + 1900, year);
    QCOMPARE(local.tm_mon + 1, month);
    QCOMPARE(local.tm_mday, day);
    QCOMPARE(local.tm_hour, 1);
    QCOMPARE(local.tm_min, 0);
    QCOMPARE(local.tm_sec, 0);
}

void tst_misc::date_text_with_bad_number_data()
{
    QTest::addColumn<QString>("text");
    // Each row has a number field made only of signs or letters; the conversion must return -1
    // rather than throw.
    QTest::newRow("day only a minus sign") << "--.03.24";
    QTest::newRow("month a minus and a letter") << "2024--x-05";
    QTest::newRow("year only minus signs") << "03/05/----";
}

void tst_misc::date_text_with_bad_number()
{
    QFETCH(QString, text);
    time_t result = 0;
    try {
        result = vtl::timestamp_conversion(text.toStdString());
    } catch (...) {
        QFAIL("threw instead of reporting failure");
    }
    QCOMPARE(result, time_t(-1));
}

void tst_misc::time_to_text()
{
    const time_t when = vtl::timestamp_conversion(std::string("2024-07-15"));
    // A date without a time gives 01:00 local time, here in summer.
    QCOMPARE(vtl::timestamp_conversion(when, "%Y-%m-%d %H:%M"), std::string("2024-07-15 01:00"));
    // 0 means now.
    const std::string year_now = vtl::timestamp_conversion(time_t(0), "%Y");
    QCOMPARE(year_now, std::to_string(QDate::currentDate().year()));
    // Longer than the 99 characters the buffer holds.
    QCOMPARE(vtl::timestamp_conversion(when, std::string(120, 'x')), std::string());
    // Exactly 99 characters still fit, so the limit is 99 output characters.
    QCOMPARE(vtl::timestamp_conversion(when, std::string(99, 'x')), std::string(99, 'x'));
}

void tst_misc::code_point_to_utf16_data()
{
    QTest::addColumn<uint>("code_point");
    QTest::addColumn<uint>("first");
    QTest::addColumn<uint>("second");
    // A BMP value comes back as itself with a zero second unit; a surrogate or a value above
    // 0x10FFFF gives two zeros.
    QTest::newRow("ASCII") << 0x41u << 0x41u << 0u;
    QTest::newRow("below the surrogates") << 0xD7FFu << 0xD7FFu << 0u;
    QTest::newRow("first surrogate") << 0xD800u << 0u << 0u;
    QTest::newRow("last surrogate") << 0xDFFFu << 0u << 0u;
    QTest::newRow("after the surrogates") << 0xE000u << 0xE000u << 0u;
    QTest::newRow("last of the BMP") << 0xFFFFu << 0xFFFFu << 0u;
    // Supplementary values split v − 0x10000 into its upper and lower 10 bits. For 0x1F600 this
    // gives 0xF600, then 0xD800 + (0xF600 >> 10) = 0xD83D and 0xDC00 + (0xF600 & 0x3FF) = 0xDE00.
    QTest::newRow("first supplementary") << 0x10000u << 0xD800u << 0xDC00u;
    QTest::newRow("emoji") << 0x1F600u << 0xD83Du << 0xDE00u;
    QTest::newRow("last code point") << 0x10FFFFu << 0xDBFFu << 0xDFFFu;
    QTest::newRow("beyond Unicode") << 0x110000u << 0u << 0u;
}

void tst_misc::code_point_to_utf16()
{
    QFETCH(uint, code_point);
    QFETCH(uint, first);
    QFETCH(uint, second);
    const auto units = vtl::unicode_character_to_utf16(code_point);
    QCOMPARE(units[0], first);
    QCOMPARE(units[1], second);
}

void tst_misc::code_point_to_utf8_data()
{
    QTest::addColumn<uint>("code_point");
    QTest::addColumn<byte_array>("bytes");
    // The result is always four bytes with zero padding; a value above 0x10FFFF gives all zeros,
    // the same as NUL.
    QTest::newRow("NUL") << 0u << byte_array("\0\0\0\0", 4);
    QTest::newRow("last one-byte") << 0x7Fu << byte_array("\x7F\0\0\0", 4);
    QTest::newRow("first two-byte") << 0x80u << byte_array("\xC2\x80\0\0", 4);
    QTest::newRow("last two-byte") << 0x7FFu << byte_array("\xDF\xBF\0\0", 4);
    // 0x20AC takes three bytes: 0xE0 | (v >> 12) = 0xE2, 0x80 | ((v >> 6) & 0x3F) = 0x82 and 0x80
    // | (v & 0x3F) = 0xAC.
    QTest::newRow("euro sign") << 0x20ACu << byte_array("\xE2\x82\xAC\0", 4);
    // Unlike the UTF-16 encoder, this one does not reject surrogate values.
    QTest::newRow("surrogate encoded like any value") << 0xD800u << byte_array("\xED\xA0\x80\0", 4);
    QTest::newRow("first four-byte") << 0x10000u << byte_array("\xF0\x90\x80\x80", 4);
    QTest::newRow("last code point") << 0x10FFFFu << byte_array("\xF4\x8F\xBF\xBF", 4);
    QTest::newRow("beyond Unicode") << 0x110000u << byte_array("\0\0\0\0", 4);
}

void tst_misc::code_point_to_utf8()
{
    QFETCH(uint, code_point);
    QFETCH(byte_array, bytes);
    const auto result = vtl::unicode_character_to_utf8(code_point);
    QCOMPARE(byte_array(reinterpret_cast<const char*>(result.data()), 4), bytes);
}

void tst_misc::utf8_decoding_data()
{
    QTest::addColumn<byte_array>("input");
    QTest::addColumn<int>("available");
    QTest::addColumn<uint>("value");
    QTest::addColumn<int>("advance");

    // Each row gives the decoded value and how far the cursor moves; every failure returns 0 and
    // leaves the cursor where it was.
    QTest::newRow("ASCII") << byte_array("A") << 1 << 0x41u << 1;
    QTest::newRow("two bytes") << byte_array("\xC3\xA9") << 2 << 0xE9u << 2;
    QTest::newRow("three bytes") << byte_array("\xE2\x82\xAC") << 3 << 0x20ACu << 3;
    QTest::newRow("four bytes") << byte_array("\xF0\x9F\x98\x80") << 4 << 0x1F600u << 4;
    QTest::newRow("last code point") << byte_array("\xF4\x8F\xBF\xBF") << 4 << 0x10FFFFu << 4;
    // Three bytes are available but only the first character is decoded, so the advance is 2.
    QTest::newRow("stops after one of two characters") << byte_array("\xC3\xA9Z") << 3 << 0xE9u << 2;
    QTest::newRow("nothing available") << byte_array("A") << 0 << 0u << 0;
    QTest::newRow("lone continuation byte") << byte_array("\x80") << 1 << 0u << 0;
    QTest::newRow("invalid lead byte") << byte_array("\xFF") << 1 << 0u << 0;
    QTest::newRow("two-byte lead, one available") << byte_array("\xC3\xA9") << 1 << 0u << 0;
    QTest::newRow("four-byte lead, three available") << byte_array("\xF0\x9F\x98\x80") << 3 << 0u << 0;
    QTest::newRow("ASCII where a continuation belongs") << byte_array("\xC3\x41") << 2 << 0u << 0;
    QTest::newRow("lead byte where a continuation belongs") << byte_array("\xE2\xC3\xA9") << 3 << 0u << 0;
    QTest::newRow("bad last continuation") << byte_array("\xF0\x9F\x98\xC0") << 4 << 0u << 0;
}

void tst_misc::utf8_decoding()
{
    QFETCH(byte_array, input);
    QFETCH(int, available);
    QFETCH(uint, value);
    QFETCH(int, advance);

    char* const start = input.data();
    char* cursor = start;
    // The cursor is moved through its reference parameter, which the advance check below reads
    // back.
    QCOMPARE(vtl::utf8_to_unicode_character(cursor, size_t(available)), value);
    QCOMPARE(int(cursor - start), advance);
}

void tst_misc::utf16_decoding_data()
{
    QTest::addColumn<wide_units>("input");
    QTest::addColumn<int>("available");
    QTest::addColumn<uint>("value");
    QTest::addColumn<int>("advance");

    QTest::newRow("ASCII") << wide_units{0x41} << 1 << 0x41u << 1;
    QTest::newRow("last unit before the surrogates") << wide_units{0xD7FF} << 1 << 0xD7FFu << 1;
    QTest::newRow("surrogate pair") << wide_units{0xD83D, 0xDE00} << 2 << 0x1F600u << 2;
    QTest::newRow("lowest pair") << wide_units{0xD800, 0xDC00} << 2 << 0x10000u << 2;
    QTest::newRow("highest pair") << wide_units{0xDBFF, 0xDFFF} << 2 << 0x10FFFFu << 2;
    // A lone low surrogate is returned and consumed as it is, while a high surrogate without a low
    // one after it fails with 0.
    QTest::newRow("lone low surrogate passes as it is") << wide_units{0xDC00} << 1 << 0xDC00u << 1;
    QTest::newRow("nothing available") << wide_units{0x41} << 0 << 0u << 0;
    QTest::newRow("high surrogate, one available") << wide_units{0xD83D, 0xDE00} << 1 << 0u << 0;
    QTest::newRow("high surrogate before ASCII") << wide_units{0xD83D, 0x41} << 2 << 0u << 0;
    QTest::newRow("two high surrogates") << wide_units{0xD83D, 0xD83D} << 2 << 0u << 0;
}

void tst_misc::utf16_decoding()
{
    QFETCH(wide_units, input);
    QFETCH(int, available);
    QFETCH(uint, value);
    QFETCH(int, advance);

    std::vector<wchar_t> units(input.begin(), input.end());
    wchar_t* const start = units.data();
    wchar_t* cursor = start;
    uint32_t result = 1;
    try {
        result = vtl::utf16_to_unicode_character(cursor, size_t(available));
    } catch (...) {
        QFAIL("threw instead of reporting failure");
    }
    QCOMPARE(result, value);
    QCOMPARE(int(cursor - start), advance);
}

// Encoding and decoding agree at the edges of every length class.
void tst_misc::utf8_round_trip()
{
    // Each value sits at an edge of the 1-, 2-, 3- or 4-byte range.
    for (uint32_t v : {0x0u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
        const auto bytes = vtl::unicode_character_to_utf8(v);
        char buffer[4];
        std::copy(bytes.begin(), bytes.end(), buffer);
        char* cursor = buffer;
        QCOMPARE(vtl::utf8_to_unicode_character(cursor, 4), v);
        // For 0 the value alone cannot tell success from failure, since failure also returns 0, so
        // the cursor must have moved.
        QVERIFY(cursor > buffer);
    }
}

void tst_misc::working_dir()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    const std::string result = vtl::current_working_dir();
    // The directory is restored before comparing, because a failing QCOMPARE returns at once. The
    // function is expected to give the canonical path, so a temporary path through symlinks still
    // matches.
    QVERIFY(QDir::setCurrent(previous));
    QCOMPARE(QString::fromStdString(result), QDir(dir.path()).canonicalPath());
}

void tst_misc::read_dir_tree()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString root = dir.path();
    QVERIFY(QDir(root).mkdir("sub"));
    QFile file(root + "/plain.txt");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QFile back(root + "/back\\slash");
    QVERIFY(back.open(QIODevice::WriteOnly));
    back.close();
    // A dangling link is listed as not a directory, and a link to a directory as one.
    QVERIFY(QFile::link(root + "/nowhere", root + "/dangling"));
    QVERIFY(QFile::link(root + "/sub", root + "/link_to_sub"));

    using entry = std::tuple<std::string, std::string, bool>;
    // With or without a trailing slash, entry paths join with exactly one '/'.
    for (const QString& given : {root, root + "/"}) {
        std::vector<entry> entries;
        for (const auto& e : vtl::read_dir(given.toStdString()))
            entries.emplace_back(e.name, e.path, e.is_directory);
        // Sorted because listing order is not fixed; tuples compare by name first.
        std::sort(entries.begin(), entries.end());
        const std::string r = root.toStdString();
        // "." and ".." are not expected among the entries.
        const std::vector<entry> expected = {
            {"back\\slash", r + "/back\\slash", false},
            {"dangling", r + "/dangling", false},
            {"link_to_sub", r + "/link_to_sub", true},
            {"plain.txt", r + "/plain.txt", false},
            {"sub", r + "/sub", true},
        };
        QCOMPARE(entries, expected);
    }
}

void tst_misc::read_dir_root()
{
    const auto entries = vtl::read_dir("/");
    QVERIFY(!entries.empty());
    const auto tmp = std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.name == "tmp"; });
    QVERIFY(tmp != entries.end());
    // Entries under the root join as "/tmp", not "//tmp".
    QCOMPARE(tmp->path, std::string("/tmp"));
    QVERIFY(tmp->is_directory);
}

void tst_misc::read_dir_missing()
{
    QTemporaryDir dir;
    // A missing path and a regular file both give an empty list.
    QVERIFY(vtl::read_dir((dir.path() + "/missing").toStdString()).empty());
    QFile file(dir.path() + "/file");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(vtl::read_dir(file.fileName().toStdString()).empty());
}

void tst_misc::snprintf_data()
{
    QTest::addColumn<quint64>("size");
    QTest::addColumn<QString>("expected");
    // The format gives "pi 3.14 seven 7", 15 characters. Size 15 keeps all of it and size 5 keeps
    // "pi 3.", so size counts output characters, not a terminating NUL.
    QTest::newRow("room to spare") << quint64(100) << "pi 3.14 seven 7";
    QTest::newRow("exact fit") << quint64(15) << "pi 3.14 seven 7";
    QTest::newRow("longer output cut at the size") << quint64(5) << "pi 3.";
    QTest::newRow("size 0") << quint64(0) << "";
    // The bound is a limit, not the size of a buffer to allocate.
    QTest::newRow("size of a terabyte") << (quint64(1) << 40) << "pi 3.14 seven 7";
    QTest::newRow("largest size") << quint64(SIZE_MAX) << "pi 3.14 seven 7";
}

void tst_misc::snprintf()
{
    QFETCH(quint64, size);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(vtl::snprintf(size_t(size), "pi %.2f %s %d", 3.14159, "seven", 7)), expected);
}

void tst_misc::snprintf_encoding_error()
{
    // A lone surrogate cannot be encoded in any locale, so the formatter fails.
    const wchar_t lone_surrogate[] = {wchar_t(0xD800), 0};
    // A formatter failure gives an empty string rather than the text written before the failing
    // conversion.
    QCOMPARE(vtl::snprintf(50, "before %ls", lone_surrogate), std::string());
}

void tst_misc::murmur3_data()
{
    QTest::addColumn<byte_array>("key");
    QTest::addColumn<uint>("seed");
    QTest::addColumn<uint>("hash");
    // Rows cover an empty key with several seeds, one full four-byte block, tails of one to three
    // bytes, and keys longer than one block.
    QTest::newRow("empty, seed 0") << byte_array() << 0u << 0u;
    QTest::newRow("empty, seed 1") << byte_array() << 1u << 0x514E28B7u;
    QTest::newRow("empty, seed all ones") << byte_array() << 0xFFFFFFFFu << 0x81F16F39u;
    QTest::newRow("four 0xFF") << byte_array("\xFF\xFF\xFF\xFF") << 0u << 0x76293B50u;
    QTest::newRow("one block") << byte_array("\x21\x43\x65\x87") << 0u << 0xF55B516Bu;
    QTest::newRow("one block, seeded") << byte_array("\x21\x43\x65\x87") << 0x5082EDEEu << 0x2362F9DEu;
    QTest::newRow("three tail bytes") << byte_array("\x21\x43\x65") << 0u << 0x7E4A8634u;
    QTest::newRow("two tail bytes") << byte_array("\x21\x43") << 0u << 0xA0F7B07Au;
    QTest::newRow("one tail byte") << byte_array("\x21") << 0u << 0x72661CF4u;
    QTest::newRow("four zero bytes") << byte_array("\0\0\0\0", 4) << 0u << 0x2362F9DEu;
    QTest::newRow("aaaa") << byte_array("aaaa") << 0x9747B28Cu << 0x5A97808Au;
    QTest::newRow("Hello, world!") << byte_array("Hello, world!") << 0x9747B28Cu << 0x24884CBAu;
    QTest::newRow("quick brown fox") << byte_array("The quick brown fox jumps over the lazy dog") << 0x9747B28Cu
                                     << 0x2FA826CDu;
}

void tst_misc::murmur3()
{
    QFETCH(byte_array, key);
    QFETCH(uint, seed);
    QFETCH(uint, hash);
    // The length is passed explicitly, so zero bytes inside a key are hashed.
    QCOMPARE(vtl::hash_murmur3_32(reinterpret_cast<const uint8_t*>(key.constData()), size_t(key.size()), seed), hash);
}

void tst_misc::sleep_double()
{
    QElapsedTimer timer;
    timer.start();
    vtl::sleep_double(0.9);
    vtl::sleep_double(-3.0);
    // Both 0.9 and -3.0 return almost at once, so values below one second, and negative values, do
    // not sleep.
    QVERIFY(timer.elapsed() < 500);
    timer.restart();
    vtl::sleep_double(1.5);
    QVERIFY(timer.elapsed() >= 1000);
    // 1.5 sleeps at least a second but under a second and a half, so only whole seconds are slept.
    QVERIFY(timer.elapsed() < 1500);
}

ORBALIN_TEST_GUILESS_MAIN(tst_misc)
#include "tst_misc.moc"
