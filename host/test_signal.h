// The benchmark's input: white noise plus three sines per channel, scaled to a peak of
// -6 dBFS. Deterministic (fixed seeds), so every run and every module gets the same audio.
#pragma once

#include <cstddef>
#include <vector>

namespace grizzlewick::host {

// channels x frames samples, one vector per channel.
std::vector<std::vector<float>> makeTestSignal(int channels, std::size_t frames, double sampleRate);

}  // namespace grizzlewick::host
