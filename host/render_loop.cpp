/*
 * Carries audio from a reader through the plug-in to a writer, one block per step. The constructor
 * sizes the buffers and fixes the channel pointers; step then splits interleaved frames into
 * per-channel runs, sends the block's MIDI events, processes, and interleaves the result again.
 * The frame count done links the steps by giving each block its position.
 */
#include "host/render_loop.h"

#include <algorithm>
#include <cstring>

#include "host/audio_file.h"
#include "host/midi_schedule.h"
#include "host/plugin.h"

namespace grizzlewick::host {

RenderLoop::RenderLoop(Plugin& plugin, int fileChannels, const std::vector<int>& sources, std::size_t blockFrames)
    : plugin(plugin),
      block(blockFrames),
      fileChannels(static_cast<std::size_t>(fileChannels)),
      sources(sources.begin(), sources.end()),
      outputs(static_cast<std::size_t>(plugin.numOutputs())),
      fileIn(blockFrames * this->fileChannels),
      fileOut(blockFrames * outputs),
      inBuf(blockFrames * static_cast<std::size_t>(std::max(plugin.numInputs(), 1))),
      outBuf(blockFrames * outputs),
      inPtr(static_cast<std::size_t>(std::max(plugin.numInputs(), 1))),
      outPtr(outputs) {
    // Channels lie end to end: with 512-frame blocks, channel 1 starts at sample 512. Inputs
    // without a source are never written by step.
    for (std::size_t c = 0; c < inPtr.size(); ++c) inPtr[c] = inBuf.data() + c * block;
    // One source per plug-in input, each a channel of the file: the reads below stay in bounds.
    this->sources.resize(std::min(this->sources.size(), static_cast<std::size_t>(plugin.numInputs())));
    // A mono file with sources 0 and 1 feeds channel 0 to both inputs.
    for (std::size_t& s : this->sources) s = std::min(s, this->fileChannels - 1);
    for (std::size_t c = 0; c < outPtr.size(); ++c) outPtr[c] = outBuf.data() + c * block;
}

std::size_t RenderLoop::step(AudioReader& reader, MidiSchedule& midi, AudioWriter& writer) {
    const std::size_t n = reader.read(fileIn.data(), block);
    if (n == 0) return 0;
    levelIn.add(fileIn.data(), n * fileChannels);
    for (std::size_t c = 0; c < sources.size(); ++c) {
        const std::size_t src = sources[c];
        float* dst = inPtr[c];
        // In a stereo file, frame 2 of channel 1 is fileIn[5].
        for (std::size_t f = 0; f < n; ++f) dst[f] = fileIn[f * fileChannels + src];
    }
    for (float* p : outPtr) std::memset(p, 0, n * sizeof(float));
    // Events must reach the plug-in before the block they belong to, and done must still be that
    // block's first frame.
    if (vst::VstEvents* events = midi.forBlock(done, static_cast<int>(n)))
        plugin.dispatch(vst::effProcessEvents, 0, 0, events);
    vst::AEffect* effect = plugin.effect();
    effect->processReplacing(effect, inPtr.data(), outPtr.data(), static_cast<vst::int32>(n));
    for (std::size_t f = 0; f < n; ++f)
        for (std::size_t c = 0; c < outputs; ++c) fileOut[f * outputs + c] = outPtr[c][f];
    levelOut.add(fileOut.data(), n * outputs);
    writer.write(fileOut.data(), n);
    done += static_cast<std::int64_t>(n);
    return n;
}

}  // namespace grizzlewick::host
