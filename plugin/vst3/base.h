// The binary basics every VST 3 interface builds on: the scalar types, result codes, 16-byte
// identifiers and FUnknown. Interfaces are abstract classes with single inheritance whose
// virtual table is their declaration order, base first; none has a virtual destructor, since
// that would add slots. Objects live by reference counts, never by delete from outside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(_WIN32)
#include "plugin/vst3/abi_windows.h"
#else
#include "plugin/vst3/abi_posix.h"
#endif

namespace grizzlewick::vst3 {

using int16 = std::int16_t;
using int32 = std::int32_t;
using int64 = std::int64_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;
using tresult = std::int32_t;
using TBool = std::uint8_t;
using char16 = char16_t;        // UTF-16 code unit, native byte order
using TChar = char16;
using String128 = char16[128];  // zero-terminated
using FIDString = const char*;  // zero-terminated 8-bit text
using TUID = char[16];
using ParamID = std::uint32_t;
using ParamValue = double;      // normalised, 0 … 1
using SpeakerArrangement = std::uint64_t;

constexpr tresult kResultOk = abi::kResultOk;
constexpr tresult kResultTrue = abi::kResultOk;
constexpr tresult kResultFalse = abi::kResultFalse;
constexpr tresult kNoInterface = abi::kNoInterface;
constexpr tresult kInvalidArgument = abi::kInvalidArgument;
constexpr tresult kNotImplemented = abi::kNotImplemented;
constexpr tresult kInternalError = abi::kInternalError;
constexpr tresult kNotInitialized = abi::kNotInitialized;
constexpr tresult kOutOfMemory = abi::kOutOfMemory;

// An interface or class identifier, written as the four 32-bit words of its text form and
// laid out in memory as the platform expects.
struct Uid {
    unsigned char bytes[16] = {};

    constexpr Uid(std::uint32_t l1, std::uint32_t l2, std::uint32_t l3, std::uint32_t l4) {
        abi::placeWords(l1, l2, l3, l4, bytes);
    }
    bool is(const char* other) const { return other && std::memcmp(bytes, other, 16) == 0; }
    const char* data() const { return reinterpret_cast<const char*>(bytes); }
};

class FUnknown {
public:
    static constexpr Uid iid{0x00000000, 0x00000000, 0xC0000000, 0x00000046};
    // Adds a reference to what it hands out; *object is null (and the result kNoInterface)
    // for an interface the object does not have.
    virtual tresult GRZ_VST3_METHOD queryInterface(const TUID interfaceId, void** object) = 0;
    virtual uint32 GRZ_VST3_METHOD addRef() = 0;
    virtual uint32 GRZ_VST3_METHOD release() = 0;
};

// True if interfaceId names interface I (its static `iid`).
template <typename I>
bool isInterface(const char* interfaceId) {
    return I::iid.is(interfaceId);
}

}  // namespace grizzlewick::vst3
