// What differs on Windows: every function of the interface is cdecl (it matters on x86 only),
// and which of the three targets' record offsets (base.h) applies. Included by base.h only.
#pragma once

#include <cstddef>

#define GRZ_CLAP_ABI __cdecl

namespace grizzlewick::clap::abi {

constexpr std::size_t pick(std::size_t, std::size_t win32, std::size_t win64) {
    return sizeof(void*) == 4 ? win32 : win64;
}

}  // namespace grizzlewick::clap::abi
