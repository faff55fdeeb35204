/*
 * Feeds generated audio through instances of the effect and hashes the bits of the output, so that
 * modules can be compared by one number. Each golden state takes a new instance from the factory,
 * loads a shaper table if it has one, sets its parameters and then processes the input block by
 * block; the quiet passages run through a single instance. The VST 2.4 adapter makes its calls
 * into the module through the host-call wrapper, while input and hash are computed outside it. A
 * result of 0 means that no instance was made or its state block was too short.
 */
#include "tools/golden_render.h"

#include <cstdio>
#include <limits>

#include "dsp/bits.h"
#include "tools/quiet_host.h"

namespace grizzlewick::tools {
namespace {

// A non-empty hostCall must run the call before it returns: the lambdas passed here capture locals
// by reference, and their results are read straight afterwards.
void asHost(const HostCall& hostCall, const std::function<void()>& call) {
    if (hostCall)
        hostCall(call);
    else
        call();
}

// Stores v low byte first at word w, whatever the machine's byte order; b must already reach that
// far. For w = 8 and v = 200, byte 32 becomes 200 and bytes 33 to 35 become 0.
void putWord(std::vector<unsigned char>& b, int w, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[w * 4 + i] = static_cast<unsigned char>(v >> (8 * i));
}

// Deterministic input from integer and plain float operations only: identical on every target.
std::vector<float> makeInput(unsigned seed, bool withNonFinite) {
    std::vector<float> x;
    std::uint32_t lcg = 12345u + seed;
    float phase = 0.0f, inc = 0.0005f;
    for (int i = 0; i < 6000; ++i) {  // saw sweep
        phase += inc;
        if (phase >= 1.0f) phase -= 1.0f;
        // The step grows from 0.0005 to about 0.11 over the 6000 samples. It stays below 1, so one
        // subtraction is enough to wrap the phase.
        inc *= 1.0009f;
        x.push_back((phase * 2.0f - 1.0f) * 0.9f);
    }
    for (int i = 0; i < 4000; ++i) {  // noise reaching beyond +-1
        lcg = lcg * 1664525u + 1013904223u;
        // The shift leaves a signed 24-bit number, which a float holds exactly; scaling it gives
        // -1.3 to just under 1.3.
        x.push_back(static_cast<float>(static_cast<std::int32_t>(lcg) >> 8) * (1.3f / 8388608.0f));
    }
    for (int i = 0; i < 3000; ++i) x.push_back(0.0f);  // silence: filters decay
    float env = 0.0f;
    for (int i = 0; i < 4000; ++i) {  // transients
        // Bursts start every 300 samples, 0.8 at i = 0, -4 at i = 300, 0.8 at i = 600, and each
        // decays by 3 % a sample.
        if (i % 300 == 0) env = (i / 300) % 2 ? -4.0f : 0.8f;
        env *= 0.97f;
        x.push_back(env);
    }
    for (int i = 0; i < 3000; ++i) {  // a slow triangle of amplitude 3
        const int t = i % 400;
        // t = 0 gives -3, t = 100 gives 0 and t = 200 gives +3, then it falls again.
        x.push_back((t < 200 ? t : 400 - t) * 0.03f - 3.0f);
    }
    if (withNonFinite) {
        // Both samples lie inside the noise (6000 to 9999), so whatever they leave behind in the
        // effect's state shows in the samples hashed after them.
        x[7000] = std::numeric_limits<float>::quiet_NaN();
        x[7001] = std::numeric_limits<float>::infinity();
    }
    return x;
}

struct Digest {
    std::uint64_t h = 1469598103934665603ull;
    void add(float f) {
        // Hashing the bits rather than the value tells -0.0 from 0.0 and one NaN from another.
        const std::uint32_t u = floatBits(f);
        for (int i = 0; i < 4; ++i) {
            h ^= (u >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    }
};

// Runs the input in blocks of varying size; `between` may change the state before each block.
template <typename Between>
void render(GoldenInstance& fx, std::vector<float>& inL, std::vector<float>& inR, Digest& digest,
            Between between) {
    static const int sizes[] = {512, 1, 64, 333, 1024, 7, 256};
    std::vector<float> outL(inL.size()), outR(inR.size());
    std::size_t pos = 0;
    int block = 0;
    while (pos < inL.size()) {
        std::size_t n = static_cast<std::size_t>(sizes[block % 7]);
        // The sizes add up to 2197, so 20000 samples take nine rounds and a last block cut from
        // 512 to 227.
        if (n > inL.size() - pos) n = inL.size() - pos;
        between(fx, block);
        fx.process(&inL[pos], &inR[pos], &outL[pos], &outR[pos], static_cast<int>(n));
        pos += n;
        ++block;
    }
    // Hashing after the whole run, left and right in turn, keeps the block boundaries themselves
    // out of the digest.
    for (std::size_t i = 0; i < outL.size(); ++i) {
        digest.add(outL[i]);
        digest.add(outR[i]);
    }
}

// One instance of a VST 2.4 module, driven through its record; every call made as the host makes it.
class Vst2Instance final : public GoldenInstance {
public:
    Vst2Instance(vst::AEffect* effect, const HostCall& hostCall) : e(effect), hostCall(hostCall) {
        dispatch(vst::effSetSampleRate, 0, 0, nullptr, 44100.0f);
        dispatch(vst::effMainsChanged, 0, 1);
    }
    ~Vst2Instance() override { dispatch(vst::effClose); }

    std::vector<unsigned char> state() override {
        void* data = nullptr;
        const vst::intptr n = dispatch(vst::effGetChunk, 0, 0, &data);
        if (n <= 0 || !data) return {};
        const auto* p = static_cast<const unsigned char*>(data);
        // Copied at once, because the memory belongs to the effect.
        return std::vector<unsigned char>(p, p + n);
    }
    void load(const std::vector<unsigned char>& block) override {
        std::vector<unsigned char> copy = block;  // the record's entry takes a mutable pointer
        dispatch(vst::effSetChunk, 0, static_cast<vst::intptr>(copy.size()), copy.data());
    }
    void set(int index, float value) override {
        asHost(hostCall, [&] { e->setParameter(e, index, value); });
    }
    void controlChange(unsigned char status, unsigned char controller, unsigned char value) override {
        ControlChange change(status, controller, value);
        dispatch(vst::effProcessEvents, 0, 0, &change.list);
    }
    void process(float* inL, float* inR, float* outL, float* outR, int frames) override {
        float* in[2] = {inL, inR};
        float* out[2] = {outL, outR};
        asHost(hostCall, [&] { e->processReplacing(e, in, out, frames); });
    }

private:
    vst::intptr dispatch(vst::int32 op, vst::int32 index = 0, vst::intptr value = 0, void* ptr = nullptr,
                         float opt = 0.0f) {
        // A HostCall returns nothing, so the dispatcher's answer comes back through this captured
        // variable.
        vst::intptr result = 0;
        asHost(hostCall, [&] { result = e->dispatcher(e, op, index, value, ptr, opt); });
        return result;
    }
    vst::AEffect* e;
    HostCall hostCall;
};

MakeGoldenInstance vst2Instances(EntryProc entry, const HostCall& hostCall) {
    // Captures copies, so the factory may outlive the arguments it was made from.
    return [entry, hostCall]() -> std::unique_ptr<GoldenInstance> {
        vst::AEffect* effect = nullptr;
        asHost(hostCall, [&] { effect = entry(quietHost); });
        if (!effect) return nullptr;
        return std::unique_ptr<GoldenInstance>(new Vst2Instance(effect, hostCall));
    };
}

}  // namespace

std::uint64_t goldenDigest(const MakeGoldenInstance& make) {
    struct State {
        const char* name;
        float params[9];  // NaN keeps the default
        bool customTable;
        bool moving;
    };
    const float k = std::numeric_limits<float>::quiet_NaN();
    const State states[] = {
        {"defaults", {k, k, k, k, k, k, k, k, k}, false, false},
        {"pre low-pass, post high-pass", {k, k, k, k, k, 0.34f, 0.3f, 1.0f, 0.7f}, false, false},
        {"pre band-pass, post low-pass", {0.7f, k, k, k, k, 0.6f, 0.55f, 0.3f, 0.95f}, false, false},
        {"pre high-pass, post band-pass, half wet", {k, k, k, k, 0.5f, 1.0f, 0.15f, 0.5f, 0.4f}, false, false},
        {"custom table, gain and pan", {0.8f, 0.2f, 0.9f, k, k, k, k, k, k}, true, false},
        {"changes between blocks", {k, k, k, k, k, 0.4f, 0.5f, 0.9f, 0.5f}, true, true},
        {"types beyond the switch, shaper off", {k, k, 2.0f, 0.99f, k, 1.3f, 0.6f, -0.5f, 0.2f}, false, false},
        {"extreme cutoffs", {1.0f, k, k, k, 0.25f, 0.34f, 1.0f, 1.0f, 0.0f}, false, false},
    };
    Digest all;
    unsigned seed = 0;
    for (const State& s : states) {
        const std::unique_ptr<GoldenInstance> fx = make();
        if (!fx) return 0;
        if (s.customTable) {
            std::vector<unsigned char> block = fx->state();
            // Eight words precede the 128 table entries, so the writes below need at least 544
            // bytes.
            if (block.size() < (8 + 128) * 4) return 0;
            const std::int32_t odd[] = {200, -50, 0, 128, 129, INT32_MIN, INT32_MAX, 64, -1, 1000};
            for (int i = 0; i < 128; ++i)
                putWord(block, 8 + i, static_cast<std::uint32_t>(i < 10 ? odd[i] : (i * 37) % 300 - 100));
            // Loaded before the parameters are set, because the block carries parameter values too
            // and would overwrite them.
            fx->load(block);
        }
        for (int i = 0; i < 9; ++i)
            if (s.params[i] == s.params[i]) fx->set(i, s.params[i]);
        // The seed alters only the noise, and the left channel must draw first: state n uses 2n on
        // the left and 2n + 1 on the right. Only the left channel gets the non-finite samples.
        std::vector<float> l = makeInput(seed++, s.moving), r = makeInput(seed++, false);
        Digest d;
        render(*fx, l, r, d, [&](GoldenInstance& f, int block) {
            if (!s.moving) return;
            // The periods 10, 8, 13 and 5 differ, so the combinations keep changing. Parameter 5
            // moves more rarely: blocks 4, 13, 22 and 31 set it to 0, 1/3, 2/3 and 1.
            f.set(1, (block % 10) / 9.0f);
            f.set(4, 0.3f + (block % 8) * 0.1f);
            f.set(6, (block % 13) / 12.0f);
            f.set(8, 1.0f - (block % 5) / 4.0f);
            if (block % 3 == 0) f.controlChange(0xB2, 70, static_cast<unsigned char>((block * 11) % 128));
            if (block % 4 == 1) f.controlChange(0xB9, 72, static_cast<unsigned char>((block * 7) % 128));
            if (block % 9 == 4) f.set(5, (block % 4) / 3.0f);
        });
        std::printf("%-40s %016llx\n", s.name, static_cast<unsigned long long>(d.h));
        // The shifts of the running value make the order of the states count, so reordering them
        // changes the total.
        all.h ^= d.h + 0x9e3779b97f4a7c15ull + (all.h << 6) + (all.h >> 2);
    }
    return all.h;
}

std::uint64_t quietPassagesDigest(const MakeGoldenInstance& make) {
    const std::unique_ptr<GoldenInstance> fx = make();
    if (!fx) return 0;
    fx->set(4, 0.5f);          // wet/dry
    fx->set(5, 2.0f / 3.0f);   // pre-filter band-pass
    fx->set(7, 2.0f / 3.0f);   // post-filter band-pass
    std::vector<float> l, r;
    std::uint32_t lcg = 777u;
    auto noise = [&](float scale, bool right) {
        for (int i = 0; i < 44100; ++i) {
            // The generator runs on from one passage to the next, so adding or reordering passages
            // changes the later noise.
            lcg = lcg * 1664525u + 1013904223u;
            // Peaks at 0.5, so a scale of 1e-39 gives at most 5e-40, below the smallest normal
            // float (about 1.2e-38). This arithmetic must run without flush-to-zero, or those
            // samples would become plain zeros.
            const float x = static_cast<float>(static_cast<std::int32_t>(lcg) >> 8) * (0.5f / 8388608.0f);
            l.push_back(x * scale);
            r.push_back(right ? -0.7f * x * scale : 0.0f);
        }
    };
    noise(1.0f, true);  // a second of loud noise
    l.resize(4 * 44100, 0.0f);  // three of silence: the filter states settle among their guards
    r.resize(4 * 44100, 0.0f);
    noise(1e-20f, true), noise(1e-20f, true);  // 200 dB down
    noise(1e-39f, true), noise(1e-39f, true);  // subnormal
    noise(1.0f, false);                          // on the left alone
    Digest d;
    render(*fx, l, r, d, [](GoldenInstance&, int) {});
    return d.h;
}

std::uint64_t goldenDigestOfVst2(EntryProc entry, const HostCall& hostCall) {
    return goldenDigest(vst2Instances(entry, hostCall));
}

std::uint64_t quietPassagesDigestOfVst2(EntryProc entry, const HostCall& hostCall) {
    return quietPassagesDigest(vst2Instances(entry, hostCall));
}

}  // namespace grizzlewick::tools
