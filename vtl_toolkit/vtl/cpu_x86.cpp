/*
 * Reads processor feature flags through CPUID and XGETBV and fills the boolean members of cpu_x86.
 * Detection goes through a source, a pair of callbacks, so detect can run against the host (host()
 * binds the static cpuid and the free xgetbv) or against values a caller supplies, while the
 * static detect_OS_AVX, detect_OS_AVX512 and get_vendor_string always ask the host. print writes
 * the flags as Yes/No lines to std::cout, and the stringify helpers render 128- and 256-bit
 * integer registers as 32-bit lanes, first in hex, then in decimal.
 */
#include "vtl/cpu_x86.h"

#include <cpuid.h>

#include <cstdio>
#include <cstring>
#include <iostream>

namespace FeatureDetector {

namespace {

bool bit(int32_t value, int index)
{
    // Shifting an unsigned copy keeps the right shift well defined for a word with bit 31 set,
    // which is negative as int32_t.
    return (uint32_t(value) >> index) & 1;
}

// XGETBV is an illegal instruction unless the system has enabled it (OSXSAVE), so that bit is checked first.
bool os_avx(const cpu_x86::source& from)
{
    int32_t info[4];
    from.cpuid(info, 1);
    const bool os_uses_xsave = bit(info[2], 27);
    const bool cpu_avx = bit(info[2], 28);
    // Mask 0x6 needs bits 1 and 2 of XCR0 both set; && stops before xgetbv when either CPUID bit
    // is clear.
    return os_uses_xsave && cpu_avx && (from.xgetbv(0) & 0x6) == 0x6;
}

bool os_avx512(const cpu_x86::source& from)
{
    // 0xE6 is 0x6 plus bits 5, 6 and 7, so every bit the AVX check needs is still required.
    return os_avx(from) && (from.xgetbv(0) & 0xE6) == 0xE6;
}

std::string vendor_string(const cpu_x86::source& from)
{
    int32_t info[4];
    from.cpuid(info, 0);
    // The twelve vendor characters come back in EBX, EDX, ECX, in that order, four bytes each; the
    // array has no terminator, so the string is built with an explicit length of 12.
    char name[12];
    std::memcpy(name + 0, &info[1], 4);
    std::memcpy(name + 4, &info[3], 4);
    std::memcpy(name + 8, &info[2], 4);
    return std::string(name, 12);
}

void print_header(const char* text)
{
    std::cout << text << std::endl;
}

template <size_t lanes> std::string stringify_lanes(const void* value)
{
    // Copies lanes*4 bytes out of the vector so they can be read bytewise and as 32-bit words.
    uint8_t bytes[lanes * 4];
    std::memcpy(bytes, value, sizeof bytes);
    std::string text;
    text.reserve(100);
    char hex[3];
    for (size_t lane = 0; lane < lanes; ++lane) {
        text += lane == 0 ? "0x" : ",0x";
        for (size_t i = 0; i < 4; ++i) {
            // Bytes print in memory order, so on x86 a lane holding 1 shows as 0x01000000 here and
            // as 1 in the decimal part; hex holds two digits and the terminator.
            std::snprintf(hex, sizeof hex, "%02X", bytes[lane * 4 + i]);
            text += hex;
        }
    }
    text += ' ';
    for (size_t lane = 0; lane < lanes; ++lane) {
        uint32_t number;
        std::memcpy(&number, bytes + lane * 4, 4);
        if (lane > 0)
            text += ',';
        text += std::to_string(number);
    }
    return text;
}

} // namespace

uint64_t xgetbv(unsigned int index)
{
    uint32_t eax, edx;
    // XGETBV takes the register index in ECX and returns it split over EDX:EAX, joined here into
    // one 64-bit value.
    __asm__ __volatile__("xgetbv" : "=a"(eax), "=d"(edx) : "c"(index));
    return (uint64_t(edx) << 32) | eax;
}

cpu_x86::cpu_x86()
{
    detect_host();
}

// Leaves every flag at its default of false; detect assigns such an object to clear an earlier
// result.
cpu_x86::cpu_x86(std::nullptr_t) {}

void cpu_x86::cpuid(int32_t out[4], int32_t leaf)
{
    unsigned int a, b, c, d;
    // Sub-leaf 0 is passed explicitly because leaf 7 reports its feature words per sub-leaf.
    __cpuid_count(unsigned(leaf), 0, a, b, c, d);
    out[0] = int32_t(a);
    out[1] = int32_t(b);
    out[2] = int32_t(c);
    out[3] = int32_t(d);
}

cpu_x86::source cpu_x86::host()
{
    return {&cpu_x86::cpuid, &FeatureDetector::xgetbv};
}

void cpu_x86::detect_host()
{
    detect(host());
}

void cpu_x86::detect(const source& from)
{
    *this = cpu_x86(nullptr);
    OS_x64 = detect_OS_x64();
    OS_AVX = os_avx(from);
    // Same test as os_avx512, reusing the OS_AVX result instead of reading CPUID leaf 1 again.
    OS_AVX512 = OS_AVX && (from.xgetbv(0) & 0xE6) == 0xE6;

    const std::string vendor = vendor_string(from);
    Vendor_Intel = vendor == "GenuineIntel";
    Vendor_AMD = vendor == "AuthenticAMD";

    int32_t info[4];
    from.cpuid(info, 0);
    // Leaf 0 returns the highest standard leaf in EAX; leaves above it are not queried and their
    // flags stay false.
    const int32_t highest_standard = info[0];
    from.cpuid(info, int32_t(0x80000000));
    // Extended leaves start at 0x80000000, which is negative as int32_t, so the highest one is
    // compared as unsigned.
    const uint32_t highest_extended = uint32_t(info[0]);

    if (highest_standard >= 1) {
        from.cpuid(info, 1);
        HW_MMX = bit(info[3], 23);
        HW_SSE = bit(info[3], 25);
        HW_SSE2 = bit(info[3], 26);
        HW_SSE3 = bit(info[2], 0);
        HW_SSSE3 = bit(info[2], 9);
        HW_SSE41 = bit(info[2], 19);
        HW_SSE42 = bit(info[2], 20);
        HW_AES = bit(info[2], 25);
        HW_AVX = bit(info[2], 28);
        HW_FMA3 = bit(info[2], 12);
        HW_RDRAND = bit(info[2], 30);
    }
    if (highest_standard >= 7) {
        from.cpuid(info, 7);
        HW_AVX2 = bit(info[1], 5);
        HW_BMI1 = bit(info[1], 3);
        HW_BMI2 = bit(info[1], 8);
        HW_ADX = bit(info[1], 19);
        HW_MPX = bit(info[1], 14);
        HW_SHA = bit(info[1], 29);
        HW_PREFETCHWT1 = bit(info[2], 0);
        HW_AVX512_F = bit(info[1], 16);
        HW_AVX512_CD = bit(info[1], 28);
        HW_AVX512_PF = bit(info[1], 26);
        HW_AVX512_ER = bit(info[1], 27);
        HW_AVX512_VL = bit(info[1], 31);
        HW_AVX512_BW = bit(info[1], 30);
        HW_AVX512_DQ = bit(info[1], 17);
        HW_AVX512_IFMA = bit(info[1], 21);
        HW_AVX512_VBMI = bit(info[2], 1);
    }
    // For example a highest_extended of exactly 0x80000000 skips this block, leaving HW_x64,
    // HW_ABM, HW_SSE4a, HW_FMA4 and HW_XOP false.
    if (highest_extended >= 0x80000001u) {
        from.cpuid(info, int32_t(0x80000001));
        HW_x64 = bit(info[3], 29);
        HW_ABM = bit(info[2], 5);
        HW_SSE4a = bit(info[2], 6);
        HW_FMA4 = bit(info[2], 16);
        HW_XOP = bit(info[2], 11);
    }
}

bool cpu_x86::detect_OS_x64()
{
    return true;
}

bool cpu_x86::detect_OS_AVX()
{
    return os_avx(host());
}

bool cpu_x86::detect_OS_AVX512()
{
    return os_avx512(host());
}

std::string cpu_x86::get_vendor_string()
{
    return vendor_string(host());
}

void cpu_x86::print(const char* label, bool yes)
{
    std::cout << label << (yes ? "Yes" : "No") << std::endl;
}

void cpu_x86::print() const
{
    print_header("CPU Vendor:");
    print("    AMD         = ", Vendor_AMD);
    print("    Intel       = ", Vendor_Intel);
    print_header("");

    print_header("OS Features:");
    print("    OS AVX      = ", OS_AVX);
    print("    OS AVX512   = ", OS_AVX512);
    print_header("");

    print_header("Hardware Features:");
    print("    MMX         = ", HW_MMX);
    print("    x64         = ", HW_x64);
    print("    ABM         = ", HW_ABM);
    print("    RDRAND      = ", HW_RDRAND);
    print("    BMI1        = ", HW_BMI1);
    print("    BMI2        = ", HW_BMI2);
    print("    ADX         = ", HW_ADX);
    print("    MPX         = ", HW_MPX);
    print("    PREFETCHWT1 = ", HW_PREFETCHWT1);
    print_header("");

    print_header("SIMD: 128-bit");
    print("    SSE         = ", HW_SSE);
    print("    SSE2        = ", HW_SSE2);
    print("    SSE3        = ", HW_SSE3);
    print("    SSSE3       = ", HW_SSSE3);
    print("    SSE4a       = ", HW_SSE4a);
    print("    SSE4.1      = ", HW_SSE41);
    print("    SSE4.2      = ", HW_SSE42);
    print("    AES-NI      = ", HW_AES);
    print("    SHA         = ", HW_SHA);
    print_header("");

    print_header("SIMD: 256-bit");
    print("    AVX         = ", HW_AVX);
    print("    XOP         = ", HW_XOP);
    print("    FMA3        = ", HW_FMA3);
    print("    FMA4        = ", HW_FMA4);
    print("    AVX2        = ", HW_AVX2);
    print_header("");

    print_header("SIMD: 512-bit");
    print("    AVX512-F    = ", HW_AVX512_F);
    print("    AVX512-CD   = ", HW_AVX512_CD);
    print("    AVX512-PF   = ", HW_AVX512_PF);
    print("    AVX512-ER   = ", HW_AVX512_ER);
    print("    AVX512-VL   = ", HW_AVX512_VL);
    print("    AVX512-BW   = ", HW_AVX512_BW);
    print("    AVX512-DQ   = ", HW_AVX512_DQ);
    print("    AVX512-IFMA = ", HW_AVX512_IFMA);
    print("    AVX512-VBMI = ", HW_AVX512_VBMI);
    print_header("");

    print_header("Summary:");
    // Each summary line needs both the CPU's feature bit and the OS bit for the register state.
    print("    Safe to use AVX:     ", HW_AVX && OS_AVX);
    print("    Safe to use AVX512:  ", HW_AVX512_F && OS_AVX512);
    print_header("");
}

void cpu_x86::print_host()
{
    // A function-local static is initialised once, on the first call, even with concurrent
    // callers; later calls print the same flags.
    static const cpu_x86 features;
    features.print();
}

std::string stringify_m128i(__m128i value)
{
    return stringify_lanes<4>(&value);
}

std::string stringify_m128i(const char* label, __m128i value)
{
    return std::string(label) + ": " + stringify_m128i(value);
}

void print_m128i(__m128i value)
{
    std::cout << stringify_m128i(value) << std::endl;
}

std::string stringify_m256i(__m256i value)
{
    // Eight lanes of four bytes cover the 32 bytes of the vector.
    return stringify_lanes<8>(&value);
}

std::string stringify_m256i(const char* label, __m256i value)
{
    return std::string(label) + ": " + stringify_m256i(value);
}

void print_m256i(__m256i value)
{
    std::cout << stringify_m256i(value) << std::endl;
}

} // namespace FeatureDetector
