#include "plugin/parameter_text.h"

#include <cstdint>
#include <cstring>

#include "dsp/bits.h"
#include "dsp/numeric.h"
#include "plugin/decimal_text.h"
#include "plugin/parameters.h"

namespace grizzlewick {
namespace {

// "BANDPASS" without the leading space that the other responses carry: with it the word would
// not fit the 8 characters a host's buffer holds.
const char* filterText(std::int32_t response) {
    switch (response) {
        case 0: return " off";
        case 1: return " LOWPASS";
        case 2: return "BANDPASS";
        case 3: return " HIPASS";
        default: return nullptr;
    }
}

// trunc(100 v) - 50 without overflow for any stored value.
vst::int32 percentMinusHalf(float v) {
    const std::int64_t n = static_cast<std::int64_t>(truncToInt32(100.0 * v)) - 50;
    return n < INT32_MIN ? INT32_MIN : static_cast<vst::int32>(n);
}

// The text between leading and trailing spaces.
struct Trimmed {
    const char* begin;
    std::size_t length;
    explicit Trimmed(const char* text) : begin(text), length(0) {
        while (*begin == ' ') ++begin;
        length = std::strlen(begin);
        while (length > 0 && begin[length - 1] == ' ') --length;
    }
    bool operator==(const Trimmed& other) const {
        return length == other.length && std::memcmp(begin, other.begin, length) == 0;
    }
};

// A decimal integer with an optional minus sign, nothing else; false if there is none.
bool parseInteger(const Trimmed& text, std::int64_t& number) {
    std::size_t i = 0;
    const bool negative = text.length > 0 && text.begin[0] == '-';
    if (negative) ++i;
    if (i == text.length || text.length - i > 9) return false;
    std::int64_t n = 0;
    for (; i < text.length; ++i) {
        const char c = text.begin[i];
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    number = negative ? -n : n;
    return true;
}

// The smallest value in 0 … 1 whose mapped frequency truncates to at least `hertz` (the
// mapping never falls as the value grows, and neither do the bit patterns of floats >= 0).
float lowestCutoffFor(std::int64_t hertz, const Mossgate::Utility::CExpMapper& mapper) {
    std::uint32_t low = 0, high = 0x3F800000u;  // 0.0f … 1.0f
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (truncToInt32(mapper.valueAt(floatOf(middle))) >= hertz)
            high = middle;
        else
            low = middle + 1;
    }
    return floatOf(low);
}

}  // namespace

void copyParameterText(char* dst, const char* text) {
    std::size_t n = std::strlen(text);
    if (n > static_cast<std::size_t>(vst::kVstMaxParamStrLen)) n = vst::kVstMaxParamStrLen;
    std::memcpy(dst, text, n);
    dst[n] = 0;
}

void integerText(vst::int32 value, char* text) {
    if (value >= 100000000) {
        copyParameterText(text, "Huge!");
        return;
    }
    char formatted[16];
    formatDecimal(value, 7, formatted, sizeof(formatted));
    copyParameterText(text, formatted);  // cut after the eighth character
}

bool parameterValueText(vst::int32 index, float value, const Mossgate::Utility::CExpMapper& mapper, char* text) {
    if (index < 0 || index >= kNumParams) return false;
    switch (kParameters[index].kind) {
        case ParameterKind::level:
            integerText(percentMinusHalf(value), text);
            return true;
        case ParameterKind::percent:
            integerText(truncToInt32(100.0 * value), text);
            return true;
        case ParameterKind::toggle:
            copyParameterText(text, value >= 1.0f ? "on" : "off");
            return true;
        case ParameterKind::filterType: {
            const char* t = filterText(filterResponse(value));
            if (!t) return false;
            copyParameterText(text, t);
            return true;
        }
        case ParameterKind::cutoff:
            integerText(truncToInt32(mapper.valueAt(value)), text);
            return true;
    }
    return false;
}

bool parameterValueFromText(vst::int32 index, const char* text, const Mossgate::Utility::CExpMapper& mapper,
                            float& value) {
    if (index < 0 || index >= kNumParams || !text) return false;
    const Trimmed wanted(text);
    const ParameterKind kind = kParameters[index].kind;
    float candidate = 0.0f;
    if (const int steps = parameterSteps(kind)) {
        // Switches and lists: the step whose text it is.
        int step = 0;
        for (; step <= steps; ++step) {
            candidate = static_cast<float>(static_cast<double>(step) / steps);
            char t[kValueTextSize];
            if (parameterValueText(index, candidate, mapper, t) && Trimmed(t) == wanted) break;
        }
        if (step > steps) return false;
    } else {
        std::int64_t n = 0;
        if (!parseInteger(wanted, n)) return false;
        if (kind == ParameterKind::cutoff) {
            candidate = lowestCutoffFor(n, mapper);
        } else {
            // The middle of the values that truncate to the number: safe from float rounding.
            const std::int64_t percent = kind == ParameterKind::level ? n + 50 : n;
            if (percent < 0 || percent > 100) return false;
            candidate = percent == 100 ? 1.0f : static_cast<float>((static_cast<double>(percent) + 0.5) / 100.0);
        }
        char t[kValueTextSize];
        if (!parameterValueText(index, candidate, mapper, t) || !(Trimmed(t) == wanted)) return false;
    }
    value = candidate;
    return true;
}

}  // namespace grizzlewick
