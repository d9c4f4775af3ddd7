/*
 * Tests vtl::copy_streambuf, a stream buffer that installs itself on a std::ostream, passes what
 * is written both to the stream's previous buffer and into a shared vtl::capture_buffer, and hands
 * the buffer back on detach or destruction. Written bytes are held until a flush or until
 * chunk_size of them have collected, then forwarded to both sides. The capture_buffer keeps text
 * until take, which the caller must run with its mutex locked, returns it and empties it; an
 * optional byte limit makes it drop its oldest text. A last case checks the operator<< for QString
 * from qstring_ostream.h.
 */
#include "vtl/copy_streambuf.h"
#include "vtl/qstring_ostream.h"

#include <QtTest>

#include "test_main.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <thread>

// The tee hooked onto a private stream: the console stand-in is a string stream, so nothing here is process-wide.
class tst_copy_streambuf : public QObject
{
    Q_OBJECT

private slots:
    void forwards_at_flush_or_full_chunk();
    void forwards_every_byte();
    void destructor_forwards_and_restores();
    void detached_tee_passes_through();
    void threads_lose_nothing();
    void capture_limit_drops_oldest_lines_data();
    void capture_limit_drops_oldest_lines();
    void qstring_output_data();
    void qstring_output();
};

namespace {

// Locks the capture's mutex around take, which expects the caller to hold it; when dropped is
// given, take stores there the count of bytes the limit discarded since the previous take.
std::string take(vtl::capture_buffer& capture, std::size_t* dropped = nullptr)
{
    std::lock_guard<std::mutex> lock(capture.mutex);
    return capture.take(dropped);
}

} // namespace

void tst_copy_streambuf::forwards_at_flush_or_full_chunk()
{
    std::ostringstream console;
    vtl::capture_buffer capture;
    vtl::copy_streambuf tee(console, capture);

    // chunk_size - 1 bytes stay buffered; the next 'b' makes chunk_size bytes, which are forwarded
    // at once, while 'c' waits for the flush.
    const std::string almost(vtl::copy_streambuf<char>::chunk_size - 1, 'a');
    console << almost;
    // console.str() reads the ostringstream's own string buffer, which the tee writes into, so it
    // shows only what has been forwarded.
    QCOMPARE(console.str(), std::string());
    QCOMPARE(take(capture), std::string());

    console << 'b' << 'c';
    QCOMPARE(console.str(), almost + 'b');
    QCOMPARE(take(capture), almost + 'b');

    console << std::flush;
    QCOMPARE(console.str(), almost + "bc");
    // take empties the capture, so after the flush only the newly forwarded "c" comes back.
    QCOMPARE(take(capture), std::string("c"));

    console << "line" << std::endl;
    QCOMPARE(take(capture), std::string("line\n"));
}

void tst_copy_streambuf::forwards_every_byte()
{
    std::ostringstream console;
    vtl::capture_buffer capture;
    vtl::copy_streambuf tee(console, capture);

    // The length argument keeps the embedded NUL, where a C string would end; these 13 bytes and
    // the lone NUL from put pass through unchanged.
    const std::string text("before\0after\n", 13);
    console << text << std::flush;
    console.put('\0');
    console << "end" << std::flush;
    QCOMPARE(take(capture), text + std::string("\0end", 4));
    QCOMPARE(console.str(), text + std::string("\0end", 4));
}

void tst_copy_streambuf::destructor_forwards_and_restores()
{
    std::ostringstream console;
    // The cast reaches std::ios::rdbuf, the buffer the stream writes through; ostringstream's own
    // rdbuf always returns its string buffer and would not show the swap.
    std::streambuf* original = static_cast<std::ostream&>(console).rdbuf();
    vtl::capture_buffer capture;
    {
        vtl::copy_streambuf tee(console, capture);
        QCOMPARE(static_cast<std::ostream&>(console).rdbuf(), static_cast<std::streambuf*>(&tee));
        console << "pending";
    }
    QCOMPARE(static_cast<std::ostream&>(console).rdbuf(), original);
    QCOMPARE(console.str(), std::string("pending"));
    QCOMPARE(take(capture), std::string("pending"));
}

// A writer that got hold of the tee before it was detached writes on through it after the capture is gone.
void tst_copy_streambuf::detached_tee_passes_through()
{
    std::ostringstream console;
    std::streambuf* original = static_cast<std::ostream&>(console).rdbuf();
    auto capture = std::make_unique<vtl::capture_buffer>();
    vtl::copy_streambuf tee(console, *capture);
    // held is the tee itself, kept as a plain streambuf pointer so it can be written after the
    // stream stops using it.
    std::streambuf* held = static_cast<std::ostream&>(console).rdbuf();
    console << "pending";

    // detach forwards the pending bytes into the capture and restores the stream's buffer, so the
    // capture can be destroyed afterwards.
    tee.detach();
    QCOMPARE(static_cast<std::ostream&>(console).rdbuf(), original);
    QCOMPARE(take(*capture), std::string("pending"));
    capture.reset();

    // A writer that reached the tee before it was detached, as std::endl does: its line break, and the flush that
    // follows it, go through the stream's own buffer now, never through the tee.
    held->sputn(" late", 5);
    held->sputc('\n');
    console << "direct";
    // The bytes written through held reach the console before "direct", with no flush of the tee
    // in between, so the detached tee passes them straight on.
    QCOMPARE(console.str(), std::string("pending late\ndirect"));
}

// Each writer puts whole lines in one insertion, as the message handler does; a taker empties the capture meanwhile.
void tst_copy_streambuf::threads_lose_nothing()
{
    std::ostringstream console;
    std::ostringstream out_console;
    vtl::capture_buffer capture;
    vtl::copy_streambuf tee(console, capture);
    // Two tees on two streams feed the same capture, so its mutex is shared by all four writers
    // and the taker below.
    vtl::copy_streambuf out_tee(out_console, capture);

    constexpr int writers = 4;
    constexpr int lines = 3000;
    std::atomic<int> running{writers};
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w)
        threads.emplace_back([&, w] {
            // Even-numbered writers use console and odd-numbered ones out_console, two per stream.
            std::ostream& stream = w % 2 ? out_console : console;
            for (int i = 0; i < lines; ++i) {
                // Each line is built first and inserted whole, and a flush follows every seventh
                // line, so forwarding happens both at flushes and at full chunks.
                stream << "writer " + std::to_string(w) + " line " + std::to_string(i) + " ....................\n";
                if (i % 7 == 0)
                    stream << std::flush;
            }
            stream << std::flush;
            --running;
        });
    std::string captured;
    // The main thread keeps taking while writers run, so takes race with forwarding; the final
    // take after the joins collects whatever remains.
    while (running > 0)
        captured += take(capture);
    for (auto& thread : threads)
        thread.join();
    captured += take(capture);

    const auto check = [&](const std::string& text, int first_writer, int step) {
        std::vector<std::string> got;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            got.push_back(line);
        std::vector<std::string> expected;
        for (int w = first_writer; w < writers; w += step)
            for (int i = 0; i < lines; ++i)
                expected.push_back("writer " + std::to_string(w) + " line " + std::to_string(i) +
                                   " ....................");
        // Sorting makes interleaving order irrelevant, while equality still requires every line
        // intact, present once and nothing extra: 4 × 3000 = 12000 lines in the capture, and the
        // 6000 of its two writers on each console.
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        return got == expected;
    };
    QVERIFY(check(captured, 0, 1));
    QVERIFY(check(console.str(), 0, 2));
    QVERIFY(check(out_console.str(), 1, 2));
}

void tst_copy_streambuf::capture_limit_drops_oldest_lines_data()
{
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QByteArray>("kept");

    QTest::newRow("within the limit") << QByteArray("one\ntwo\n") << 8 << QByteArray("one\ntwo\n");
    // The 19 bytes exceed the limit of 12 and only "four\n" is kept, so 19 - 5 = 14 bytes are
    // reported dropped, and the cut falls at a line end.
    QTest::newRow("whole lines dropped") << QByteArray("one\ntwo\nthree\nfour\n") << 12 << QByteArray("four\n");
    // Ten bytes with no newline and a limit of 8: "a" and the first two-byte sequence go, and the
    // kept five bytes begin on the lead byte 0xC3 rather than on a continuation byte.
    QTest::newRow("no line end: cut outside a UTF-8 sequence")
        << QByteArray("a\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4z") << 8 << QByteArray("\xc3\xa4\xc3\xa4z");
}

void tst_copy_streambuf::capture_limit_drops_oldest_lines()
{
    QFETCH(QByteArray, written);
    QFETCH(int, limit);
    QFETCH(QByteArray, kept);
    vtl::capture_buffer capture{std::size_t(limit)};
    std::size_t dropped = 0;
    {
        std::lock_guard<std::mutex> lock(capture.mutex);
        capture.append(written.constData(), std::size_t(written.size()));
        QCOMPARE(QByteArray::fromStdString(capture.take(&dropped)), kept);
    }
    // dropped counts the bytes removed by the limit, which is the written size minus the kept
    // size.
    QCOMPARE(int(dropped), written.size() - kept.size());
    // A second take returns nothing and reports zero dropped, so the count covers only the span
    // since the last take.
    QCOMPARE(take(capture, &dropped), std::string());
    QCOMPARE(dropped, std::size_t(0));
}

void tst_copy_streambuf::qstring_output_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("non-ASCII") << QStringLiteral("Grüße 東京") << QByteArray("Grüße 東京");
    QTest::newRow("embedded NUL") << QString::fromUtf8("a\0b", 3) << QByteArray("a\0b", 3);
}

void tst_copy_streambuf::qstring_output()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    std::ostringstream out;
    // Uses the QString overload of operator<< from qstring_ostream.h; the trailing '|' shows that
    // exactly the text's UTF-8 bytes are written, with no terminator and nothing at all for an
    // empty string.
    out << text << '|';
    QCOMPARE(QByteArray::fromStdString(out.str()), bytes + '|');
}

ORBALIN_TEST_GUILESS_MAIN(tst_copy_streambuf)
#include "tst_copy_streambuf.moc"
