/*
 * Checks the set of file extensions the metadata tool may write and its list of file-system tag
 * names. Membership is exact and case-sensitive. The set is ordered, so its size, its first and
 * last members and one pair of neighbours can be pinned.
 */
#include "vtl/exiftool_data.h"

#include "test_main.h"

#include <QtTest>

class tst_exiftool_data : public QObject
{
    Q_OBJECT

private slots:
    void writable_extensions_data();
    void writable_extensions();
    void writable_extensions_order();
};

void tst_exiftool_data::writable_extensions_data()
{
    QTest::addColumn<QByteArray>("extension");
    QTest::addColumn<bool>("member");
    QTest::newRow("lower-case jpg") << QByteArray("jpg") << true;
    QTest::newRow("upper-case JPG") << QByteArray("JPG") << false;
    QTest::newRow("tif") << QByteArray("tif") << true;
    QTest::newRow("tiff") << QByteArray("tiff") << true;
    QTest::newRow("first, 360") << QByteArray("360") << true;
    QTest::newRow("last, xmp") << QByteArray("xmp") << true;
    QTest::newRow("with dot") << QByteArray(".jpg") << false;
    QTest::newRow("webp, writable by the tool but not listed") << QByteArray("webp") << false;
    QTest::newRow("text file") << QByteArray("txt") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void tst_exiftool_data::writable_extensions()
{
    QFETCH(QByteArray, extension);
    QFETCH(bool, member);
    // The view is built from data and size, so the empty QByteArray row gives an empty key; a
    // count of 1 counts as a member.
    const std::string_view key(extension.constData(), size_t(extension.size()));
    QCOMPARE(vtl::exiftool_data::writable_file_extensions.count(key) == 1, member);
}

void tst_exiftool_data::writable_extensions_order()
{
    const auto& extensions = vtl::exiftool_data::writable_file_extensions;
    // The expected ends and the ps, ps2 neighbours hold only in byte order, where digits sort
    // before letters and a prefix sorts before its longer forms.
    QCOMPARE(extensions.size(), size_t(104));
    QCOMPARE(*extensions.begin(), std::string_view("360"));
    QCOMPARE(*extensions.rbegin(), std::string_view("xmp"));
    auto ps = extensions.find("ps");
    QVERIFY(ps != extensions.end());
    QCOMPARE(*std::next(ps), std::string_view("ps2"));
    QCOMPARE(vtl::exiftool_data::filesystem_tags,
             (std::vector<std::string_view>{"FileAccessDate", "FileCreateDate", "FileModifyDate"}));
}

ORBALIN_TEST_GUILESS_MAIN(tst_exiftool_data)
#include "tst_exiftool_data.moc"
