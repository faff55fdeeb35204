// What differs on 64-bit Linux (x86_64 and aarch64 alike, both LP64): the default calling
// convention, and which of the three targets' record offsets (base.h) applies. Included by
// base.h only.
#pragma once

#include <cstddef>

#define GRZ_CLAP_ABI

namespace grizzlewick::clap::abi {

static_assert(sizeof(void*) == 8 && sizeof(long) == 8, "the Linux editions are 64-bit (LP64)");

constexpr std::size_t pick(std::size_t linux64, std::size_t, std::size_t) { return linux64; }

}  // namespace grizzlewick::clap::abi
