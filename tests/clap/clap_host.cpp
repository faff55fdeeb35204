/*
 * Builds the C records through which a plug-in calls its host, reads events and streams, and sends
 * its own. Each constructor fills its record with captureless lambdas, which convert to plain
 * function pointers, and stores the object's address in it. A callback receives just the record,
 * so it casts that address back to reach the counters, lists or bytes the test reads and sets. An
 * object must therefore stay where it was constructed while its record is in use.
 */
#include "tests/clap/clap_host.h"

#include <algorithm>
#include <cstring>

namespace grizzlewick::testing {

TestHost::TestHost() {
    // The three nulls at the end are the request callbacks, set right below.
    host = {kVersion, this, "clap_check", "Ostrolume tests", "", "1.0.0", extension, nullptr, nullptr, nullptr};
    // Requests for a restart, processing or a callback do nothing here; a test that wants
    // onMainThread calls it itself.
    host.requestRestart = [](const Host*) {};
    host.requestProcess = [](const Host*) {};
    host.requestCallback = [](const Host*) {};
    params.rescan = [](const Host* h, std::uint32_t) { ++of(h).rescans; };
    params.clear = [](const Host*, Id, std::uint32_t) {};
    params.requestFlush = [](const Host* h) { ++of(h).flushRequests; };
    state.markDirty = [](const Host* h) { ++of(h).dirtyMarks; };
    timerSupport.registerTimer = [](const Host* h, std::uint32_t period, Id* id) {
        TestHost& self = of(h);
        // Refused before nextTimer moves, so a failed call uses up no id. The ids run 100, 101 and
        // so on, and are not reused after unregistering.
        if (!id) return false;
        *id = self.nextTimer++;
        self.timers.push_back({*id, period});
        return true;
    };
    timerSupport.unregisterTimer = [](const Host* h, Id id) {
        auto& timers = of(h).timers;
        const auto it = std::find_if(timers.begin(), timers.end(), [id](const Timer& t) { return t.id == id; });
        if (it == timers.end()) return false;
        timers.erase(it);
        return true;
    };
    fdSupport.registerFd = [](const Host* h, int fd, std::uint32_t) {
        // The flags are not kept. A descriptor registered twice is listed twice, and each
        // unregister removes one entry.
        of(h).fds.push_back(fd);
        return true;
    };
    fdSupport.modifyFd = [](const Host*, int, std::uint32_t) { return true; };
    fdSupport.unregisterFd = [](const Host* h, int fd) {
        auto& fds = of(h).fds;
        const auto it = std::find(fds.begin(), fds.end(), fd);
        if (it == fds.end()) return false;
        fds.erase(it);
        return true;
    };
}

// The offer flags are read at every query, so a test must clear them before the plug-in asks. The
// result points into the TestHost and lives as long as it does.
const void* TestHost::extension(const Host* h, const char* id) {
    if (!h || !id) return nullptr;
    TestHost& self = of(h);
    if (self.offerParams && std::strcmp(id, kExtParams) == 0) return &self.params;
    if (self.offerState && std::strcmp(id, kExtState) == 0) return &self.state;
    if (self.offerTimers && std::strcmp(id, kExtTimerSupport) == 0) return &self.timerSupport;
    if (self.offerFds && std::strcmp(id, kExtPosixFdSupport) == 0) return &self.fdSupport;
    return nullptr;
}

EventList::EventList() {
    record.ctx = this;
    record.size = [](const InputEvents* l) {
        return static_cast<std::uint32_t>(static_cast<const EventList*>(l->ctx)->events.size());
    };
    record.get = [](const InputEvents* l, std::uint32_t i) -> const EventHeader* {
        const auto& events = static_cast<const EventList*>(l->ctx)->events;
        // The union's members share one address, so the plug-in can cast the header to the full
        // event its type names. Adding events may move the vector and invalidate the pointer.
        return i < events.size() ? &events[i].header : nullptr;
    };
}

void EventList::param(std::uint32_t time, Id id, double value) {
    AnyEvent e{};
    e.param.header = {sizeof(EventParamValue), time, kCoreEventSpace, kEventParamValue, 0};
    e.param.paramId = id;
    // In CLAP, -1 is a wildcard: the value is for the whole parameter, not for a single note,
    // port, channel or key.
    e.param.noteId = -1;
    e.param.portIndex = e.param.channel = e.param.key = -1;
    e.param.value = value;
    events.push_back(e);
}

// Takes the raw bytes of a message: 0xB0, 71, 33 sets controller 71 to 33 on the first channel.
void EventList::midi(std::uint32_t time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2,
                     std::uint16_t port) {
    AnyEvent e{};
    e.midi.header = {sizeof(EventMidi), time, kCoreEventSpace, kEventMidi, 0};
    e.midi.portIndex = port;
    e.midi.data[0] = status;
    e.midi.data[1] = data1;
    e.midi.data[2] = data2;
    events.push_back(e);
}

OutputList::OutputList() {
    record.ctx = this;
    record.tryPush = [](const OutputEvents* l, const EventHeader* event) {
        auto* self = static_cast<OutputList*>(l->ctx);
        // The size has to be checked before the copy, which goes by the length the event itself
        // states.
        if (!event || self->events.size() >= self->room || event->size > sizeof(AnyEvent)) return false;
        AnyEvent copy{};
        std::memcpy(&copy, event, event->size);
        self->events.push_back(copy);
        return true;
    };
}

MemoryOStream::MemoryOStream() {
    record.ctx = this;
    record.write = [](const OStream* s, const void* buffer, std::uint64_t size) -> std::int64_t {
        auto* self = static_cast<MemoryOStream*>(s->ctx);
        if (self->failing) return -1;
        // Takes part of a large write and returns how much: with chunk 5, an offer of 12 bytes
        // stores 5 and leaves 7 for the caller to offer again.
        const std::uint64_t n = std::min(size, self->chunk);
        const auto* bytes = static_cast<const unsigned char*>(buffer);
        self->bytes.insert(self->bytes.end(), bytes, bytes + n);
        return static_cast<std::int64_t>(n);
    };
}

MemoryIStream::MemoryIStream(std::vector<unsigned char> content) : bytes(std::move(content)) {
    record.ctx = this;
    record.read = [](const IStream* s, void* buffer, std::uint64_t size) -> std::int64_t {
        auto* self = static_cast<MemoryIStream*>(s->ctx);
        // With failAt 100, a 564-byte stream gives its first 100 bytes and then -1. Without a
        // failure it returns 0 at the end. As position stays below failAt here and never passes
        // the size, the subtraction below cannot wrap.
        if (self->position >= self->failAt) return -1;
        const std::size_t left = std::min(self->bytes.size(), self->failAt) - self->position;
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>({size, self->chunk, left}));
        // An empty vector may have a null data pointer, which memcpy must not be given even for 0
        // bytes.
        if (n) std::memcpy(buffer, self->bytes.data() + self->position, n);
        self->position += n;
        return static_cast<std::int64_t>(n);
    };
}

}  // namespace grizzlewick::testing
