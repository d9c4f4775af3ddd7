/*
 * Tests the split helper and the vtl::qt::stylesheet type. split cuts a string at a separator and
 * either returns owned pieces, capped by a split limit, or hands each piece to a callback as a
 * non-owning view into the text. The stylesheet parses name:value declarations separated by ';'
 * into blocks keyed by selector, with the unnamed block under the empty key. It writes them back
 * with to_string, and apply sets the result on a widget.
 */
#include "vtl/stylesheet.h"

#include "test_main.h"

#include <QLabel>
#include <QTest>

using pieces = std::vector<std::string>;
// Registers the vector of pieces with the meta-type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(pieces)

class tst_stylesheet : public QObject
{
    Q_OBJECT

private slots:
    void split_pieces_data();
    void split_pieces();
    void split_callback_hands_out_views();
    void parse_and_write_data();
    void parse_and_write();
    void selector_blocks_are_written_with_braces();
    void apply_sets_the_widget_sheet();
};

void tst_stylesheet::split_pieces_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<char>("separator");
    QTest::addColumn<int>("max_splits");
    QTest::addColumn<pieces>("expected");

    QTest::newRow("plain") << "a;b;c" << ';' << 0 << pieces{"a", "b", "c"};
    QTest::newRow("empty piece between separators") << "a;;b" << ';' << 0 << pieces{"a", "", "b"};
    // The list form yields one more piece than there are separators, so a trailing or lone
    // separator gives empty strings instead of being dropped.
    QTest::newRow("trailing separator gives an empty last piece") << "a;" << ';' << 0 << pieces{"a", ""};
    QTest::newRow("separator only") << ";" << ';' << 0 << pieces{"", ""};
    QTest::newRow("empty text gives one empty piece") << "" << ';' << 0 << pieces{""};
    QTest::newRow("no separator") << "abc" << ';' << 0 << pieces{"abc"};
    QTest::newRow("white space is kept") << " a ; b " << ';' << 0 << pieces{" a ", " b "};
    // max_splits counts cuts made from the left, and 0 means no limit. After the limit is reached,
    // the rest of the text stays whole, separators included.
    QTest::newRow("one split keeps later separators")
        << "url(:/img/a.png)" << ':' << 1 << pieces{"url(", "/img/a.png)"};
    QTest::newRow("two splits") << "a:b:c:d" << ':' << 2 << pieces{"a", "b", "c:d"};
    QTest::newRow("limit above the separator count") << "a:b" << ':' << 5 << pieces{"a", "b"};
}

void tst_stylesheet::split_pieces()
{
    QFETCH(QString, text);
    QFETCH(char, separator);
    QFETCH(int, max_splits);
    QFETCH(pieces, expected);

    QCOMPARE(vtl::split(text.toStdString(), separator, max_splits), expected);
}

void tst_stylesheet::split_callback_hands_out_views()
{
    int calls = 0;
    // Unlike the list form, which returns one empty piece, the callback form makes no call for
    // empty text.
    vtl::split("", ';', [&calls](vtl::array<char>&) { ++calls; });
    QCOMPARE(calls, 0);

    const std::string text = "ab;c";
    std::vector<std::pair<const char*, int>> seen;
    vtl::split(text, ';', [&seen](vtl::array<char>& piece) {
        // Each piece points into text itself, so it is valid only while text lives; the pointers
        // and sizes are checked against text.data().
        QVERIFY(!piece.owned);
        seen.emplace_back(piece.data, piece.size);
    });
    QCOMPARE(seen.size(), size_t(2));
    QCOMPARE(seen[0].first, text.data());
    QCOMPARE(seen[0].second, 2);
    QCOMPARE(seen[1].first, text.data() + 3);
    QCOMPARE(seen[1].second, 1);
}

void tst_stylesheet::parse_and_write_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");

    QTest::newRow("declarations come out sorted by name") << "b:1;a:2"
                                                          << "a:2;b:1;";
    QTest::newRow("later declaration of a name wins") << "color:red;color:blue"
                                                      << "color:blue;";
    // Names are not trimmed, so " color" and "color" are different names, and the blank sorts the
    // first one ahead.
    QTest::newRow("a blank before a name makes another name") << "color:red; color:blue"
                                                              << " color:blue;color:red;";
    QTest::newRow("value keeps its colons") << "background-image:url(:/images/a.png)"
                                            << "background-image:url(:/images/a.png);";
    QTest::newRow("pieces without both sides are dropped") << ":x;y:;z;;"
                                                           << "";
    QTest::newRow("empty text") << ""
                                << "";
    // Joining without a ';' makes one declaration whose value is "redborder:0", since only the
    // first colon splits name from value.
    QTest::newRow("text without final separator runs into the next")
        << "color:red" + QString("border:0") << "color:redborder:0;";
}

void tst_stylesheet::parse_and_write()
{
    QFETCH(QString, text);
    QFETCH(QString, written);

    const vtl::qt::stylesheet sheet(text);
    // The unnamed block exists even when nothing was parsed into it, as in the empty-text row.
    QCOMPARE(sheet.blocks.count(""), size_t(1));
    QCOMPARE(QString::fromStdString(sheet.to_string()), written);
}

void tst_stylesheet::selector_blocks_are_written_with_braces()
{
    vtl::qt::stylesheet sheet(QStringLiteral("color:red"));
    sheet.blocks["QToolTip"]["border"] = "none";
    // Touching a selector with operator[] creates an empty block, which to_string leaves out
    // entirely.
    sheet.blocks["QLabel"];
    QCOMPARE(QString::fromStdString(sheet.to_string()), QStringLiteral("color:red;QToolTip{border:none;}\n"));
}

void tst_stylesheet::apply_sets_the_widget_sheet()
{
    QLabel label;
    vtl::qt::stylesheet(QString::fromUtf8("font-family:Grüße;color:red")).apply(&label);
    QCOMPARE(label.styleSheet(), QString::fromUtf8("color:red;font-family:Grüße;"));
}

ORBALIN_TEST_MAIN(tst_stylesheet)
#include "tst_stylesheet.moc"
