// Grizzlewick as a CLAP plug-in: the effect that the VST 2.4 module hands out
// (EmbeddedEffect) behind the interface's plug-in record and the extensions a stereo effect
// with an editor offers: audio and note ports, parameters, state, gui, latency, and on Linux
// the host's timer and file-descriptor services that drive the editor.
//
// Parameters: the host's value events are applied at their frame offsets inside process (the
// block runs in stretches between them) or at once in flush; MIDI controllers 70-72 act as in
// the VST 2.4 module, at their offsets too. The editor edits the effect directly, as in the
// VST 2.4 module; its gestures queue up for the host's next process or flush.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "plugin/clap/gesture_queue.h"
#include "plugin/clap/gui_interfaces.h"
#include "plugin/clap/params_interfaces.h"
#include "plugin/clap/port_interfaces.h"
#include "plugin/clap/state_interfaces.h"
#include "plugin/embedded_effect.h"
#include "plugin/identity.h"
#include "plugin/zorblin.h"

namespace grizzlewick::clap {

class EffectPlugin final : private EditListener {
public:
    // Main thread (the factory's createPlugin). The record the host gets, not yet
    // initialised; null without memory.
    static const Plugin* create(const Host* host);
    // Any thread: the instance behind a record the host hands back; null for a null record.
    static EffectPlugin* of(const Plugin* plugin);

    EffectPlugin(const EffectPlugin&) = delete;
    EffectPlugin& operator=(const EffectPlugin&) = delete;

    // The plug-in record. Main thread unless noted; none of them blocks.
    // Asks for the host's extensions; a second call changes nothing.
    bool init();
    // Closes the editor, deactivates and frees the instance.
    void destroy();
    // False before init or while active. The rate is only stored, as the VST 2.4 module does.
    bool activate(double sampleRate, std::uint32_t minFrames, std::uint32_t maxFrames);
    void deactivate();
    // Audio thread; never allocates or locks. False while not active.
    bool startProcessing();
    void stopProcessing();
    // Audio thread; never allocates or locks. The effect keeps no state that a reset could
    // clear without changing its sound against the other editions: nothing to do.
    void reset();
    // Audio thread; never allocates or locks. Stereo 32-bit buffers, in place too. Error before
    // activate, and for a block without buffers (whose events still hold from here on).
    ProcessStatus process(const Process* process);
    // Any thread; never blocks: our table for an extension id, or null.
    const void* getExtension(const char* id);
    void onMainThread();

    // clap.audio-ports, clap.note-ports, clap.latency. Main thread.
    std::uint32_t audioPortCount(bool isInput);
    bool audioPortInfo(std::uint32_t index, bool isInput, AudioPortInfo* info);
    std::uint32_t notePortCount(bool isInput);
    bool notePortInfo(std::uint32_t index, bool isInput, NotePortInfo* info);
    std::uint32_t latency();

    // clap.params. Main thread unless noted. Ids are the parameter indices 0-8; values are
    // the normalised ones, but the switch's 0 or 1 and a filter type's 0-3.
    std::uint32_t paramCount();
    bool paramInfo(std::uint32_t index, ParamInfo* info);
    // Any thread; never blocks: the effect's value, within the declared range.
    bool paramValue(Id id, double* value);
    // Any thread; never blocks: the VST 2.4 module's display text of `value`, and back.
    bool valueToText(Id id, double value, char* text, std::uint32_t capacity);
    bool textToValue(Id id, const char* text, double* value);
    // Audio thread while active, main thread otherwise; never allocates or locks. Applies the
    // events at once and sends the editor's queued gestures.
    void flush(const InputEvents* in, const OutputEvents* out);

    // clap.state. Main thread. The 564-byte block, exactly as the VST 2.4 module's chunk:
    // load reads up to its size; a damaged, short, empty or failing stream is refused (false)
    // and changes nothing, as in the VST 3 and LV2 editions.
    bool save(const OStream* stream);
    bool load(const IStream* stream);

    // clap.gui, embedded only ("x11" on Linux, "win32" on Windows). Main thread.
    bool guiIsApiSupported(const char* api, bool isFloating);
    bool guiPreferredApi(const char** api, bool* isFloating);
    bool guiCreate(const char* api, bool isFloating);
    void guiDestroy();
    bool guiSetScale(double scale);
    bool guiSize(std::uint32_t* width, std::uint32_t* height);
    bool guiCanResize();
    bool guiResizeHints(GuiResizeHints* hints);
    bool guiAdjustSize(std::uint32_t* width, std::uint32_t* height);
    bool guiSetSize(std::uint32_t width, std::uint32_t height);
    // Opens the editor inside the host's window.
    bool guiSetParent(const Window* window);
    bool guiSetTransient(const Window* window);
    void guiSuggestTitle(const char* title);
    bool guiShow();
    bool guiHide();
    // clap.timer-support, clap.posix-fd-support (Linux): an idle pass of the open editor.
    void onTimer(Id timerId);
    void onFd(int fd, std::uint32_t flags);

    // The effect itself (tests, diagnostics).
    EmbeddedEffect& effect() { return *embedded; }

private:
    EffectPlugin(const Host* host, std::unique_ptr<EmbeddedEffect> effect);
    ~EffectPlugin();

    template <typename Extension>
    const Extension* hostExtension(const char* id) const;
    // Audio thread (or flush's); never allocates. One input event; MIDI controllers that move a
    // parameter are told to the host as a value it should not record, at `time`.
    void apply(const EventHeader& event, const OutputEvents* out, std::uint32_t time);
    // Audio thread (or flush's): as many queued gestures as the host takes.
    void sendGestures(const OutputEvents* out);
    void run(float* const* in, float* const* out, std::uint32_t start, std::uint32_t count);
    void closeEditor();
    // Per window system (effect_gui_x11.cpp, effect_gui_win32.cpp).
    static const char* windowApi();
    static void* parentOf(const Window& window);
    void connectHostLoop();
    void disconnectHostLoop();

    // EditListener: the editor's gestures, queued for the host. UI thread.
    void beginEdit(std::int32_t index) override;
    void performEdit(std::int32_t index, float value) override;
    void endEdit(std::int32_t index) override;
    void queue(const Gesture& gesture);

    Plugin record;
    const Host* host;
    std::unique_ptr<EmbeddedEffect> embedded;
    const HostParams* hostParams = nullptr;
    const HostState* hostState = nullptr;
    const HostTimerSupport* hostTimers = nullptr;
    const HostPosixFdSupport* hostFds = nullptr;
    bool initialised = false;
    bool active = false;
    std::atomic<bool> processing{false};
    GestureQueue gestures;
    // UI thread: how each parameter's latest gesture went into the ring.
    enum class Pending : std::uint8_t { sent, valueDropped, skipped };
    std::array<Pending, kNumParams> pending{};
    bool guiCreated = false;
    bool editorOpen = false;
    Id timerId = kInvalidId;
    int watchedFd = -1;
    unsigned char stateBuffer[kStateChunkSize];  // a block on its way in
};

}  // namespace grizzlewick::clap
