/*
 * Declares a processor feature probe: a free xgetbv wrapper, the cpu_x86 class whose public flags
 * detect fills from a source of CPUID and XGETBV callbacks, and helpers that format SIMD integer
 * registers. A default-constructed cpu_x86 has already probed the host.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include <immintrin.h>

namespace FeatureDetector {

uint64_t xgetbv(unsigned int index);

// The processor's identification leaves and the operating system's saved-state mask, one flag per feature.
class cpu_x86
{
public:
    // Where detection reads its raw values from; the host's CPUID and XGETBV unless a caller supplies others.
    struct source
    {
        // Fills out[0..3] with EAX, EBX, ECX and EDX for the requested leaf.
        std::function<void(int32_t out[4], int32_t leaf)> cpuid;
        std::function<uint64_t(unsigned int index)> xgetbv;
    };

    bool Vendor_AMD = false;
    bool Vendor_Intel = false;

    bool OS_x64 = false;
    bool OS_AVX = false;
    bool OS_AVX512 = false;

    bool HW_MMX = false;
    bool HW_x64 = false;
    bool HW_ABM = false;
    bool HW_RDRAND = false;
    bool HW_BMI1 = false;
    bool HW_BMI2 = false;
    bool HW_ADX = false;
    bool HW_PREFETCHWT1 = false;
    bool HW_MPX = false;

    bool HW_SSE = false;
    bool HW_SSE2 = false;
    bool HW_SSE3 = false;
    bool HW_SSSE3 = false;
    bool HW_SSE41 = false;
    bool HW_SSE42 = false;
    bool HW_SSE4a = false;
    bool HW_AES = false;
    bool HW_SHA = false;

    bool HW_AVX = false;
    bool HW_XOP = false;
    bool HW_FMA3 = false;
    bool HW_FMA4 = false;
    bool HW_AVX2 = false;

    bool HW_AVX512_F = false;
    bool HW_AVX512_PF = false;
    bool HW_AVX512_ER = false;
    bool HW_AVX512_CD = false;
    bool HW_AVX512_VL = false;
    bool HW_AVX512_BW = false;
    bool HW_AVX512_DQ = false;
    bool HW_AVX512_IFMA = false;
    bool HW_AVX512_VBMI = false;

    cpu_x86();

    void detect_host();
    // Resets every flag before reading, so the result depends only on from.
    void detect(const source& from);

    static void cpuid(int32_t out[4], int32_t leaf);
    static source host();

    static bool detect_OS_x64();
    static bool detect_OS_AVX();
    static bool detect_OS_AVX512();
    static std::string get_vendor_string();

    void print() const;
    static void print_host();
    static void print(const char* label, bool yes);

private:
    // All flags false, nothing detected.
    explicit cpu_x86(std::nullptr_t);
};

std::string stringify_m128i(__m128i value);
std::string stringify_m128i(const char* label, __m128i value);
void print_m128i(__m128i value);

// The target attribute lets these functions take and pass __m256i without building the whole
// program for AVX, so they belong only on paths where HW_AVX and OS_AVX hold.
__attribute__((target("avx"))) std::string stringify_m256i(__m256i value);
__attribute__((target("avx"))) std::string stringify_m256i(const char* label, __m256i value);
__attribute__((target("avx"))) void print_m256i(__m256i value);

} // namespace FeatureDetector
