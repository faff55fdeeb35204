// The effect's editor: a 277 × 340 panel with four sliders, two cutoff knobs, two filter-type
// switches, the shaper on/off button and the shaper curve control, kept in step with the
// effect's parameters and shaper table in both directions.
//
// Threads: construction, open, close, idle, notify and valueChanged run on the host's
// user-interface thread (the thread that creates the effect); setParameter runs on whatever
// thread called the effect's setParameter, the audio thread included.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "editor/toolkit/toolkit.h"
#include "resources/resource_ids.h"

namespace grizzlewick {

class CMuteableHorizontalSwitch;
class MyCKickShaper;
class Zorblin;

class ADEditor : public AEffGUIEditor, public CControlListener, public CBaseObject {
public:
    // Identifiers of the six images, in the order the constructor loads them (that of
    // bitmapMembers()).
    static constexpr std::int32_t kImageLoadOrder[6] = {kBackgroundImage,   kSliderTrackImage,
                                                        kSliderHandleImage, kShaperSwitchImage,
                                                        kKnobImage,         kFilterTypeImage};
    static constexpr std::uint32_t kNeverOpenedPeriodMs = 240;
    static constexpr std::uint32_t kOpenPeriodMs = 40;
    static constexpr std::uint32_t kClosedPeriodMs = 950;
    // The shaper curve control's tag: it has no parameter of its own and edits the table.
    static constexpr std::int32_t kShaperTag = 10;

    // Thread that creates the effect: registers with the effect, loads the six images (their
    // sizes; the pixels are taken at the first open), sets the rectangle from the background's
    // size and starts the idle timer (240 ms).
    explicit ADEditor(vst::AudioEffect* effect);
    // Thread that destroys the effect (the UI thread): releases the images and the timer once
    // each, then the frame if one is still held.
    ~ADEditor() override;

    // UI thread: takes the six images' pixels (the process's shared copies, decoded now if no
    // other editor holds them), builds a new frame with the ten controls inside the host's
    // window (`ptr`: HWND or X11 Window id; null draws offscreen), reads every value and the
    // whole table from the effect, speeds the timer up to 40 ms. Always true.
    bool open(void* ptr) override;
    // UI thread: slows the timer to 950 ms; from here on nothing touches the frame or its
    // controls, which are released at once (or, for a close from inside the frame's own mouse
    // handling, as soon as that is over).
    void close() override;
    // UI thread (host idle, the timer, a control's mouse tracking): repaints what changed and
    // marks the steps the audio used last. Does nothing unless open.
    void idle() override;
    // Any thread, the audio thread included; never blocks except for the table transfer of a
    // full refresh (index 13), which waits for a table pair of the UI thread (a few
    // nanoseconds). Moves the control of parameter 0 … 8, or reloads everything on 13.
    void setParameter(vst::int32 index, float value) override;

    // UI thread: a control changed; sends it to the effect (and the host) or edits the table.
    void valueChanged(CControl* control) override;

    // The timer's thread (the UI thread): the tick runs idle.
    CMessageResult notify(CBaseObject* sender, const char* message) override;

    bool isOpen() const { return editorOpen.load(); }
    CVSTGUITimer* getIdleTimer() const { return idleTimer; }

    // The controls of the current frame (null before the first open and after a close).
    CHorizontalSlider* preGainSlider = nullptr;
    CHorizontalSlider* prePanSlider = nullptr;
    COnOffButton* shaperSwitchButton = nullptr;
    CHorizontalSlider* postGainSlider = nullptr;
    CHorizontalSlider* wetDrySlider = nullptr;
    CAnimKnob* preCutoffKnob = nullptr;
    CAnimKnob* postCutoffKnob = nullptr;
    CMuteableHorizontalSwitch* preFilterTypeSwitch = nullptr;
    CMuteableHorizontalSwitch* postFilterTypeSwitch = nullptr;
    MyCKickShaper* shaperControl = nullptr;

    // Held from construction to destruction, one reference each.
    CBitmap* backgroundBitmap = nullptr;
    CBitmap* shaperSwitchBitmap = nullptr;
    CBitmap* sliderTrackBitmap = nullptr;
    CBitmap* sliderHandleBitmap = nullptr;
    CBitmap* knobBitmap = nullptr;
    CBitmap* filterTypeBitmap = nullptr;

private:
    // The six image members, in the order they are loaded and released.
    std::array<CBitmap**, 6> bitmapMembers();
    // The member image of resource `id`; null for any other id.
    CBitmap* bitmapOf(std::int32_t id);
    // Calls `visit` with the member that holds the control of `tag` (a reference to a pointer
    // of the member's own type); nothing for a tag without a control.
    template <class Visit>
    void visitControlMember(std::int32_t tag, Visit&& visit);

    CVSTGUITimer* idleTimer = nullptr;
    // True between a successful open and the next close. Read on any thread.
    std::atomic<bool> editorOpen{false};

    // The control of parameter 0 … 8, or null.
    CControl* controlOf(vst::int32 index);
    void editShaperTable();
    // Writes entry `index` = `value` into the effect through the index/value pair.
    void sendTableEntry(std::int32_t index, std::int32_t value);
    // Reads the effect's whole table into the shaper control through index/value pairs.
    void loadTableIntoShaper();
    // Stops the control updates from other threads, waits for those under way, forgets the
    // control pointers and lets go of the frame: at once, or, when the frame is inside its own
    // mouse handling, as soon as that is over.
    void retireFrame();
    // Releases the frames retired earlier whose mouse handling is over (`evenMidGesture`:
    // also those whose gesture never ended).
    void releaseRetiredFrames(bool evenMidGesture);
    // True while the editor is being called from inside a frame's mouse handling.
    bool insideMouseHandling() const;
    void forgetControls();

    Zorblin* zorblin = nullptr;  // the effect as the step indices' owner; null for others
    // setParameter calls under way on any thread: close waits for them before the controls go.
    std::atomic<int> parameterCallsInFlight{0};
    // Each table index/value pair runs whole: the UI thread's edits and a refresh from the
    // thread that loads a state never interleave. Only the editor takes it, never while
    // holding another lock, and the audio thread never does.
    std::mutex tablePairLock;
    int valueChangedDepth = 0;           // UI thread
    std::vector<CFrame*> retiredFrames;  // UI thread
};

}  // namespace grizzlewick
