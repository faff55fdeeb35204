/*
 * Answers a plug-in's calls to the host and records its requests in the HostContext that belongs
 * to the effect. The loader calls beginLoading() before the entry point, bindEffect() once it has
 * the effect, and endLoading() afterwards; in between, calls from that thread still find the
 * context. With no context at all, queries get fixed defaults and requests are dropped.
 */
#include "host/host_callback.h"

#include <cstring>

namespace grizzlewick::host {

namespace {

// One per thread, so loading on one thread does not affect unbound calls on another.
thread_local HostContext* tLoading = nullptr;

// A bound effect wins over the loading context. The result may be null, which hostCallback() has
// to test before each use.
HostContext* contextOf(vst::AEffect* effect) {
    if (effect != nullptr && effect->resvd1 != 0) return reinterpret_cast<HostContext*>(effect->resvd1);
    return tLoading;
}

// The plug-in's buffer is at least 64 bytes for these strings.
void copyText(void* ptr, const char* text) {
    if (ptr == nullptr) return;
    char* out = static_cast<char*>(ptr);
    // strncpy pads short text with zeros but does not terminate text that fills the limit, hence
    // the explicit zero at index 63. All 64 bytes are written.
    std::strncpy(out, text, 63);
    out[63] = '\0';
}

// Returns 1 for yes, -1 for a definite no and 0 for a string in neither list. Matching is exact
// and case-sensitive.
vst::intptr canDo(const char* what) {
    if (what == nullptr) return 0;
    static const char* const kYes[] = {"sendVstEvents", "sendVstMidiEvent", "supplyIdle", "sizeWindow"};
    static const char* const kNo[] = {"receiveVstEvents", "receiveVstMidiEvent", "offline",
                                      "openFileSelector", "closeFileSelector", "shellCategory",
                                      "startStopProcess", "sendVstTimeInfo", "acceptIOChanges"};
    for (const char* y : kYes)
        if (std::strcmp(what, y) == 0) return 1;
    for (const char* n : kNo)
        if (std::strcmp(what, n) == 0) return -1;
    return 0;
}

}  // namespace

void beginLoading(HostContext* context) { tLoading = context; }
void endLoading() { tLoading = nullptr; }

// Stores a bare pointer and takes no ownership: the context must outlive every callback made with
// this effect, and effect must not be null.
void bindEffect(vst::AEffect* effect, HostContext* context) {
    effect->resvd1 = reinterpret_cast<vst::intptr>(context);
}

vst::intptr VSTCALLBACK hostCallback(vst::AEffect* effect, vst::int32 opcode, vst::int32 index,
                                     vst::intptr value, void* ptr, float opt) {
    (void)value;
    HostContext* ctx = contextOf(effect);
    switch (opcode) {
        case vst::audioMasterVersion:
            return vst::kVstVersion;
        case vst::audioMasterCurrentId:
            return 0;
        case vst::audioMasterIdle:
            // Relaxed order is enough because the counter stands alone and guards no other data.
            if (ctx) ctx->idleRequests.fetch_add(1, std::memory_order_relaxed);
            return 0;
        case vst::audioMasterGetSampleRate:
            // The cast drops any fraction of the rate.
            return ctx ? static_cast<vst::intptr>(ctx->sampleRate.load()) : 44100;
        case vst::audioMasterGetBlockSize:
            return ctx ? ctx->blockSize.load() : 512;
        case vst::audioMasterGetTime:
            return 0;  // no transport: no VstTimeInfo
        case vst::audioMasterWantMidi:
            if (ctx) ctx->wantsMidi = true;
            return 0;
        case vst::audioMasterCanDo:
            return canDo(static_cast<const char*>(ptr));
        case vst::audioMasterGetVendorString:
            copyText(ptr, kHostVendor);
            return 1;
        case vst::audioMasterGetProductString:
            copyText(ptr, kHostProduct);
            return 1;
        case vst::audioMasterGetVendorVersion:
            return kHostVendorVersion;
        case vst::audioMasterAutomate:
            if (ctx) {
                ctx->automateCount.fetch_add(1, std::memory_order_relaxed);
                ctx->lastAutomatedIndex = index;
                ctx->lastAutomatedValue = opt;
            }
            return 0;
        case vst::audioMasterBeginEdit:
            if (ctx) ctx->beginEditCount.fetch_add(1, std::memory_order_relaxed);
            return 0;
        case vst::audioMasterEndEdit:
            if (ctx) ctx->endEditCount.fetch_add(1, std::memory_order_relaxed);
            return 0;
        case vst::audioMasterSizeWindow:
            // Accepts 1 to 8192 in each direction, and only while the editor is open. Since value
            // is pointer-sized, the limit also ensures that the cast to int below loses nothing.
            if (ctx == nullptr || !ctx->editorOpen || index <= 0 || value <= 0 || index > 8192 ||
                value > 8192)
                return 0;
            // Only notes the wanted size; no window is touched here, because this may run on any
            // thread.
            ctx->requestedWidth = index;
            ctx->requestedHeight = static_cast<int>(value);
            return 1;
        default:
            return 0;
    }
}

}  // namespace grizzlewick::host
