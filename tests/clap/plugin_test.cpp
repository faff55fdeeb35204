// The CLAP layer linked in directly, its editor offscreen: the audio path allocates nothing,
// the editor's gestures reach a host that is slow to take them or takes them while processing.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "editor/ad_editor.h"
#include "editor/platform/platform_headless.h"
#include "editor/toolkit/frame.h"
#include "editor/toolkit/mouse.h"
#include "plugin/clap/effect_plugin.h"
#include "plugin/clap/factory.h"
#include "plugin/parameters.h"
#include "tests/clap/checks.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/offscreen_editors.h"

namespace grizzlewick::testing {
namespace {

// Gestures one after another, each a beginning, values of its parameter and an end.
bool wellFormed(const std::vector<AnyEvent>& events, int& begun, int& ended) {
    begun = ended = 0;
    Id open = kInvalidId;
    bool ok = true;
    for (const AnyEvent& e : events) {
        const Id id = e.header.type == kEventParamValue ? e.param.paramId : e.gesture.paramId;
        if (e.header.type == kEventParamGestureBegin) {
            ok = ok && open == kInvalidId;
            open = id;
            ++begun;
        } else if (e.header.type == kEventParamGestureEnd) {
            ok = ok && open == id;
            open = kInvalidId;
            ++ended;
        } else {
            ok = ok && open == id;
        }
    }
    return ok && open == kInvalidId;
}

class ClapPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        enterOffscreenEditors();
        fx = std::make_unique<Instance>(&clap::pluginFactory());
        ASSERT_TRUE(fx->valid());
    }
    void TearDown() override {
        fx.reset();
        leaveOffscreenEditors();
    }

    void openEditor() {
        const Window parent = windowOf(reinterpret_cast<void*>(0x1234));
        ASSERT_TRUE(fx->gui->create(fx->plugin, kNativeWindowApi, false));
        ASSERT_TRUE(fx->gui->setParent(fx->plugin, &parent));
    }
    platform::HeadlessWindow& window() {
        auto* base = static_cast<vst::AudioEffect*>(clap::EffectPlugin::of(fx->plugin)->effect().record()->object);
        auto* editor = dynamic_cast<ADEditor*>(base->getEditor());
        return *static_cast<platform::HeadlessWindow*>(editor->getFrame()->getPlatformWindow());
    }
    // A drag along a slider's row, in `moves` steps.
    void drag(double y, int moves) {
        window().mouseDown(60, y, kLButton);
        for (int i = 1; i <= moves; ++i) window().mouseMoved(60 + (i % 190), y, kLButton);
        window().mouseUp(60, y, kLButton);
    }
    std::vector<AnyEvent> flush(std::size_t room = SIZE_MAX) {
        OutputList out;
        out.room = room;
        fx->params->flush(fx->plugin, nullptr, out.list());
        return out.events;
    }

    std::unique_ptr<Instance> fx;
};

TEST_F(ClapPluginTest, ProcessNeverAllocates) {
    openEditor();
    ASSERT_TRUE(fx->activate(44100.0, 256) && fx->start());
    drag(24, 5);  // gestures waiting for the block
    std::vector<float> l(256, 0.25f), r(256, -0.5f);
    EventList events;
    events.param(0, 5, 2.0);
    events.param(10, 6, 0.75);
    events.midi(50, 0xB2, 71, 99);
    events.param(100, 3, 0.0);
    events.param(300, 0, 0.1);  // past the block: holds from the next one
    OutputList out;
    out.events.reserve(64);
    countAllocations = true;
    allocations = 0;
    const ProcessStatus status = fx->process(l.data(), r.data(), l.data(), r.data(), 256, &events, &out);
    countAllocations = false;
    EXPECT_EQ(status, kProcessContinue);
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_GE(out.events.size(), 4u);  // the gesture, and what the controller moved
    EXPECT_EQ(fx->value(5), 2.0);
    EXPECT_EQ(fx->value(0), static_cast<float>(0.1));
}

// A host that never flushes while a drag goes on: the ring fills, but the gesture's beginning,
// its end and the value it ends on all arrive.
TEST_F(ClapPluginTest, AHostSlowToFlushGetsEachGesturesEndAndLastValue) {
    openEditor();
    drag(24, 2000);
    EXPECT_GT(fx->host.flushRequests, 0);
    const std::vector<AnyEvent> sent = flush();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_LE(sent.size(), clap::GestureQueue::kCapacity);
    EXPECT_EQ(sent.front().header.type, kEventParamGestureBegin);
    EXPECT_EQ(sent.back().header.type, kEventParamGestureEnd);
    const AnyEvent& last = sent[sent.size() - 2];
    ASSERT_EQ(last.header.type, kEventParamValue);
    EXPECT_EQ(last.param.paramId, 0u);
    EXPECT_EQ(last.param.value, fx->value(0));
    EXPECT_TRUE(flush().empty());
}

// A host that never flushes at all: once the ring is full, whole gestures stay out; none is
// cut in two.
TEST_F(ClapPluginTest, AHostThatNeverFlushesGetsNoGestureCutInTwo) {
    openEditor();
    for (int i = 0; i < 400; ++i) drag(i % 2 ? 24 : 54, 3);
    const std::vector<AnyEvent> sent = flush();
    int begun = 0, ended = 0;
    EXPECT_TRUE(wellFormed(sent, begun, ended));
    EXPECT_GT(begun, 50);
    EXPECT_LT(begun, 400);
    EXPECT_GT(sent.size(), clap::GestureQueue::kCapacity - 3);
}

TEST_F(ClapPluginTest, EventsTheHostCannotTakeNowGoOutNextTime) {
    openEditor();
    drag(54, 3);
    const std::vector<AnyEvent> first = flush(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].header.type, kEventParamGestureBegin);
    const std::vector<AnyEvent> rest = flush();
    ASSERT_GE(rest.size(), 2u);
    EXPECT_EQ(rest.front().header.type, kEventParamValue);
    EXPECT_EQ(rest.back().header.type, kEventParamGestureEnd);
    for (const AnyEvent& e : rest) EXPECT_EQ(e.header.type == kEventParamValue ? e.param.paramId : e.gesture.paramId, 1u);
}

// The UI thread drags while the audio thread processes and takes the gestures: each one
// arrives whole and in order (and the thread sanitizer sees no race).
TEST_F(ClapPluginTest, GesturesReachTheHostWhileProcessing) {
    openEditor();
    ASSERT_TRUE(fx->activate(44100.0, 64) && fx->start());
    std::atomic<bool> done{false};
    std::atomic<int> blocks{0};
    std::vector<AnyEvent> sent;
    std::thread audio([&] {
        std::vector<float> l(64, 0.1f), r(64, 0.1f);
        while (!done.load()) {
            OutputList out;
            fx->process(l.data(), r.data(), l.data(), r.data(), 64, nullptr, &out);
            ++blocks;
            sent.insert(sent.end(), out.events.begin(), out.events.end());
        }
    });
    constexpr int kDrags = 40;
    for (int i = 0; i < kDrags; ++i) {
        // Each drag while blocks run (some of its gestures go out in the middle of it).
        const int before = blocks.load();
        while (blocks.load() < before + 2) std::this_thread::yield();
        drag(i % 2 ? 24 : 84, 20);
    }
    done = true;
    audio.join();
    fx->stop();
    const std::vector<AnyEvent> rest = flush();
    sent.insert(sent.end(), rest.begin(), rest.end());
    int begun = 0, ended = 0;
    EXPECT_TRUE(wellFormed(sent, begun, ended));
    EXPECT_EQ(begun, kDrags);
    EXPECT_EQ(ended, kDrags);
}

}  // namespace
}  // namespace grizzlewick::testing
