// What a CLAP host hands a plug-in, as small objects of our own for the test host: the host
// record with the extensions a test offers (and a count of what the plug-in asked of them),
// a block's input events, the list the plug-in sends events into, and memory streams.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plugin/clap/gui_interfaces.h"
#include "plugin/clap/params_interfaces.h"
#include "plugin/clap/port_interfaces.h"
#include "plugin/clap/state_interfaces.h"

namespace grizzlewick::testing {

using namespace grizzlewick::clap;

// Any event of the core space the tests send or receive, stored whole.
union AnyEvent {
    EventHeader header;
    EventParamValue param;
    EventParamGesture gesture;
    EventMidi midi;
};

class TestHost {
public:
    TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    const Host* record() const { return &host; }

    // Which host extensions the plug-in finds.
    bool offerParams = true, offerState = true, offerTimers = true, offerFds = true;

    // What the plug-in asked for.
    int flushRequests = 0;
    int rescans = 0;
    int dirtyMarks = 0;
    struct Timer {
        Id id;
        std::uint32_t periodMs;
    };
    std::vector<Timer> timers;
    std::vector<int> fds;

private:
    static TestHost& of(const Host* host) { return *static_cast<TestHost*>(host->hostData); }
    static const void* GRZ_CLAP_ABI extension(const Host* host, const char* id);

    Host host;
    HostParams params;
    HostState state;
    HostTimerSupport timerSupport;
    HostPosixFdSupport fdSupport;
    Id nextTimer = 100;
};

// One block's events, kept in the order added (the tests add them sorted by time).
class EventList {
public:
    EventList();
    void param(std::uint32_t time, Id id, double value);
    void midi(std::uint32_t time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2,
              std::uint16_t port = 0);
    void add(const AnyEvent& event) { events.push_back(event); }
    void clear() { events.clear(); }
    std::size_t size() const { return events.size(); }
    const InputEvents* list() const { return &record; }

private:
    std::vector<AnyEvent> events;
    InputEvents record;
};

// What the plug-in sends, copied; a host with room for `room` events refuses the rest.
class OutputList {
public:
    OutputList();
    const OutputEvents* list() const { return &record; }
    std::vector<AnyEvent> events;
    std::size_t room = SIZE_MAX;

private:
    OutputEvents record;
};

// A stream that writes into `bytes` (at most `chunk` bytes a call; -1 once `failing`).
class MemoryOStream {
public:
    MemoryOStream();
    const OStream* stream() const { return &record; }
    std::vector<unsigned char> bytes;
    std::uint64_t chunk = UINT64_MAX;
    bool failing = false;

private:
    OStream record;
};

// A stream that reads `bytes` (at most `chunk` a call; -1 for every call once `failAt` bytes
// have gone).
class MemoryIStream {
public:
    explicit MemoryIStream(std::vector<unsigned char> bytes);
    const IStream* stream() const { return &record; }
    std::vector<unsigned char> bytes;
    std::size_t position = 0;
    std::uint64_t chunk = UINT64_MAX;
    std::size_t failAt = SIZE_MAX;

private:
    IStream record;
};

}  // namespace grizzlewick::testing
