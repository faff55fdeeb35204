#include "dsp/quarter_turn_reduction.h"

#include <cmath>
#include <cstdint>

namespace grizzlewick::pmath::detail {
namespace {

// pi/2 in three parts of 33 significant bits (n * part is exact for n < 2^20) and a tail.
constexpr double kPiOver2Part1 = 0x1.921fb544p+0;
constexpr double kPiOver2Part2 = 0x1.0b4611a6p-34;
constexpr double kPiOver2Part3 = 0x1.3198a2ep-69;
constexpr double kPiOver2Part4 = 0x1.b839a252049c1p-104;
// pi/2 as a double-double, for scaling the fraction of a turn found through the table.
constexpr double kPiOver2Hi = 0x1.921fb54442d18p+0;
constexpr double kPiOver2Lo = 0x1.1a62633145c07p-54;
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
constexpr double kPiOver4 = 0x1.921fb54442d18p-1;
// Above this n would reach 2^20 and the three-part products would round.
constexpr double kModerateLimit = 823549.0;

// The bits of 2/pi after the binary point, 32 per word, most significant first; enough for
// the largest finite double (exponent 1023 needs words up to index 37).
constexpr std::uint32_t kTwoOverPiBits[48] = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041, 0xFE5163AB,
    0xDEBBC561, 0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C, 0xFE1DEB1C, 0xB129A73E,
    0xE88235F5, 0x2EBB4484, 0xE99C7026, 0xB45F7E41, 0x3991D639, 0x835339F4, 0x9C845F8B,
    0xBDF9283B, 0x1FF897FF, 0xDE05980F, 0xEF2F118B, 0x5A0A6D1F, 0x6D367ECF, 0x27CB09B7,
    0x4F463F66, 0x9E5FEA2D, 0x7527BAC7, 0xEBE5F17B, 0x3D0739F7, 0x8A5292EA, 0x6BFB5FB1,
    0x1F8D5D08, 0x56033046, 0xFC7B6BAB, 0xF0CFBC20, 0x9AF4361D, 0xA9E39161, 0x5EE61B08,
    0x6599855F, 0x14A06840, 0x8DFFD880, 0x4D732731, 0x06061556, 0xCA73A8C9};

constexpr int kWindowWords = 8;                   // 256 bits of 2/pi per reduction
constexpr int kProductWords = kWindowWords + 2;  // times a 53-bit significand

// Bits [position, position + 32) of a little-endian multi-word integer, position >= 0; bits
// beyond the top word are 0.
std::uint32_t bitsAt(const std::uint32_t* words, int count, int position) {
    std::uint64_t v = 0;
    for (int k = 1; k >= 0; --k) {
        const int index = position / 32 + k;
        v <<= 32;
        if (index < count) v |= words[index];
    }
    return static_cast<std::uint32_t>(v >> (position % 32));
}

QuarterTurns reduceModerate(double x) {
    const double n = std::floor(x * kTwoOverPi + 0.5);
    const double a = x - n * kPiOver2Part1;  // exact: both within a factor of 2
    const DoubleDouble b = twoSum(a, -(n * kPiOver2Part2));
    const DoubleDouble c = twoSum(b.hi, -(n * kPiOver2Part3));
    const double lo = (b.lo + c.lo) - n * kPiOver2Part4;
    return {static_cast<unsigned>(n) & 3u, fastTwoSum(c.hi, lo)};
}

// x * 2/pi from a 256-bit window of the bits of 2/pi: the bits before the window only add
// multiples of 4 (they drop out of n mod 4), the bits after it change the fraction by less
// than 2^-170, far below the closest approach of any double to a multiple of pi/2 (~2^-61).
QuarterTurns reduceLarge(double x) {
    const std::uint64_t xb = doubleBits(x);
    const int e = static_cast<int>((xb >> 52) & 0x7FF) - 1075;  // x = m * 2^e
    const std::uint64_t m = (xb & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int first = e >= 2 ? (e - 2) / 32 : 0;

    std::uint32_t window[kWindowWords];  // little-endian
    for (int k = 0; k < kWindowWords; ++k) window[k] = kTwoOverPiBits[first + kWindowWords - 1 - k];

    std::uint32_t product[kProductWords] = {};
    const std::uint32_t mWords[2] = {static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(m >> 32)};
    for (int i = 0; i < 2; ++i) {
        std::uint64_t carry = 0;
        for (int k = 0; k < kWindowWords; ++k) {
            const std::uint64_t t = std::uint64_t{mWords[i]} * window[k] + product[i + k] + carry;
            product[i + k] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        product[i + kWindowWords] = static_cast<std::uint32_t>(carry);
    }

    // The binary point of x * 2/pi lies `point` bits above the product's lowest bit; point is
    // at least 223, so the 128 fraction bits read below it all exist.
    const int point = 32 * (first + kWindowWords) - e;
    unsigned quadrant = bitsAt(product, kProductWords, point) & 3u;
    std::uint32_t f[4];
    for (int k = 0; k < 4; ++k) f[k] = bitsAt(product, kProductWords, point - 32 * (k + 1));

    // A fraction of one half or more belongs to the next quadrant: r = (fraction - 1) * pi/2.
    bool negative = false;
    if (f[0] & 0x80000000u) {
        ++quadrant;
        negative = true;
        std::uint64_t carry = 1;
        for (int k = 3; k >= 0; --k) {
            const std::uint64_t t = std::uint64_t{static_cast<std::uint32_t>(~f[k])} + carry;
            f[k] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
    }

    DoubleDouble t = twoSum(static_cast<double>(f[0]) * 0x1p-32, static_cast<double>(f[1]) * 0x1p-64);
    t.lo += static_cast<double>(f[2]) * 0x1p-96 + static_cast<double>(f[3]) * 0x1p-128;
    t = fastTwoSum(t.hi, t.lo);

    DoubleDouble r = twoProduct(t.hi, kPiOver2Hi);
    r.lo += t.hi * kPiOver2Lo + t.lo * kPiOver2Hi;
    r = fastTwoSum(r.hi, r.lo);
    if (negative) r = {-r.hi, -r.lo};
    return {quadrant & 3u, r};
}

}  // namespace

QuarterTurns reduceQuarterTurns(double x) {
    if (x <= kPiOver4) return {0u, {x, 0.0}};
    if (x < kModerateLimit) return reduceModerate(x);
    return reduceLarge(x);
}

}  // namespace grizzlewick::pmath::detail
