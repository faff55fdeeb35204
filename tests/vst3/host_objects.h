// What a VST 3 host hands a plug-in, as small objects of our own for the tests and the test
// host: a memory stream, the parameter changes of one block, a component handler that records
// the edits, a frame with a run loop whose timers and descriptors the test fires itself, and
// a host context. They live on the stack or in a fixture: references are counted (the
// plug-in must balance them) but nothing is deleted through them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugin/vst3/component_interfaces.h"
#include "plugin/vst3/controller_interfaces.h"
#include "plugin/vst3/processor_interfaces.h"
#include "plugin/vst3/view_interfaces.h"

namespace grizzlewick::testing {

using namespace grizzlewick::vst3;

// Reference counting for objects the test owns; `references` is what the plug-in holds.
class HostCounted {
public:
    int references = 0;

protected:
    uint32 countUp() { return static_cast<uint32>(++references + 1); }
    uint32 countDown() { return static_cast<uint32>(--references + 1); }
};

class MemoryStream final : public IBStream, public HostCounted {
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<unsigned char> bytes) : bytes(std::move(bytes)) {}

    tresult GRZ_VST3_METHOD queryInterface(const TUID interfaceId, void** object) override;
    uint32 GRZ_VST3_METHOD addRef() override { return countUp(); }
    uint32 GRZ_VST3_METHOD release() override { return countDown(); }
    tresult GRZ_VST3_METHOD read(void* buffer, int32 numBytes, int32* numBytesRead) override;
    tresult GRZ_VST3_METHOD write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
    tresult GRZ_VST3_METHOD seek(int64 position, int32 mode, int64* result) override;
    tresult GRZ_VST3_METHOD tell(int64* position) override;

    std::vector<unsigned char> bytes;
    std::size_t position = 0;
    int32 chunk = 0x7FFFFFFF;  // most bytes one read or write hands over
    bool failing = false;      // every read and write reports an error
};

class ParamQueue final : public IParamValueQueue, public HostCounted {
public:
    explicit ParamQueue(ParamID id) : id(id) {}
    tresult GRZ_VST3_METHOD queryInterface(const TUID interfaceId, void** object) override;
    uint32 GRZ_VST3_METHOD addRef() override { return countUp(); }
    uint32 GRZ_VST3_METHOD release() override { return countDown(); }
    ParamID GRZ_VST3_METHOD getParameterId() override { return id; }
    int32 GRZ_VST3_METHOD getPointCount() override { return static_cast<int32>(points.size()); }
    tresult GRZ_VST3_METHOD getPoint(int32 index, int32& sampleOffset, ParamValue& value) override;
    tresult GRZ_VST3_METHOD addPoint(int32 sampleOffset, ParamValue value, int32& index) override;

    struct Point {
        int32 offset;
        ParamValue value;
    };
    ParamID id;
    std::vector<Point> points;
};

class ParameterChanges final : public IParameterChanges, public HostCounted {
public:
    tresult GRZ_VST3_METHOD queryInterface(const TUID interfaceId, void** object) override;
    uint32 GRZ_VST3_METHOD addRef() override { return countUp(); }
    uint32 GRZ_VST3_METHOD release() override { return countDown(); }
    int32 GRZ_VST3_METHOD getParameterCount() override { return static_cast<int32>(queues.size()); }
    IParamValueQueue* GRZ_VST3_METHOD getParameterData(int32 index) override;
    IParamValueQueue* GRZ_VST3_METHOD addParameterData(const ParamID& id, int32& index) override;

    // The queue of `id` (made on first use) gets a point.
    void add(ParamID id, int32 offset, ParamValue value);
    void clear() { queues.clear(); }

    std::vector<ParamQueue> queues;
};

class RecordingHandler final : public IComponentHandler, public HostCounted {
public:
    tresult GRZ_VST3_METHOD queryInterface(const TUID interfaceId, void** object) override;
    uint32 GRZ_VST3_METHOD addRef() override { return countUp(); }
    uint32 GRZ_VST3_METHOD release() override { return countDown(); }
    tresult GRZ_VST3_METHOD beginEdit(ParamID id) override;
    tresult GRZ_VST3_METHOD performEdit(ParamID id, ParamValue valueNormalized) override;
    tresult GRZ_VST3_METHOD endEdit(ParamID id) override;
    tresult GRZ_VST3_METHOD restartComponent(int32 flags) override;

    struct Edit {
        char kind;  // 'b'egin, 'p'erform, 'e'nd
        ParamID id;
        ParamValue value;
    };
    std::vector<Edit> edits;
};

// The frame around a view, with the run loop a Linux host provides through it.
class HostFrame final : public IPlugFrame, public IRunLoop, public HostCounted {
public:
    explicit HostFrame(bool withRunLoop) : withRunLoop(withRunLoop) {}
    tresult GRZ_VST3_METHOD queryInterface(const TUID interfaceId, void** object) override;
    uint32 GRZ_VST3_METHOD addRef() override { return countUp(); }
    uint32 GRZ_VST3_METHOD release() override { return countDown(); }
    tresult GRZ_VST3_METHOD resizeView(IPlugView* view, ViewRect* newSize) override;
    tresult GRZ_VST3_METHOD registerEventHandler(IEventHandler* handler, int fd) override;
    tresult GRZ_VST3_METHOD unregisterEventHandler(IEventHandler* handler) override;
    tresult GRZ_VST3_METHOD registerTimer(ITimerHandler* handler, uint64 milliseconds) override;
    tresult GRZ_VST3_METHOD unregisterTimer(ITimerHandler* handler) override;

    // As the host's loop would: every timer once, every watched descriptor once.
    void fireTimers();
    void fireEvents();

    struct Timer {
        ITimerHandler* handler;
        uint64 milliseconds;
    };
    struct Watch {
        IEventHandler* handler;
        int fd;
    };
    bool withRunLoop;
    std::vector<Timer> timers;
    std::vector<Watch> watches;
};

// A host context that offers nothing but itself.
class HostContext final : public FUnknown, public HostCounted {
public:
    tresult GRZ_VST3_METHOD queryInterface(const TUID interfaceId, void** object) override;
    uint32 GRZ_VST3_METHOD addRef() override { return countUp(); }
    uint32 GRZ_VST3_METHOD release() override { return countDown(); }
};

// One process() call as a host makes it: one stereo bus each way over 32-bit buffers (in place
// when the outputs are the inputs), with the parameter changes, if any.
tresult processStereo(IAudioProcessor& processor, float* inL, float* inR, float* outL, float* outR, int32 frames,
                      IParameterChanges* changes);

// UTF-16 and back, for comparing texts.
std::u16string text16(const char* text);
std::string text8(const char16* text);

}  // namespace grizzlewick::testing
