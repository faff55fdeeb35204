/*
 * Plays the host's half of the VST 3 calls with plain vectors that a test can fill beforehand and
 * inspect afterwards. A successful interface query counts one reference on the object asked, for
 * the caller to give back with release. Parameter changes keep one queue per id, and the frame
 * keeps handlers as bare pointers until they are unregistered. Timers and descriptors go off when
 * the test calls the fire methods, on the calling thread.
 */
#include "tests/vst3/host_objects.h"

#include <algorithm>
#include <cstring>

namespace grizzlewick::testing {
namespace {

template <typename I, typename Self>
tresult answer(Self* self, const TUID interfaceId, void** object) {
    if (isInterface<FUnknown>(interfaceId) || isInterface<I>(interfaceId)) {
        *object = static_cast<I*>(self);
        self->addRef();
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

// The run loop's registrations of `handler` gone: kInvalidArgument if there were none.
template <class Registration, class Handler>
tresult removeHandler(std::vector<Registration>& list, Handler* handler) {
    const auto end = std::remove_if(list.begin(), list.end(), [&](const Registration& r) { return r.handler == handler; });
    // Has to be read before the erase, which invalidates the iterator.
    const bool found = end != list.end();
    list.erase(end, list.end());
    return found ? kResultOk : kInvalidArgument;
}

}  // namespace

tresult MemoryStream::queryInterface(const TUID interfaceId, void** object) {
    return answer<IBStream>(this, interfaceId, object);
}

tresult MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
    if (numBytesRead) *numBytesRead = 0;
    if (failing || numBytes < 0) return kResultFalse;
    // A seek may leave the position past the end, where the unsigned subtraction would wrap to a
    // huge count.
    const std::size_t left = bytes.size() > position ? bytes.size() - position : 0;
    // With 10 bytes, position 8, a request for 4 and a chunk of 3, this is min(2, 4, 3) = 2. At
    // the end it is 0, still reported as kResultOk, so the caller has to look at the count.
    const std::size_t n = std::min<std::size_t>({left, static_cast<std::size_t>(numBytes), static_cast<std::size_t>(chunk)});
    if (n) std::memcpy(buffer, bytes.data() + position, n);
    position += n;
    if (numBytesRead) *numBytesRead = static_cast<int32>(n);
    return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
    if (numBytesWritten) *numBytesWritten = 0;
    if (failing || numBytes < 0) return kResultFalse;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(numBytes), static_cast<std::size_t>(chunk));
    // Writes overwrite in place and grow the vector just as far as needed. With 4 bytes, position
    // 6 and n = 2 the size becomes 8, and the skipped bytes 4 and 5 are zero.
    if (bytes.size() < position + n) bytes.resize(position + n);
    std::memcpy(bytes.data() + position, buffer, n);
    position += n;
    if (numBytesWritten) *numBytesWritten = static_cast<int32>(n);
    return kResultOk;
}

tresult MemoryStream::seek(int64 to, int32 mode, int64* result) {
    // Any mode but the first two counts from the end. A target before the start is refused with
    // the position unchanged; one past the end is accepted.
    const int64 base = mode == kSeekSet ? 0 : mode == kSeekCur ? static_cast<int64>(position) : static_cast<int64>(bytes.size());
    if (base + to < 0) return kResultFalse;
    position = static_cast<std::size_t>(base + to);
    if (result) *result = static_cast<int64>(position);
    return kResultOk;
}

tresult MemoryStream::tell(int64* at) {
    if (!at) return kInvalidArgument;
    *at = static_cast<int64>(position);
    return kResultOk;
}

tresult ParamQueue::queryInterface(const TUID interfaceId, void** object) {
    return answer<IParamValueQueue>(this, interfaceId, object);
}

tresult ParamQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
    if (index < 0 || index >= getPointCount()) return kInvalidArgument;
    sampleOffset = points[static_cast<std::size_t>(index)].offset;
    value = points[static_cast<std::size_t>(index)].value;
    return kResultOk;
}

tresult ParamQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
    index = getPointCount();
    points.push_back({sampleOffset, value});
    return kResultOk;
}

tresult ParameterChanges::queryInterface(const TUID interfaceId, void** object) {
    return answer<IParameterChanges>(this, interfaceId, object);
}

IParamValueQueue* ParameterChanges::getParameterData(int32 index) {
    if (index < 0 || index >= getParameterCount()) return nullptr;
    // Points into the vector, so it goes stale when a new id makes the vector grow or clear()
    // empties it.
    return &queues[static_cast<std::size_t>(index)];
}

IParamValueQueue* ParameterChanges::addParameterData(const ParamID& id, int32& index) {
    for (std::size_t i = 0; i < queues.size(); ++i)
        if (queues[i].id == id) {
            index = static_cast<int32>(i);
            return &queues[i];
        }
    index = getParameterCount();
    queues.emplace_back(id);
    return &queues.back();
}

void ParameterChanges::add(ParamID id, int32 offset, ParamValue value) {
    int32 index = 0, point = 0;
    // Two adds for one id end up as two points in one queue, in call order and unsorted.
    addParameterData(id, index)->addPoint(offset, value, point);
}

tresult RecordingHandler::queryInterface(const TUID interfaceId, void** object) {
    return answer<IComponentHandler>(this, interfaceId, object);
}

tresult RecordingHandler::beginEdit(ParamID id) {
    edits.push_back({'b', id, 0.0});
    return kResultOk;
}

tresult RecordingHandler::performEdit(ParamID id, ParamValue valueNormalized) {
    edits.push_back({'p', id, valueNormalized});
    return kResultOk;
}

tresult RecordingHandler::endEdit(ParamID id) {
    edits.push_back({'e', id, 0.0});
    return kResultOk;
}

tresult RecordingHandler::restartComponent(int32) { return kResultOk; }

tresult HostFrame::queryInterface(const TUID interfaceId, void** object) {
    // Without a run loop the query falls through to answer, which refuses IRunLoop.
    if (withRunLoop && isInterface<IRunLoop>(interfaceId)) {
        *object = static_cast<IRunLoop*>(this);
        addRef();
        return kResultOk;
    }
    return answer<IPlugFrame>(this, interfaceId, object);
}

tresult HostFrame::resizeView(IPlugView*, ViewRect*) { return kResultFalse; }

tresult HostFrame::registerEventHandler(IEventHandler* handler, int fd) {
    if (!handler) return kInvalidArgument;
    watches.push_back({handler, fd});
    return kResultOk;
}

tresult HostFrame::unregisterEventHandler(IEventHandler* handler) { return removeHandler(watches, handler); }

tresult HostFrame::registerTimer(ITimerHandler* handler, uint64 milliseconds) {
    if (!handler) return kInvalidArgument;
    timers.push_back({handler, milliseconds});
    return kResultOk;
}

tresult HostFrame::unregisterTimer(ITimerHandler* handler) { return removeHandler(timers, handler); }

// The interval is ignored. Because the loop runs over a copy, a timer removed by an earlier
// handler still fires this round, so its handler must be alive; one added meanwhile waits for the
// next call.
void HostFrame::fireTimers() {
    const std::vector<Timer> now = timers;  // a handler may unregister itself
    for (const Timer& t : now) t.handler->onTimer();
}

void HostFrame::fireEvents() {
    const std::vector<Watch> now = watches;
    for (const Watch& w : now) w.handler->onFDIsSet(w.fd);
}

tresult HostContext::queryInterface(const TUID interfaceId, void** object) {
    if (isInterface<FUnknown>(interfaceId)) {
        *object = static_cast<FUnknown*>(this);
        addRef();
        return kResultOk;
    }
    *object = nullptr;
    return kNoInterface;
}

tresult processStereo(IAudioProcessor& processor, float* inL, float* inR, float* outL, float* outR, int32 frames,
                      IParameterChanges* changes) {
    float* ins[2] = {inL, inR};
    float* outs[2] = {outL, outR};
    AudioBusBuffers in{}, out{};
    in.numChannels = out.numChannels = 2;
    in.channelBuffers32 = ins;
    out.channelBuffers32 = outs;
    // Fields not set below stay zero or null. The structures live on this stack frame, so the
    // processor must not keep their pointers after the call.
    ProcessData data{};
    data.processMode = kRealtime;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &in;
    data.outputs = &out;
    data.inputParameterChanges = changes;
    return processor.process(data);
}

std::u16string text16(const char* text) {
    std::u16string s;
    // The step through unsigned char prevents sign extension: 0xE9 becomes 0x00E9, not 0xFFE9.
    // UTF-8 sequences aren't decoded.
    for (; *text; ++text) s.push_back(static_cast<char16_t>(static_cast<unsigned char>(*text)));
    return s;
}

std::string text8(const char16* text) {
    std::string s;
    for (; *text; ++text) s.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
    return s;
}

}  // namespace grizzlewick::testing
