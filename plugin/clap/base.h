// The basics every record of the interface builds on: plain C structs of function pointers,
// no classes, no reference counts. Our own declarations, each record's layout checked against
// the byte offsets of x86_64 Linux, i686 Windows and x86_64 Windows with GRZ_CLAP_AT.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#include "plugin/clap/abi_windows.h"
#else
#include "plugin/clap/abi_posix.h"
#endif

// The offset of a field on this target: x86_64 Linux, i686 Windows, x86_64 Windows.
#define GRZ_CLAP_AT(record, field, linux64, win32, win64)                                         \
    static_assert(offsetof(record, field) == ::grizzlewick::clap::abi::pick(linux64, win32, win64), \
                  #record "." #field " is where the interface has it")
#define GRZ_CLAP_SIZE(record, linux64, win32, win64)                                        \
    static_assert(sizeof(record) == ::grizzlewick::clap::abi::pick(linux64, win32, win64), \
                  #record " has the interface's size")

namespace grizzlewick::clap {

using Id = std::uint32_t;
constexpr Id kInvalidId = UINT32_MAX;

constexpr std::size_t kNameSize = 256;
constexpr std::size_t kPathSize = 1024;

struct Version {
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t revision;
};
GRZ_CLAP_SIZE(Version, 12, 12, 12);
GRZ_CLAP_AT(Version, major, 0, 0, 0);
GRZ_CLAP_AT(Version, minor, 4, 4, 4);
GRZ_CLAP_AT(Version, revision, 8, 8, 8);

// The version we declare. Hosts and plug-ins of one major version accept each other.
constexpr Version kVersion{1, 2, 10};

constexpr bool isCompatible(const Version& v) { return v.major >= 1; }

}  // namespace grizzlewick::clap
