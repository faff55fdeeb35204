/*
 * Wraps the effect record that a module's entry point returns. Opcodes go through dispatch(),
 * while parameter values use the record's own function pointers. The constructor checks the record
 * before storing it, and the other methods rely on that: they use `record` and its dispatcher
 * without testing them again. Texts and chunks are copied out, so callers hold no pointers into
 * the plug-in's memory.
 */
#include "host/plugin.h"

#include "host/errors.h"
#include "host/fxp.h"

namespace grizzlewick::host {

namespace {
constexpr std::size_t kTextBuffer = 512;  // far above every kVstMax*Len
}

Plugin::Plugin(const std::string& modulePath, double sampleRate, int blockSize)
    : library(Module::open(modulePath)), context(new HostContext()) {
    context->sampleRate = sampleRate;
    context->blockSize = blockSize;
    // An effect may call hostCallback while its entry point is still running, before there is a
    // returned record for bindEffect() to tie to the context. The context's rate and block size
    // are therefore filled in first.
    beginLoading(context.get());
    vst::AEffect* e = library->entry()(hostCallback);
    endLoading();
    if (e == nullptr)
        throw RunError("module '" + modulePath + "': its entry point " + library->entryName() +
                       " returned no effect");
    // The magic is checked before the other fields, which mean nothing if this is not an effect
    // record.
    if (e->magic != vst::kEffectMagic)
        throw RunError("module '" + modulePath + "': not a VST 2.4 effect (magic '" +
                       fxp::idText(e->magic) + "', expected 'VstP')");
    if (e->dispatcher == nullptr)
        throw RunError("module '" + modulePath + "': the effect has no dispatcher");
    if (e->numParams < 0 || e->numPrograms < 0 || e->numInputs < 0 || e->numOutputs < 0 ||
        e->numParams > 100000 || e->numInputs > 256 || e->numOutputs > 256)
        throw RunError("module '" + modulePath + "': implausible counts (params " +
                       std::to_string(e->numParams) + ", inputs " + std::to_string(e->numInputs) +
                       ", outputs " + std::to_string(e->numOutputs) + ")");
    record = e;
    bindEffect(record, context.get());
    dispatch(vst::effOpen);
    dispatch(vst::effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
    // Rate and block size are sent while the effect is still suspended, before the first resume().
    dispatch(vst::effSetBlockSize, 0, blockSize);
}

// The body runs before the members are destroyed, so the module's code is still loaded for these
// calls. Members then go in reverse order of declaration: the context first, the library last.
Plugin::~Plugin() {
    if (record == nullptr) return;
    if (isRunning) suspend();
    dispatch(vst::effClose);  // the effect is gone after this
    record = nullptr;
}

void Plugin::requireReplacing() const {
    if (!hasFlag(vst::effFlagsCanReplacing) || record->processReplacing == nullptr)
        throw RunError("module '" + library->path() +
                       "': the plug-in does not offer processReplacing (effFlagsCanReplacing is clear); "
                       "this host does not use the deprecated accumulating process");
}

vst::intptr Plugin::dispatch(vst::int32 opcode, vst::int32 index, vst::intptr value, void* ptr,
                             float opt) {
    return record->dispatcher(record, opcode, index, value, ptr, opt);
}

std::string Plugin::text(vst::int32 opcode, vst::int32 index) {
    char buffer[kTextBuffer] = {};
    dispatch(opcode, index, 0, buffer);
    // A plug-in that fills the buffer without a terminator yields at most 511 characters; one that
    // writes nothing yields an empty string, as the buffer starts zeroed.
    buffer[kTextBuffer - 1] = '\0';
    return buffer;
}

void Plugin::setProgramName(const std::string& name) {
    char buffer[vst::kVstMaxProgNameLen] = {};
    // copy() adds no terminator; the last byte, left out of the count, is still zero and ends the
    // name.
    name.copy(buffer, sizeof buffer - 1);
    dispatch(vst::effSetProgramName, 0, 0, buffer);
}

float Plugin::getParameter(int index) {
    // An effect without a getter reads as 0, and one without a setter ignores the value; neither
    // is an error.
    return record->getParameter ? record->getParameter(record, index) : 0.0f;
}

void Plugin::setParameter(int index, float value) {
    if (record->setParameter) record->setParameter(record, index, value);
}

std::vector<std::uint8_t> Plugin::getChunk(bool program) {
    void* data = nullptr;
    // Index 1 asks for the current program, 0 for the whole bank. The plug-in stores the address
    // of its bytes in `data` and returns their count.
    const vst::intptr size = dispatch(vst::effGetChunk, program ? 1 : 0, 0, &data);
    if (size <= 0 || data == nullptr)
        throw RunError("the plug-in returned no state chunk (effGetChunk gave " +
                       std::to_string(static_cast<long long>(size)) + ")");
    // Bounds the allocation below: exactly 1 GiB passes, one byte more is refused.
    if (size > (vst::intptr{1} << 30))
        throw RunError("the plug-in's state chunk claims an implausible size of " +
                       std::to_string(static_cast<long long>(size)) + " bytes");
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return std::vector<std::uint8_t>(bytes, bytes + size);
}

void Plugin::setChunk(const std::vector<std::uint8_t>& chunk, bool program) {
    std::vector<std::uint8_t> copy(chunk);
    if (copy.empty()) copy.push_back(0);  // never hand over a null pointer
    // The size is that of the original chunk, so an empty one arrives as size 0 with a valid
    // pointer to the padding byte.
    dispatch(vst::effSetChunk, program ? 1 : 0, static_cast<vst::intptr>(chunk.size()), copy.data());
}

void Plugin::resume() {
    // Repeated calls send nothing, so through resume() and suspend() the plug-in sees on and off
    // strictly alternate.
    if (isRunning) return;
    dispatch(vst::effMainsChanged, 0, 1);
    isRunning = true;
}

void Plugin::suspend() {
    if (!isRunning) return;
    dispatch(vst::effMainsChanged, 0, 0);
    isRunning = false;
}

std::string printable(const std::string& text) {
    std::string out;
    // Without the cast, a signed char holding a UTF-8 byte such as 0xC3 would be negative and
    // count as a control character; such bytes pass unchanged.
    for (char c : text) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
    return out;
}

}  // namespace grizzlewick::host
