// What an instance costs a host that makes them by the dozen (scanning, inserting, loading a
// project), measured on the built module loaded as a host loads it (dlopen, VSTPluginMain, the
// dispatcher):
// - BM_InstanceMemory: 100 instances created, opened and resumed, their editors never opened;
//   the resident memory and the heap they add, per instance (counters resident_KB, heap_KB).
//   The module is loaded afresh for every run, so nothing an earlier run left counts.
// - BM_InstanceCreateClose: one create, open and close, after a first instance.
// The module is dist/Grizzlewick.so; GRZ_INSTANCE_BENCH_MODULES=a.so:b.so measures those
// modules instead (other plug-ins, or an older build of this one).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/module_loader.h"
#include "tools/quiet_host.h"

namespace grizzlewick {
namespace {

using tools::quietHost;

using tools::EntryProc;
using tools::LoadedModule;

constexpr int kInstances = 100;

double residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

double heapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

class Module {
public:
    explicit Module(const std::string& path) : module(tools::loadModule(path.c_str())) {}
    ~Module() { tools::unloadModule(module); }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    // Older modules export only main.
    EntryProc entry() const { return module.vstPluginMain ? module.vstPluginMain : module.main; }
    const std::string& error() const { return module.error; }

private:
    LoadedModule module;
};

// Created, opened and resumed, as a host that inserts the effect.
vst::AEffect* createOpened(EntryProc entry) {
    vst::AEffect* e = entry(&quietHost);
    if (!e) return nullptr;
    e->dispatcher(e, vst::effOpen, 0, 0, nullptr, 0.0f);
    e->dispatcher(e, vst::effMainsChanged, 0, 1, nullptr, 0.0f);
    return e;
}

void closeInstance(vst::AEffect* e) {
    e->dispatcher(e, vst::effMainsChanged, 0, 0, nullptr, 0.0f);
    e->dispatcher(e, vst::effClose, 0, 0, nullptr, 0.0f);
}

void BM_InstanceMemory(benchmark::State& state, const std::string& path) {
    double resident = 0, heap = 0;
    for (auto _ : state) {
        Module module(path);
        if (!module.entry()) {
            state.SkipWithError(("cannot load " + path + ": " + module.error()).c_str());
            return;
        }
        std::vector<vst::AEffect*> instances;
        instances.reserve(kInstances);
        malloc_trim(0);  // what earlier runs freed goes back to the system: only new pages count
        const double residentBefore = residentBytes(), heapBefore = heapBytes();
        for (int i = 0; i < kInstances; ++i) instances.push_back(createOpened(module.entry()));
        resident += residentBytes() - residentBefore;
        heap += heapBytes() - heapBefore;
        for (vst::AEffect* e : instances)
            if (e) closeInstance(e);
    }
    const double perInstanceKB = 1024.0 * kInstances * static_cast<double>(state.iterations());
    state.counters["resident_KB"] = resident / perInstanceKB;
    state.counters["heap_KB"] = heap / perInstanceKB;
}

void BM_InstanceCreateClose(benchmark::State& state, const std::string& path) {
    Module module(path);
    if (!module.entry()) {
        state.SkipWithError(("cannot load " + path + ": " + module.error()).c_str());
        return;
    }
    // The first instance of a process may set up what every later one shares.
    if (vst::AEffect* first = createOpened(module.entry())) closeInstance(first);
    for (auto _ : state) {
        vst::AEffect* e = module.entry()(&quietHost);
        if (!e) {
            state.SkipWithError("no instance");
            return;
        }
        e->dispatcher(e, vst::effOpen, 0, 0, nullptr, 0.0f);
        e->dispatcher(e, vst::effClose, 0, 0, nullptr, 0.0f);
    }
}

std::vector<std::string> modulesToMeasure() {
    std::vector<std::string> paths;
    const char* list = std::getenv("GRZ_INSTANCE_BENCH_MODULES");
    std::string rest = list ? list : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        if (colon != 0) paths.push_back(rest.substr(0, colon));
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
    if (paths.empty()) paths.push_back(GRZ_BENCH_MODULE);
    return paths;
}

// Registered at start-up: one pair of benchmarks per module.
const bool registered = [] {
    for (const std::string& path : modulesToMeasure()) {
        const std::string name = path.substr(path.find_last_of('/') + 1);
        benchmark::RegisterBenchmark(("BM_InstanceMemory/" + name).c_str(), BM_InstanceMemory, path)
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_InstanceCreateClose/" + name).c_str(), BM_InstanceCreateClose, path)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
}  // namespace grizzlewick
