// A small host of the VST 2.4 module and of the VST 3 bundle's Linux binary, meant to be built
// on the system it tests with that system's own compiler (tests/debian11 builds it inside a
// Debian 11 root; the build here runs the same checks natively). For each module: it loads,
// gives the golden digest, saves a state and restores it, and catches an exception thrown
// inside it (an allocation refused while an instance is made), which runs the unwinder the
// module carries.
//
//   loader_check VST2_MODULE VST3_BUNDLE GOLDEN_DIGEST
//
// One line per check; exit 0 when all pass, 1 on a failure, 2 on a bad command line.
#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "plugin/loaded_object.h"
#include "tests/support/check_report.h"
#include "tests/support/vst2_instance.h"
#include "tests/vst3/bundle_loader.h"
#include "tests/vst3/component_instance.h"
#include "tools/golden_render.h"
#include "tools/module_loader.h"
#include "tools/quiet_host.h"

extern "C" void* __libc_malloc(std::size_t size);

namespace grizzlewick::testing {
namespace {

// While set, the allocations code inside this mapping asks for are refused; the C library's
// own (the thread's storage for the module, made when the module first touches it) are not.
std::atomic<bool> refusing{false};
LoadedObject refusedModule;

bool refusedCaller(const void* caller) {
    const auto at = reinterpret_cast<std::uintptr_t>(caller);
    return at >= reinterpret_cast<std::uintptr_t>(refusedModule.mapStart) &&
           at < reinterpret_cast<std::uintptr_t>(refusedModule.mapEnd);
}

}  // namespace
}  // namespace grizzlewick::testing

// Every allocation of the process, the modules' included (their runtime's operator new calls
// malloc through the global scope, where this comes first): glibc's own, unless refused.
extern "C" void* malloc(std::size_t size) noexcept {
    using namespace grizzlewick::testing;
    if (refusing.load(std::memory_order_relaxed) && refusedCaller(__builtin_return_address(0))) {
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}

namespace grizzlewick::testing {
namespace {

constexpr int kParams = 9;

// Calls `make` with every allocation of the module that holds `entry` refused: what it makes
// must fail cleanly.
template <typename Make>
auto withAllocationsRefused(const void* entry, Make make) {
    if (!findLoadedObject(entry, refusedModule)) refusedModule = LoadedObject{};
    refusing = true;
    auto made = make();
    refusing = false;
    return made;
}

// A state of every kind of value: the parameters off their defaults, a drawn table.
void setExchangeState(vst::AEffect* e) {
    const float values[kParams] = {0.8f, 0.2f, 0.9f, 0.99f, 0.35f, 0.5f, 0.27f, 1.0f, 0.61f};
    for (int i = 0; i < kParams; ++i) e->setParameter(e, i, values[i]);
    for (int i = 0; i < 128; ++i) {
        e->setParameter(e, 10, static_cast<float>(i));
        e->setParameter(e, 11, static_cast<float>((i * 53) % 260 - 60));
    }
}

// The VST 2.4 module; gives the state it saved, for the VST 3 bundle to load.
std::vector<unsigned char> checkVst2(const char* path, std::uint64_t golden) {
    tools::LoadedModule m = tools::loadModule(path);
    check(m.vstPluginMain != nullptr, std::string("the VST 2.4 module loads: ") + path + " " + m.error);
    if (!m.vstPluginMain) return {};
    check(tools::goldenDigestOfVst2(m.vstPluginMain) == golden, "VST 2.4: the golden digest");

    std::vector<unsigned char> saved;
    {
        Vst2 source(m.vstPluginMain), restored(m.vstPluginMain);
        if (source.e && restored.e) {
            setExchangeState(source.e);
            saved = source.chunk();
            restored.setChunk(saved);
            bool same = saved.size() == 564 && restored.chunk() == saved;
            for (int i = 0; i < kParams; ++i)
                same = same && restored.e->getParameter(restored.e, i) == source.e->getParameter(source.e, i);
            check(same, "VST 2.4: a saved state restored gives the same 564 bytes and parameters");
        } else {
            check(false, "VST 2.4: instances made");
        }
    }

    vst::AEffect* refused = withAllocationsRefused(reinterpret_cast<const void*>(m.vstPluginMain),
                                                   [&] { return m.vstPluginMain(tools::quietHost); });
    check(refused == nullptr, "VST 2.4: out of memory, the entry point catches the exception and makes no effect");
    {
        Vst2 after(m.vstPluginMain);
        check(after.e != nullptr, "VST 2.4: an effect again once memory is back");
    }
    check(tools::unloadModule(m), "VST 2.4: the module is unloaded");
    return saved;
}

// One instance of the bundle's effect as the golden render drives it. The edition takes no
// MIDI: a host maps controllers to parameters, here as the VST 2.4 module maps them
// (controllers 70, 71, 72 to parameters 0, 1, 2, value / 127).
class Vst3Golden final : public tools::GoldenInstance {
public:
    Vst3Golden(IPluginFactory* factory, const char* cid) : fx(factory, cid) {
        if (fx.valid()) fx.start(1024);
    }
    ~Vst3Golden() override {
        if (fx.valid()) fx.stop();
    }
    bool valid() const { return fx.valid(); }

    std::vector<unsigned char> state() override { return fx.state(); }
    void load(const std::vector<unsigned char>& block) override { fx.load(block); }
    void set(int index, float value) override { next.add(static_cast<ParamID>(index), 0, value); }
    void controlChange(unsigned char status, unsigned char controller, unsigned char value) override {
        if ((status & 0xF0) == 0xB0 && controller >= 70 && controller <= 72)
            next.add(static_cast<ParamID>(controller - 70), 0, static_cast<float>(value / 127.0));
    }
    void process(float* inL, float* inR, float* outL, float* outR, int frames) override {
        fx.process(inL, inR, outL, outR, frames, &next);
        next.clear();
    }

private:
    ComponentInstance fx;
    ParameterChanges next;  // the changes for the next block
};

void checkVst3(const char* path, std::uint64_t golden, const std::vector<unsigned char>& vst2State) {
    LoadedBundle bundle = loadBundle(path);
    check(bundle.factory != nullptr, std::string("the VST 3 bundle loads: ") + bundle.binary + " " + bundle.error);
    if (!bundle.factory) return;
    PClassInfo info{};
    check(findClass(bundle.factory, info), "VST 3: the factory has the effect's class");

    const std::uint64_t digest = tools::goldenDigest([&]() -> std::unique_ptr<tools::GoldenInstance> {
        std::unique_ptr<Vst3Golden> fx(new Vst3Golden(bundle.factory, info.cid));
        if (!fx->valid()) return nullptr;
        return fx;
    });
    check(digest == golden, "VST 3: the golden digest");

    {
        ComponentInstance fromVst2(bundle.factory, info.cid), restored(bundle.factory, info.cid);
        if (fromVst2.valid() && restored.valid()) {
            fromVst2.load(vst2State);
            const std::vector<unsigned char> saved = fromVst2.state();
            check(vst2State.size() == 564 && saved == vst2State, "VST 3: the VST 2.4 module's state loads and saves as it came");
            restored.load(saved);
            bool same = restored.state() == saved;
            for (int32 i = 0; i < kParams; ++i)
                same = same && restored.controller->getParamNormalized(static_cast<ParamID>(i)) ==
                                   fromVst2.controller->getParamNormalized(static_cast<ParamID>(i));
            check(same, "VST 3: a saved state restored gives the same bytes and parameters");
        } else {
            check(false, "VST 3: instances made");
        }
    }

    void* made = nullptr;
    const tresult refused = withAllocationsRefused(dlsym(bundle.handle, "GetPluginFactory"), [&] { return bundle.factory->createInstance(info.cid, IComponent::iid.data(), &made); });
    check(refused == kOutOfMemory && made == nullptr, "VST 3: out of memory, the factory catches the exception and makes nothing");
    {
        ComponentInstance after(bundle.factory, info.cid);
        check(after.valid(), "VST 3: an instance again once memory is back");
    }
    check(unloadBundle(bundle), "VST 3: the module is left");
}

int run(int argc, char** argv) {
    if (argc != 4) {
        std::printf("usage: loader_check VST2_MODULE VST3_BUNDLE GOLDEN_DIGEST\n");
        return 2;
    }
    const std::uint64_t golden = std::strtoull(argv[3], nullptr, 16);
    const std::vector<unsigned char> state = checkVst2(argv[1], golden);
    checkVst3(argv[2], golden, state);
    return summary("loader_check");
}

}  // namespace
}  // namespace grizzlewick::testing

int main(int argc, char** argv) { return grizzlewick::testing::run(argc, argv); }
