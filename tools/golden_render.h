// The golden render: fixed inputs through fixed states of the effect, in blocks of varying size,
// digested bit for bit. Every module gives the same digest, whatever its format, target or
// system (tests/module/golden_digest.txt holds it).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "tools/control_change.h"
#include "tools/module_loader.h"

namespace grizzlewick::tools {

// What the render asks of one instance of the effect, whatever the format it is reached through.
class GoldenInstance {
public:
    virtual ~GoldenInstance() = default;
    // The saved-state block, and one handed back.
    virtual std::vector<unsigned char> state() = 0;
    virtual void load(const std::vector<unsigned char>& block) = 0;
    // A parameter's normalised value and a MIDI control change, both from the next block on.
    virtual void set(int index, float value) = 0;
    virtual void controlChange(unsigned char status, unsigned char controller, unsigned char value) = 0;
    virtual void process(float* inL, float* inR, float* outL, float* outR, int frames) = 0;
};

// A new instance at 44.1 kHz, ready to process; null if the module made none.
using MakeGoldenInstance = std::function<std::unique_ptr<GoldenInstance>()>;

// Prints each state's digest and returns the digest of them all; 0 if an instance was not made.
std::uint64_t goldenDigest(const MakeGoldenInstance& make);

// How a host makes each of its calls into a module: it makes the call given, with whatever it
// sets around it (module_check: a thread's floating-point mode). Empty: just the call.
using HostCall = std::function<void(const std::function<void()>& call)>;

// The render through a VST 2.4 module's entry point, as a host drives it.
std::uint64_t goldenDigestOfVst2(EntryProc entry, const HostCall& hostCall = {});

// Every stage on (both filters band-pass, half wet) through the passages whose arithmetic is the
// rarest: silence after loud noise, noise 200 dB down, subnormal noise and noise on the left
// alone, nine seconds in all; the digest of the output. Not fixed like the golden digest: every
// target must give the Linux module's.
std::uint64_t quietPassagesDigest(const MakeGoldenInstance& make);
std::uint64_t quietPassagesDigestOfVst2(EntryProc entry, const HostCall& hostCall = {});

}  // namespace grizzlewick::tools
