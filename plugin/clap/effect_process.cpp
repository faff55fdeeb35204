// The audio side: stereo in, stereo out, 32-bit samples; the host's parameter and MIDI events
// applied where they fall in the block, the editor's gestures sent back.
#include <algorithm>
#include <cstring>

#include "dsp/float_mode.h"
#include "plugin/clap/effect_plugin.h"
#include "plugin/parameters.h"

namespace grizzlewick::clap {
namespace {

// The first port's channel buffers, if it has the effect's channels in 32 bits.
float* const* stereoBuffers(const AudioBuffer* ports, std::uint32_t count, int channels) {
    if (!ports || count < 1 || !ports[0].data32 || ports[0].channelCount < static_cast<std::uint32_t>(channels))
        return nullptr;
    for (int c = 0; c < channels; ++c)
        if (!ports[0].data32[c]) return nullptr;
    return ports[0].data32;
}

// Silence in whatever 32-bit outputs a block without usable buffers has.
void silence(AudioBuffer* ports, std::uint32_t count, std::uint32_t frames) {
    if (!ports) return;
    for (std::uint32_t p = 0; p < count; ++p) {
        if (!ports[p].data32) continue;
        for (std::uint32_t c = 0; c < ports[p].channelCount; ++c)
            if (ports[p].data32[c]) std::memset(ports[p].data32[c], 0, sizeof(float) * frames);
    }
}

// The effect takes a signed frame count: a longer stretch goes in pieces.
constexpr std::uint32_t kLongestPiece = 1u << 30;

EventParamValue valueEvent(std::uint32_t time, std::int32_t index, double value, std::uint32_t flags) {
    EventParamValue e{};
    e.header = {sizeof e, time, kCoreEventSpace, kEventParamValue, flags};
    e.paramId = static_cast<Id>(index);
    e.noteId = -1;
    e.portIndex = -1;
    e.channel = -1;
    e.key = -1;
    e.value = value;
    return e;
}

bool push(const OutputEvents* out, const EventHeader& event) {
    return out && out->tryPush && out->tryPush(out, &event);
}

}  // namespace

void EffectPlugin::run(float* const* in, float* const* out, std::uint32_t start, std::uint32_t count) {
    for (std::uint32_t done = 0; done < count;) {
        const std::uint32_t piece = std::min(count - done, kLongestPiece);
        const float* ins[kNumInputs] = {in[0] + start + done, in[1] + start + done};
        float* outs[kNumOutputs] = {out[0] + start + done, out[1] + start + done};
        embedded->process(ins, outs, static_cast<std::int32_t>(piece));
        done += piece;
    }
}

void EffectPlugin::apply(const EventHeader& event, const OutputEvents* out, std::uint32_t time) {
    if (event.spaceId != kCoreEventSpace) return;
    if (event.type == kEventParamValue && event.size >= sizeof(EventParamValue)) {
        const auto& change = reinterpret_cast<const EventParamValue&>(event);
        if (change.paramId >= static_cast<Id>(kNumParams)) return;
        const ParameterKind kind = kParameters[change.paramId].kind;
        embedded->setParameter(static_cast<std::int32_t>(change.paramId),
                               static_cast<float>(normalisedValueOf(kind, change.value)));
    } else if (event.type == kEventMidi && event.size >= sizeof(EventMidi)) {
        const auto& midi = reinterpret_cast<const EventMidi&>(event);
        if (midi.portIndex != 0) return;
        float before[kNumParams];
        for (int i = 0; i < kNumParams; ++i) before[i] = embedded->getParameter(i);
        embedded->midiMessage(midi.data);
        // The host shows what a controller moved, but records nothing of it (the VST 2.4
        // module does not tell its host either).
        for (int i = 0; i < kNumParams; ++i) {
            const float now = embedded->getParameter(i);
            if (std::memcmp(&now, &before[i], sizeof now) == 0) continue;
            const EventParamValue told =
                valueEvent(time, i, plainValueOf(kParameters[i].kind, now), kEventIsLive | kEventDontRecord);
            push(out, told.header);
        }
    }
}

void EffectPlugin::sendGestures(const OutputEvents* out) {
    for (Gesture g; gestures.peek(g); gestures.pop()) {
        if (g.kind == Gesture::Kind::value) {
            const EventParamValue e = valueEvent(0, g.index, g.value, 0);
            if (!push(out, e.header)) return;
        } else {
            EventParamGesture e{};
            e.header = {sizeof e, 0, kCoreEventSpace, g.kind == Gesture::Kind::begin ? kEventParamGestureBegin
                                                                                : kEventParamGestureEnd, 0};
            e.paramId = static_cast<Id>(g.index);
            if (!push(out, e.header)) return;
        }
    }
}

ProcessStatus EffectPlugin::process(const Process* p) {
    if (!p || !active) return kProcessError;
    const ScopedFloatMode mode;  // the host's values become the effect's floats in its mode too
    sendGestures(p->outEvents);
    const std::uint32_t frames = p->framesCount;
    float* const* in = stereoBuffers(p->audioInputs, p->audioInputsCount, kNumInputs);
    float* const* out = stereoBuffers(p->audioOutputs, p->audioOutputsCount, kNumOutputs);
    const bool audio = in && out;
    const InputEvents* events = p->inEvents;
    const std::uint32_t count = events && events->size && events->get ? events->size(events) : 0;
    std::uint32_t position = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const EventHeader* event = events->get(events, i);
        if (!event) continue;
        // Everything up to the event's frame (one past the block holds from the next block on).
        const std::uint32_t at = std::min(event->time, frames);
        if (audio && at > position) run(in, out, position, at - position);
        position = std::max(position, at);
        apply(*event, p->outEvents, position < frames ? position : (frames ? frames - 1 : 0));
    }
    if (!audio) {
        // No audio to work on: the events still hold from here on; outputs we cannot fill are
        // silent rather than left as they were.
        silence(p->audioOutputs, p->audioOutputsCount, frames);
        return frames == 0 ? kProcessContinue : kProcessError;
    }
    run(in, out, position, frames - position);
    p->audioOutputs[0].constantMask = 0;
    return kProcessContinue;
}

void EffectPlugin::flush(const InputEvents* in, const OutputEvents* out) {
    const ScopedFloatMode mode;
    const std::uint32_t count = in && in->size && in->get ? in->size(in) : 0;
    for (std::uint32_t i = 0; i < count; ++i)
        if (const EventHeader* event = in->get(in, i)) apply(*event, out, 0);
    sendGestures(out);
}

}  // namespace grizzlewick::clap
