/*
 * Tests FeatureDetector::cpu_x86 by feeding its detect method a fake_processor: a table of CPUID
 * leaves and an XCR0 value, served through the two callbacks of a cpu_x86::source instead of the
 * host's instructions. Each case sets chosen register bits, runs detection and compares the
 * resulting flags or the report that print writes to std::cout, captured by swapping the stream's
 * buffer. The hardware_flags table pairs each flag member with its report label and drives both
 * row names and per-flag checks. Separate cases run detection on the host itself and check the
 * text produced for 128- and 256-bit SIMD values.
 */
#include "vtl/cpu_x86.h"

#include <QtTest>

#include "test_main.h"

#include <array>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>

using FeatureDetector::cpu_x86;
using flag_member = bool cpu_x86::*;
// Registering the pointer-to-member type lets QTest::addColumn and QFETCH carry flag members in
// data rows.
Q_DECLARE_METATYPE(flag_member)

namespace {

// Indices of a leaf's four register values; the fake copies them into the callback's out array in
// this order.
constexpr int32_t eax = 0, ebx = 1, ecx = 2, edx = 3;
// The casts are needed because leaf keys are int32_t and these extended leaf numbers lie above its
// maximum.
constexpr int32_t extended = int32_t(0x80000000);
constexpr int32_t extended_1 = int32_t(0x80000001);

// Raw CPUID leaves and an XGETBV value fed to the detector in place of the host's.
struct fake_processor
{
    // A leaf that is not listed reads as four zeros, so only the bits a case sets need to be
    // stored.
    std::map<int32_t, std::array<int32_t, 4>> leaves;
    uint64_t xcr0 = 0;
    int xgetbv_calls = 0;

    fake_processor(const char* vendor, int32_t highest_standard, uint32_t highest_extended)
    {
        // Leaf 0 reports the highest standard leaf in eax and the 12-byte vendor name split over
        // ebx, edx and ecx in that order, so vendor must point to at least 12 readable bytes; the
        // first extended leaf reports the highest extended leaf.
        auto& leaf0 = leaves[0];
        leaf0[eax] = highest_standard;
        std::memcpy(&leaf0[ebx], vendor + 0, 4);
        std::memcpy(&leaf0[edx], vendor + 4, 4);
        std::memcpy(&leaf0[ecx], vendor + 8, 4);
        leaves[extended][eax] = int32_t(highest_extended);
    }

    // Sets one bit of one register in one leaf, creating the leaf as zeros when absent; for
    // example set_bit(1, ecx, 28) ORs 0x10000000 into leaf 1's ecx.
    void set_bit(int32_t leaf, int reg, int bit) { leaves[leaf][size_t(reg)] |= int32_t(uint32_t(1) << bit); }

    cpu_x86::source source()
    {
        // Both lambdas capture this, so the processor must outlive every use of the returned
        // source; detected uses it only within one call.
        return {[this](int32_t out[4], int32_t leaf) {
                    const auto found = leaves.find(leaf);
                    for (int i = 0; i < 4; ++i)
                        out[i] = found == leaves.end() ? 0 : found->second[size_t(i)];
                },
                [this](unsigned int) {
                    // Counting calls lets os_avx check that detection never runs XGETBV in rows
                    // that forbid it.
                    ++xgetbv_calls;
                    return xcr0;
                }};
    }
};

cpu_x86 detected(fake_processor& processor)
{
    cpu_x86 features;
    features.detect(processor.source());
    return features;
}

QStringList report_of(const cpu_x86& features)
{
    std::ostringstream captured;
    // std::cout's buffer is swapped for the string stream's so print's output lands there, and the
    // previous buffer is restored before the text is split.
    auto* previous = std::cout.rdbuf(captured.rdbuf());
    features.print();
    std::cout.rdbuf(previous);
    // Splitting on '\n' leaves an empty last element after the final newline, and the 53-element
    // counts include it.
    return QString::fromStdString(captured.str()).split('\n');
}

// Labels follow the report's spelling; they name the data rows and the lines report_lines expects
// exactly once each.
const std::vector<std::pair<flag_member, const char*>> hardware_flags = {
    {&cpu_x86::HW_MMX, "MMX"},
    {&cpu_x86::HW_x64, "x64"},
    {&cpu_x86::HW_ABM, "ABM"},
    {&cpu_x86::HW_RDRAND, "RDRAND"},
    {&cpu_x86::HW_BMI1, "BMI1"},
    {&cpu_x86::HW_BMI2, "BMI2"},
    {&cpu_x86::HW_ADX, "ADX"},
    {&cpu_x86::HW_PREFETCHWT1, "PREFETCHWT1"},
    {&cpu_x86::HW_MPX, "MPX"},
    {&cpu_x86::HW_SSE, "SSE"},
    {&cpu_x86::HW_SSE2, "SSE2"},
    {&cpu_x86::HW_SSE3, "SSE3"},
    {&cpu_x86::HW_SSSE3, "SSSE3"},
    {&cpu_x86::HW_SSE41, "SSE4.1"},
    {&cpu_x86::HW_SSE42, "SSE4.2"},
    {&cpu_x86::HW_SSE4a, "SSE4a"},
    {&cpu_x86::HW_AES, "AES-NI"},
    {&cpu_x86::HW_SHA, "SHA"},
    {&cpu_x86::HW_AVX, "AVX"},
    {&cpu_x86::HW_XOP, "XOP"},
    {&cpu_x86::HW_FMA3, "FMA3"},
    {&cpu_x86::HW_FMA4, "FMA4"},
    {&cpu_x86::HW_AVX2, "AVX2"},
    {&cpu_x86::HW_AVX512_F, "AVX512-F"},
    {&cpu_x86::HW_AVX512_PF, "AVX512-PF"},
    {&cpu_x86::HW_AVX512_ER, "AVX512-ER"},
    {&cpu_x86::HW_AVX512_CD, "AVX512-CD"},
    {&cpu_x86::HW_AVX512_VL, "AVX512-VL"},
    {&cpu_x86::HW_AVX512_BW, "AVX512-BW"},
    {&cpu_x86::HW_AVX512_DQ, "AVX512-DQ"},
    {&cpu_x86::HW_AVX512_IFMA, "AVX512-IFMA"},
    {&cpu_x86::HW_AVX512_VBMI, "AVX512-VBMI"},
};

// The target attribute lets this one function use AVX intrinsics whatever flags the file is
// compiled with; simd_text calls it only after checking that the processor supports AVX.
__attribute__((target("avx"))) std::string stringify_counting_lanes()
{
    return FeatureDetector::stringify_m256i("lanes", _mm256_setr_epi32(1, 2, 3, 4, 5, 6, 7, -1));
}

} // namespace

class tst_cpu_x86 : public QObject
{
    Q_OBJECT

private slots:
    void one_bit_sets_one_flag_data();
    void one_bit_sets_one_flag();
    void leaves_beyond_the_highest_are_not_read();
    void vendor_data();
    void vendor();
    void os_avx_data();
    void os_avx();
    void report_lines();
    void host_report();
    void simd_text();
};

void tst_cpu_x86::one_bit_sets_one_flag_data()
{
    QTest::addColumn<int>("leaf");
    QTest::addColumn<int>("reg");
    QTest::addColumn<int>("bit");
    QTest::addColumn<flag_member>("flag");

    const struct
    {
        int32_t leaf;
        int reg, bit;
        flag_member flag;
    } rows[] = {
        {1, edx, 23, &cpu_x86::HW_MMX},         {extended_1, edx, 29, &cpu_x86::HW_x64},
        {extended_1, ecx, 5, &cpu_x86::HW_ABM}, {1, ecx, 30, &cpu_x86::HW_RDRAND},
        {7, ebx, 3, &cpu_x86::HW_BMI1},         {7, ebx, 8, &cpu_x86::HW_BMI2},
        {7, ebx, 19, &cpu_x86::HW_ADX},         {7, ecx, 0, &cpu_x86::HW_PREFETCHWT1},
        {7, ebx, 14, &cpu_x86::HW_MPX},         {1, edx, 25, &cpu_x86::HW_SSE},
        {1, edx, 26, &cpu_x86::HW_SSE2},        {1, ecx, 0, &cpu_x86::HW_SSE3},
        {1, ecx, 9, &cpu_x86::HW_SSSE3},        {1, ecx, 19, &cpu_x86::HW_SSE41},
        {1, ecx, 20, &cpu_x86::HW_SSE42},       {extended_1, ecx, 6, &cpu_x86::HW_SSE4a},
        {1, ecx, 25, &cpu_x86::HW_AES},         {7, ebx, 29, &cpu_x86::HW_SHA},
        {1, ecx, 28, &cpu_x86::HW_AVX},         {extended_1, ecx, 11, &cpu_x86::HW_XOP},
        {1, ecx, 12, &cpu_x86::HW_FMA3},        {extended_1, ecx, 16, &cpu_x86::HW_FMA4},
        {7, ebx, 5, &cpu_x86::HW_AVX2},         {7, ebx, 16, &cpu_x86::HW_AVX512_F},
        {7, ebx, 26, &cpu_x86::HW_AVX512_PF},   {7, ebx, 27, &cpu_x86::HW_AVX512_ER},
        {7, ebx, 28, &cpu_x86::HW_AVX512_CD},   {7, ebx, 31, &cpu_x86::HW_AVX512_VL},
        {7, ebx, 30, &cpu_x86::HW_AVX512_BW},   {7, ebx, 17, &cpu_x86::HW_AVX512_DQ},
        {7, ebx, 21, &cpu_x86::HW_AVX512_IFMA}, {7, ecx, 1, &cpu_x86::HW_AVX512_VBMI},
    };
    // Each row is named after the flag's label from hardware_flags, found by comparing member
    // pointers.
    for (const auto& row : rows) {
        const auto name = std::find_if(hardware_flags.begin(), hardware_flags.end(), [&](const auto& f) {
                              return f.first == row.flag;
                          })->second;
        QTest::newRow(name) << int(row.leaf) << row.reg << row.bit << row.flag;
    }
}

// Each table bit sets its own flag and no other hardware flag.
void tst_cpu_x86::one_bit_sets_one_flag()
{
    QFETCH(int, leaf);
    QFETCH(int, reg);
    QFETCH(int, bit);
    QFETCH(flag_member, flag);

    // Highest standard leaf 7 and highest extended leaf 0x80000001 let detection read leaves 1, 7
    // and the first extended leaf, the three the table uses.
    fake_processor processor("GenuineIntel", 7, 0x80000001u);
    processor.set_bit(leaf, reg, bit);
    const cpu_x86 features = detected(processor);
    // Every hardware flag is compared, so a bit that also set another flag fails the row; QVERIFY2
    // names the flag that differs.
    for (const auto& [member, name] : hardware_flags)
        QVERIFY2(features.*member == (member == flag), name);
}

void tst_cpu_x86::leaves_beyond_the_highest_are_not_read()
{
    // Highest standard leaf 1 and extended 0x80000000 put leaf 7 and the first extended leaf out
    // of range; both are filled with all ones, which per the table would set AVX2, AVX512-VBMI,
    // x64 and FMA4 if they were read.
    fake_processor processor("GenuineIntel", 1, 0x80000000u);
    processor.leaves[7] = {-1, -1, -1, -1};
    processor.leaves[extended_1] = {-1, -1, -1, -1};
    processor.set_bit(1, edx, 26);
    const cpu_x86 features = detected(processor);
    QVERIFY(features.HW_SSE2);
    QVERIFY(!features.HW_AVX2);
    QVERIFY(!features.HW_AVX512_VBMI);
    QVERIFY(!features.HW_x64);
    QVERIFY(!features.HW_FMA4);

    // Without leaf 7 the report still has every line.
    const QStringList lines = report_of(features);
    QCOMPARE(lines.count(), 53);
    QVERIFY(lines.contains("    AVX2        = No"));
    QVERIFY(lines.contains("    SSE2        = Yes"));
}

void tst_cpu_x86::vendor_data()
{
    QTest::addColumn<QByteArray>("vendor");
    QTest::addColumn<bool>("intel");
    QTest::addColumn<bool>("amd");
    QTest::newRow("Intel") << QByteArray("GenuineIntel") << true << false;
    QTest::newRow("AMD") << QByteArray("AuthenticAMD") << false << true;
    // Only the exact strings count: another vendor and Intel's name in lower case set neither
    // flag.
    QTest::newRow("other") << QByteArray("HygonGenuine") << false << false;
    QTest::newRow("Intel in lower case") << QByteArray("genuineintel") << false << false;
}

void tst_cpu_x86::vendor()
{
    QFETCH(QByteArray, vendor);
    QFETCH(bool, intel);
    QFETCH(bool, amd);
    // The constructor copies 12 bytes from the array, and every row's vendor string is 12
    // characters long.
    fake_processor processor(vendor.constData(), 1, 0x80000000u);
    const cpu_x86 features = detected(processor);
    QCOMPARE(features.Vendor_Intel, intel);
    QCOMPARE(features.Vendor_AMD, amd);
}

void tst_cpu_x86::os_avx_data()
{
    QTest::addColumn<bool>("osxsave");
    QTest::addColumn<bool>("avx");
    QTest::addColumn<quint64>("xcr0");
    QTest::addColumn<bool>("os_avx");
    QTest::addColumn<bool>("os_avx512");
    QTest::addColumn<bool>("xgetbv_allowed");

    // Columns are the OSXSAVE bit, the AVX bit, the XCR0 value, the expected OS_AVX and OS_AVX512,
    // and whether XGETBV may run. 0xE3 differs from 0xE7, and 0x3 from 0x7, only in bit 2;
    // clearing that bit turns both OS flags off.
    QTest::newRow("AVX and AVX-512 state enabled") << true << true << quint64(0xE7) << true << true << true;
    QTest::newRow("AVX state only") << true << true << quint64(0x7) << true << false << true;
    QTest::newRow("AVX state not enabled") << true << true << quint64(0x3) << false << false << true;
    QTest::newRow("AVX-512 state without AVX state") << true << true << quint64(0xE3) << false << false << true;
    // Without OSXSAVE the XCR0 value is never read, so even 0xE7 yields no OS support.
    QTest::newRow("no OSXSAVE: XGETBV must not run") << false << true << quint64(0xE7) << false << false << false;
    // With the AVX bit clear the test also expects no XGETBV call and no OS flags, even though
    // OSXSAVE is set.
    QTest::newRow("no AVX") << true << false << quint64(0xE7) << false << false << false;
}

void tst_cpu_x86::os_avx()
{
    QFETCH(bool, osxsave);
    QFETCH(bool, avx);
    QFETCH(quint64, xcr0);
    QFETCH(bool, os_avx);
    QFETCH(bool, os_avx512);
    QFETCH(bool, xgetbv_allowed);

    fake_processor processor("GenuineIntel", 7, 0x80000001u);
    // Leaf 1 ecx bits 27 and 28 are the OSXSAVE and AVX bits as the columns pair them; leaf 7 ebx
    // bit 16 is AVX512-F from the table above, set in every row.
    if (osxsave)
        processor.set_bit(1, ecx, 27);
    if (avx)
        processor.set_bit(1, ecx, 28);
    processor.set_bit(7, ebx, 16);
    processor.xcr0 = xcr0;
    const cpu_x86 features = detected(processor);
    QCOMPARE(features.OS_AVX, os_avx);
    QCOMPARE(features.OS_AVX512, os_avx512);
    // Calls are counted only in rows that forbid XGETBV; in the other rows a call is allowed but
    // not required.
    if (!xgetbv_allowed)
        QCOMPARE(processor.xgetbv_calls, 0);

    const QStringList lines = report_of(features);
    // The summary calls AVX safe only when both the hardware bit and OS_AVX are set, while the
    // AVX-512 line follows OS_AVX512 alone.
    QVERIFY(lines.contains(QString("    Safe to use AVX:     ") + (avx && os_avx ? "Yes" : "No")));
    QVERIFY(lines.contains(QString("    Safe to use AVX512:  ") + (os_avx512 ? "Yes" : "No")));
}

void tst_cpu_x86::report_lines()
{
    fake_processor processor("AuthenticAMD", 7, 0x80000001u);
    processor.set_bit(1, edx, 23);
    const QStringList lines = report_of(detected(processor));
    // The AMD vendor and the MMX bit give known Yes values in the first section and the first
    // hardware line; element 7, between the sections, is skipped.
    QCOMPARE(lines.mid(0, 7), QStringList({"CPU Vendor:", "    AMD         = Yes", "    Intel       = No", "",
                                           "OS Features:", "    OS AVX      = No", "    OS AVX512   = No"}));
    QCOMPARE(lines.mid(8, 2), QStringList({"Hardware Features:", "    MMX         = Yes"}));
    // From element 48 on the report ends with the summary, a blank line and the empty element left
    // by the final newline.
    QCOMPARE(lines.mid(48),
             QStringList({"Summary:", "    Safe to use AVX:     No", "    Safe to use AVX512:  No", "", ""}));
    for (const auto& [member, name] : hardware_flags) {
        // A field width of -12 left-aligns the label in 12 characters, giving "    MMX         = "
        // with nine spaces after MMX; the anchored pattern then requires exactly one line with
        // that label followed by Yes or No.
        const QString label = QString("    %1").arg(name, -12) + "= ";
        QVERIFY2(lines.filter(QRegularExpression("^" + QRegularExpression::escape(label) + "(Yes|No)$")).count() == 1,
                 name);
    }
}

void tst_cpu_x86::host_report()
{
    // The host detection runs CPUID and, when the system allows it, XGETBV on this machine.
    std::ostringstream captured;
    auto* previous = std::cout.rdbuf(captured.rdbuf());
    cpu_x86::print_host();
    std::cout.rdbuf(previous);
    const QStringList lines = QString::fromStdString(captured.str()).split('\n');
    QCOMPARE(lines.count(), 53);
    QVERIFY(lines.contains("    SSE2        = Yes"));
    QVERIFY(lines.contains("    x64         = Yes"));
    // The vendor string is the 12 bytes from leaf 0, whoever the vendor is.
    QCOMPARE(cpu_x86::get_vendor_string().size(), size_t(12));
    QVERIFY(cpu_x86::detect_OS_x64());
    // A default-constructed cpu_x86 is expected to report the same OS AVX support as the static
    // check on the host.
    QCOMPARE(cpu_x86().OS_AVX, cpu_x86::detect_OS_AVX());
}

void tst_cpu_x86::simd_text()
{
    // Each 32-bit lane is shown as its bytes in memory order and then as an unsigned decimal:
    // 0x0A0B0C0D prints as 0x0D0C0B0A and 168496141, and -1 as 4294967295.
    QCOMPARE(FeatureDetector::stringify_m128i(_mm_setr_epi32(1, 0, 0, 0)),
             std::string("0x01000000,0x00000000,0x00000000,0x00000000 1,0,0,0"));
    QCOMPARE(FeatureDetector::stringify_m128i("v", _mm_setr_epi32(0x0A0B0C0D, 255, -1, 7)),
             std::string("v: 0x0D0C0B0A,0xFF000000,0xFFFFFFFF,0x07000000 168496141,255,4294967295,7"));
    // The skip keeps stringify_counting_lanes, which executes AVX instructions, off processors
    // without AVX.
    if (!__builtin_cpu_supports("avx"))
        QSKIP("no AVX on this processor");
    QCOMPARE(stringify_counting_lanes(),
             std::string("lanes: 0x01000000,0x02000000,0x03000000,0x04000000,0x05000000,0x06000000,0x07000000,"
                         "0xFFFFFFFF 1,2,3,4,5,6,7,4294967295"));
}

ORBALIN_TEST_GUILESS_MAIN(tst_cpu_x86)
#include "tst_cpu_x86.moc"
