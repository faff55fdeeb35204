// A host callback for tests: answers like a VST 2.4 host and records every request. One at a
// time per test.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "plugin/vst/aeffect.h"

namespace grizzlewick::testing {

struct HostCall {
    vst::int32 opcode;
    vst::int32 index;
    vst::intptr value;
    float opt;
};

class RecordingHost {
public:
    RecordingHost() { current() = this; }
    ~RecordingHost() { current() = nullptr; }
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    static vst::intptr VSTCALLBACK callback(vst::AEffect*, vst::int32 opcode, vst::int32 index,
                                            vst::intptr value, void*, float opt) {
        RecordingHost* host = current();
        if (!host) return 0;
        host->calls.push_back({opcode, index, value, opt});
        if (host->onCall) host->onCall(opcode);
        if (opcode == vst::audioMasterVersion) return host->version;
        return 0;
    }

    int count(vst::int32 opcode) const {
        int n = 0;
        for (const HostCall& c : calls) n += c.opcode == opcode;
        return n;
    }

    // Calls other than the plain bookkeeping ones (version, idle), in order.
    std::vector<HostCall> callsOf(std::initializer_list<vst::int32> opcodes) const {
        std::vector<HostCall> out;
        for (const HostCall& c : calls)
            for (vst::int32 op : opcodes)
                if (c.opcode == op) out.push_back(c);
        return out;
    }

    // The edit-related requests in order: begin, end and automation.
    std::vector<HostCall> edits() const {
        return callsOf({vst::audioMasterBeginEdit, vst::audioMasterEndEdit, vst::audioMasterAutomate});
    }

    std::vector<HostCall> calls;
    vst::intptr version = vst::kVstVersion;
    std::function<void(vst::int32)> onCall;  // told of every request, after it is recorded

private:
    static RecordingHost*& current() {
        static RecordingHost* host = nullptr;
        return host;
    }
};

}  // namespace grizzlewick::testing
