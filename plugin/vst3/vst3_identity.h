// What the VST 3 edition tells hosts about itself, beyond the effect's own identity
// (plugin/identity.h). The class id was drawn at random once; it names this effect to every
// host and in every saved project, so it never changes.
#pragma once

#include <cstdint>

#include "plugin/identity.h"
#include "plugin/vst3/base.h"

namespace grizzlewick::vst3 {

// Its four words, in the order hosts write them as text (preset files, Ardour's "uid").
constexpr std::uint32_t kClassIdWords[4] = {0x065E57F6, 0x66BEB995, 0x90A4DD7A, 0x79F830F2};
constexpr Uid kClassId{kClassIdWords[0], kClassIdWords[1], kClassIdWords[2], kClassIdWords[3]};

constexpr const char* kComponentCategory = "Audio Module Class";
constexpr const char* kSubCategories = "Fx";
constexpr uint32 kClassFlags = 0;  // processor and controller are one object
// The interface version whose binary facts this layer follows.
constexpr const char* kInterfaceVersion = "VST 3.7.14";

constexpr const char* kInputBusName = "Input";
constexpr const char* kOutputBusName = "Output";

}  // namespace grizzlewick::vst3
