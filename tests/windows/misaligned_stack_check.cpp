// 32-bit Windows hosts guarantee only 4-byte stack alignment when they call a plug-in. This
// program calls the module's entry points with the stack deliberately off the 16-byte grid
// that GCC's code otherwise assumes, through every path that runs SSE code with stack spills:
// construction, parameters with their filter and gain updates, texts, state, processing.
//
//   misaligned_stack_check MODULE.dll
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "dsp/bits.h"
#include "plugin/vst/aeffect.h"
#include "tests/support/check_report.h"
#include "tools/module_loader.h"
#include "tools/quiet_host.h"

// misalignedCall(fn, args, count): calls the cdecl function fn with `count` 32-bit arguments,
// arranged so that the stack pointer is 4 modulo 16 at the call (0 modulo 16 on entry, where
// aligned code expects 12). Returns what fn returns in eax (or leaves st0 for float results).
asm(R"(
    .text
    .globl _misalignedCall
_misalignedCall:
    push %ebp
    mov %esp, %ebp
    push %esi
    push %edi
    push %ebx
    mov 8(%ebp), %eax
    mov 12(%ebp), %esi
    mov 16(%ebp), %ecx
    and $-16, %esp
    mov %ecx, %edx
    shl $2, %edx
    neg %edx
    add $12, %edx
    and $15, %edx
    sub %edx, %esp
1:  test %ecx, %ecx
    jz 2f
    dec %ecx
    push (%esi,%ecx,4)
    jmp 1b
2:  call *%eax
    lea -12(%ebp), %esp
    pop %ebx
    pop %edi
    pop %esi
    pop %ebp
    ret
)");
extern "C" std::intptr_t misalignedCall(const void* fn, const std::uint32_t* args, int count);
extern "C" float misalignedCallFloat(const void* fn, const std::uint32_t* args, int count)
    __asm__("_misalignedCall");

namespace grizzlewick::testing {
namespace {

// Reports the stack pointer on its own entry (frame pointer + 4): the trampoline's control.
std::uintptr_t entryStack = 0;
extern "C" __attribute__((noinline)) int recordEntryStack() {
    entryStack = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) + 4;
    return 0;
}

std::uint32_t word(const void* p) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p)); }
std::uint32_t word(float f) { return floatBits(f); }

std::intptr_t dispatch(vst::AEffect* e, vst::int32 op, vst::int32 index, vst::intptr value,
                       void* ptr, float opt) {
    const std::uint32_t args[6] = {word(e), static_cast<std::uint32_t>(op),
                                   static_cast<std::uint32_t>(index),
                                   static_cast<std::uint32_t>(value), word(ptr), word(opt)};
    return misalignedCall(reinterpret_cast<const void*>(e->dispatcher), args, 6);
}

int runCheck(int argc, char** argv) {
    if (argc < 2) {
        std::printf("usage: misaligned_stack_check MODULE.dll\n");
        return 2;
    }
    misalignedCall(reinterpret_cast<const void*>(&recordEntryStack), nullptr, 0);
    check(entryStack % 16 == 0, "the trampoline really leaves the stack off the expected grid");

    tools::LoadedModule module = tools::loadModule(argv[1]);
    check(module.handle != nullptr, std::string("loaded ") + argv[1] + (module.handle ? "" : ": " + module.error));
    if (!module.handle) return summary("misaligned_stack_check");
    const void* entry = reinterpret_cast<const void*>(module.vstPluginMain);
    check(entry != nullptr, "VSTPluginMain exported");
    if (!entry) return summary("misaligned_stack_check");

    const std::uint32_t hostArg[1] = {word(reinterpret_cast<const void*>(&tools::quietHost))};
    auto* e = reinterpret_cast<vst::AEffect*>(misalignedCall(entry, hostArg, 1));
    check(e != nullptr, "construction");
    if (!e) return summary("misaligned_stack_check");

    for (int i = 0; i < 9; ++i) {
        const std::uint32_t args[3] = {word(e), static_cast<std::uint32_t>(i), word(0.37f + 0.05f * i)};
        misalignedCall(reinterpret_cast<const void*>(e->setParameter), args, 3);
        const std::uint32_t getArgs[2] = {word(e), static_cast<std::uint32_t>(i)};
        const float v =
            misalignedCallFloat(reinterpret_cast<const void*>(e->getParameter), getArgs, 2);
        check(v == 0.37f + 0.05f * i || (i == 3 && v == 0.52f), "parameter round trip");
    }
    char text[64];
    dispatch(e, vst::effGetParamDisplay, 6, 0, text, 0.0f);
    check(text[0] != 0, "cutoff display");
    void* chunk = nullptr;
    const std::intptr_t size = dispatch(e, vst::effGetChunk, 0, 0, &chunk, 0.0f);
    check(size == 564, "state saved");
    std::vector<unsigned char> copy(static_cast<unsigned char*>(chunk),
                                    static_cast<unsigned char*>(chunk) + size);
    check(dispatch(e, vst::effSetChunk, 0, size, copy.data(), 0.0f) == 1, "state loaded");

    std::vector<float> l(512), r(512);
    for (int i = 0; i < 512; ++i) l[i] = r[i] = (i % 64) / 32.0f - 1.0f;
    float* io[2] = {l.data(), r.data()};
    const std::uint32_t processArgs[4] = {word(e), word(io), word(io), 512};
    for (int block = 0; block < 8; ++block)
        misalignedCall(reinterpret_cast<const void*>(e->processReplacing), processArgs, 4);
    bool finite = true;
    for (float x : l) finite = finite && x == x;
    check(finite, "processing");

    dispatch(e, vst::effClose, 0, 0, nullptr, 0.0f);
    tools::unloadModule(module);
    return summary("misaligned_stack_check");
}

}  // namespace
}  // namespace grizzlewick::testing

int main(int argc, char** argv) { return grizzlewick::testing::runCheck(argc, argv); }
