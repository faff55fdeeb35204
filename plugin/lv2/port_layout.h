// The plug-in's ports: two audio inputs, two audio outputs, then one control input per
// parameter in parameter order. Hosts store indices and symbols in their sessions: once
// shipped, neither ever changes.
#pragma once

#include <cstdint>

#include "plugin/identity.h"

namespace grizzlewick::lv2 {

struct AudioPort {
    std::uint32_t index;
    bool input;
    const char* symbol;
    const char* name;
};

constexpr int kNumAudioPorts = kNumInputs + kNumOutputs;
extern const AudioPort kAudioPorts[kNumAudioPorts];

constexpr std::uint32_t kFirstControlPort = kNumAudioPorts;
constexpr std::uint32_t kNumPorts = kFirstControlPort + kNumParams;

// A port of the parameter, and the parameter of a port (-1: an audio port or none).
constexpr std::uint32_t controlPort(int parameter) { return kFirstControlPort + static_cast<std::uint32_t>(parameter); }
constexpr int parameterOf(std::uint32_t port) {
    return port >= kFirstControlPort && port < kNumPorts ? static_cast<int>(port - kFirstControlPort) : -1;
}

// Each parameter's port symbol (lower_snake of its constant), by parameter index.
extern const char* const kControlSymbols[kNumParams];

// The value of step `step` of a parameter that moves in steps (parameterSteps of its kind): a
// host's toggle or choice writes these, and each selects what the step means (a filter
// response, the shaper on), the same values the editor's switches write.
float stepValue(int parameter, int step);

}  // namespace grizzlewick::lv2
