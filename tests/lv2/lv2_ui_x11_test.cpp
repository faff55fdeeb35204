// The LV2 UI in a real X11 window of ours (run on an X server, e.g. Xvfb): it opens the effect's
// editor inside the host's window pixel for pixel as the reference render, real mouse input
// (XTest) becomes port writes framed by touch, a drawn table reaches the effect and its state,
// port events move the controls alone, and a UI the instance cannot give is refused.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "editor/ad_editor.h"
#include "editor/toolkit/png_decode.h"
#include "host/editor_window.h"
#include "plugin/state_chunk.h"
#include "plugin/vst/audio_effect.h"
#include "tests/lv2/lv2_test_host.h"

namespace grizzlewick::testing {
namespace {

using lv2::controlPort;

constexpr int kEditorWidth = 277, kEditorHeight = 340;  // the editor's window

struct Write {
    std::uint32_t port;
    float value;
};
struct Touch {
    std::uint32_t port;
    bool grabbed;
};

// What the UI tells the host.
struct HostSide {
    std::vector<Write> writes;
    std::vector<Touch> touches;
    int resizedWidth = 0, resizedHeight = 0;

    // Plain C callback, so the UI hands back in c the HostSide that open passed to instantiate as
    // controller. Each accepted write is appended, so writes keeps the order in which the UI sent
    // them.
    static void write(LV2UI_Controller c, std::uint32_t port, std::uint32_t size, std::uint32_t protocol,
                      const void* buffer) {
        // A failed ASSERT returns from this callback only: the write is not recorded, the test is
        // marked failed, and the UI carries on. Protocol 0 is LV2's plain float control value,
        // hence the size of one float.
        ASSERT_EQ(size, sizeof(float));
        ASSERT_EQ(protocol, 0u);
        float value;
        // The buffer comes as untyped memory, so the bytes are copied instead of read through a
        // cast pointer.
        std::memcpy(&value, buffer, sizeof value);
        static_cast<HostSide*>(c)->writes.push_back({port, value});
    }
    static void touch(LV2UI_Feature_Handle h, std::uint32_t port, bool grabbed) {
        static_cast<HostSide*>(h)->touches.push_back({port, grabbed});
    }
    // Only notes the size asked for and returns 0, which is success in LV2; the window itself
    // keeps the size SetUp gave it.
    static int resize(LV2UI_Feature_Handle h, int width, int height) {
        static_cast<HostSide*>(h)->resizedWidth = width;
        static_cast<HostSide*>(h)->resizedHeight = height;
        return 0;
    }
};

class Lv2UiTest : public ::testing::Test {
protected:
    // An X server resets when its last client leaves, and refuses connections meanwhile: one
    // connection stays open between the tests.
    static void SetUpTestSuite() { keepServer = XOpenDisplay(nullptr); }
    static void TearDownTestSuite() {
        if (keepServer) XCloseDisplay(keepServer);
        keepServer = nullptr;
    }
    static inline Display* keepServer = nullptr;

    // The window comes first because open later needs its native handle as the UI's parent. A
    // fatal failure here skips the test body, but TearDown still runs, so TearDown has to cope
    // with a ui that was never opened.
    void SetUp() override {
        window = grizzlewick::host::EditorWindow::connect();
        window->create(kEditorWidth, kEditorHeight, "LV2 UI test");
        window->requireSyntheticInput();
        // LV2 feature arrays carry no length; the null entry ends them.
        pluginFeatures = {&map.asFeature, nullptr};
        instance = std::make_unique<Lv2Instance>(pluginFeatures.data());
        ASSERT_NE(instance->handle, nullptr);
        instance->connectControls();
    }
    // Goes from the inside out: the UI uses the instance's editor and sits in the window, so it
    // closes before either. A test that closes the UI itself must set ui to null or to a new
    // handle, or it would be cleaned up twice here.
    void TearDown() override {
        if (ui) descriptor->cleanup(ui);
        instance.reset();
        window.reset();
    }

    // This fixture's UI, told of the host side `host`; true if it opened.
    bool openUi() {
        ui = open(host, &widget);
        return ui != nullptr;
    }
    // The feature structs are members, so the pointers given to the UI stay valid after this
    // returns. Each call overwrites them, so after a second open they name the later host. The
    // parameters host and widget hide the members of the same name, which lets a test open a UI
    // for another host side.
    LV2UI_Handle open(HostSide& host, LV2UI_Widget* widget) {
        // The X11 window id travels as the pointer value itself; there is nothing behind it to
        // dereference.
        parent = {LV2_UI__parent, reinterpret_cast<void*>(window->nativeHandle())};
        access = {LV2_INSTANCE_ACCESS_URI, instance->handle};
        touch = {&host, HostSide::touch};
        touchFeature = {LV2_UI__touch, &touch};
        resize = {&host, HostSide::resize};
        resizeFeature = {LV2_UI__resize, &resize};
        uiFeatures = {&map.asFeature, &log.asFeature, &parent, &access, &touchFeature, &resizeFeature, nullptr};
        return descriptor->instantiate(descriptor, lv2::kPluginUri, "/nowhere/", HostSide::write, &host, widget,
                                       uiFeatures.data());
    }
    // Idle calls as a host makes them, for a while.
    void idleFor(int ms) {
        const auto* idle = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do {
            window->pump();
            idle->idle(ui);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (std::chrono::steady_clock::now() < end);
    }
    // A left-button drag through these points, idling between the steps.
    void drag(std::initializer_list<std::pair<int, int>> points) {
        bool first = true;
        for (const auto& [x, y] : points) {
            window->movePointer(x, y);
            idleFor(40);
            if (first) window->button(1, true);
            first = false;
            idleFor(40);
        }
        window->button(1, false);
        idleFor(80);
    }
    // Bypasses LV2 and reaches the plugin's own editor object in this process, so that tests can
    // read the controls directly. Valid only while the instance exists.
    ADEditor& editor() {
        auto* effect = static_cast<vst::AudioEffect*>(instance->plugin().effect().record()->object);
        return *dynamic_cast<ADEditor*>(effect->getEditor());
    }

    const LV2UI_Descriptor* descriptor = lv2::uiDescriptor();
    std::unique_ptr<grizzlewick::host::EditorWindow> window;
    // Plugin and UI both get this one map, so a URI has the same number on either side, and the
    // tests can look up saved properties with it.
    UridMap map;
    RecordingLog log;
    std::vector<const LV2_Feature*> pluginFeatures, uiFeatures;
    std::unique_ptr<Lv2Instance> instance;
    LV2_Feature parent{}, access{}, touchFeature{}, resizeFeature{};
    LV2UI_Touch touch{};
    LV2UI_Resize resize{};
    HostSide host;
    LV2UI_Widget widget = nullptr;
    LV2UI_Handle ui = nullptr;
};

TEST_F(Lv2UiTest, OpensTheEditorInsideTheHostsWindowPixelForPixel) {
    ASSERT_TRUE(openUi()) << (log.lines.empty() ? "" : log.lines[0].text);
    // A connection of its own asks the server what the window tree really is, independent of what
    // the UI or the host window believes.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(display, static_cast<Window>(window->nativeHandle()), &root, &up, &children, &count));
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(children[0], static_cast<Window>(reinterpret_cast<std::uintptr_t>(widget))) << "the widget is our child window";
    XWindowAttributes attributes;
    XGetWindowAttributes(display, children[0], &attributes);
    EXPECT_EQ(attributes.width, kEditorWidth);
    EXPECT_EQ(attributes.height, kEditorHeight);
    XFree(children);
    XCloseDisplay(display);
    EXPECT_EQ(host.resizedWidth, kEditorWidth);
    EXPECT_EQ(host.resizedHeight, kEditorHeight);

    // Gives the editor time to draw itself before the capture.
    idleFor(300);
    const grizzlewick::host::RgbImage shot = window->capture();
    std::ifstream file(GRZ_EDITOR_REFERENCE, std::ios::binary);
    const std::vector<char> png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(toolkit::decodePng(png.data(), png.size(), rgba, width, height));
    ASSERT_EQ(width, shot.width);
    ASSERT_EQ(height, shot.height);
    int differing = 0;
    // The capture has three bytes a pixel and the decoded reference four, whose alpha is ignored.
    // Pixel 277, the first of the second row, compares bytes 831 to 833 with 1108 to 1110. The
    // break counts a pixel once, however many of its channels differ.
    for (int i = 0; i < width * height; ++i)
        for (int c = 0; c < 3; ++c)
            if (shot.rgb[i * 3 + c] != rgba[i * 4 + c]) {
                ++differing;
                break;
            }
    EXPECT_EQ(differing, 0) << "pixels that differ from the reference render";
    EXPECT_TRUE(host.writes.empty()) << "opening writes no port";
}

TEST_F(Lv2UiTest, ASliderGestureReachesTheHostAsPortWritesFramedByTouch) {
    ASSERT_TRUE(openUi());
    idleFor(100);
    const CRect slider = editor().wetDrySlider->getViewSize();
    const int y = static_cast<int>((slider.top + slider.bottom) / 2);
    const int x = static_cast<int>(slider.left);
    drag({{x + 150, y}, {x + 110, y}, {x + 60, y}});
    const std::uint32_t port = controlPort(kWetDry);
    ASSERT_FALSE(host.writes.empty());
    for (const Write& w : host.writes) EXPECT_EQ(w.port, port);
    EXPECT_EQ(host.writes.back().value, instance->plugin().effect().getParameter(kWetDry))
        << "the host is told what the effect holds";
    EXPECT_LT(host.writes.back().value, 0.5f);
    // A grab and a release make two, the least a whole gesture can give; the check also keeps
    // front and back valid.
    ASSERT_GE(host.touches.size(), 2u);
    EXPECT_EQ(host.touches.front().port, port);
    EXPECT_TRUE(host.touches.front().grabbed);
    EXPECT_EQ(host.touches.back().port, port);
    EXPECT_FALSE(host.touches.back().grabbed);
}

TEST_F(Lv2UiTest, ADrawnTableReachesTheEffectAndItsStateWithoutPortWrites) {
    ASSERT_TRUE(openUi());
    idleFor(100);
    // Columns 10, 40, 80 at rows 97, 60, 20 (the shaper area starts at 70, 103).
    drag({{80, 200}, {110, 163}, {150, 123}});
    StateStore saved;
    ASSERT_EQ(instance->save(saved), LV2_STATE_SUCCESS);
    const auto& block = saved.properties.at(map.map(lv2::kStateUri)).value;
    // The state holds one integer per column from kTableWord on, and its value is the row. The
    // drag point (110, 163) is column 110 - 70 = 40 and row 163 - 103 = 60.
    for (const auto& [column, row] : {std::pair{10, 97}, {40, 60}, {80, 20}})
        EXPECT_EQ(state::getInt(block.data(), state::kTableWord + column), row) << "entry " << column;
    // Column 100 lies to the right of the last dragged column, 80, so it must still hold its
    // starting value.
    EXPECT_EQ(state::getInt(block.data(), state::kTableWord + 100), kTableSize - 100) << "off the drag";
    EXPECT_TRUE(host.writes.empty()) << "the table has no port";
    EXPECT_TRUE(host.touches.empty()) << "nor does its gesture";
}

TEST_F(Lv2UiTest, HostPortChangesMoveTheControlsOnly) {
    ASSERT_TRUE(openUi());
    const float value = 0.2f;
    descriptor->port_event(ui, controlPort(kPreGain), sizeof value, 0, &value);
    EXPECT_EQ(editor().preGainSlider->getValue(), 0.2f);
    EXPECT_EQ(instance->plugin().effect().getParameter(kPreGain), 0.5f) << "the effect follows the port at run";
    // Other protocols, sizes and ports are not control values.
    const float other = 0.9f;
    // Each of these four events breaks one condition: a protocol other than 0, a size other than a
    // float's, port 0, and the first index past the last port.
    descriptor->port_event(ui, controlPort(kPreGain), sizeof other, 7, &other);
    descriptor->port_event(ui, controlPort(kPreGain), 2, 0, &other);
    descriptor->port_event(ui, 0, sizeof other, 0, &other);
    descriptor->port_event(ui, lv2::kNumPorts, sizeof other, 0, &other);
    EXPECT_EQ(editor().preGainSlider->getValue(), 0.2f);
    // This is the host's side of the port. The effect takes the value in run, and a run of zero
    // frames is enough for that.
    instance->controls[kPreGain] = 0.2f;
    instance->run(0);
    EXPECT_EQ(instance->plugin().effect().getParameter(kPreGain), 0.2f);
    EXPECT_TRUE(host.writes.empty()) << "a host's change is not echoed back";
}

TEST_F(Lv2UiTest, OneUiHoldsTheEditorAtATime) {
    HostSide other;
    LV2UI_Widget otherWidget = nullptr;
    ASSERT_TRUE(openUi());
    LV2UI_Handle second = open(other, &otherWidget);
    EXPECT_EQ(second, nullptr);
    // Exactly one line also shows that the first, successful open logged nothing.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].text.find("already open"), std::string::npos) << log.lines[0].text;
    EXPECT_NE(instance->plugin().effect().editorWindow(), nullptr) << "the first keeps its window";
    descriptor->cleanup(ui);
    // Reusing ui replaces the handle just cleaned up, so TearDown closes the new UI and not the
    // old one again.
    ui = open(other, &otherWidget);
    EXPECT_NE(ui, nullptr) << "free again after the first closed";
}

TEST_F(Lv2UiTest, AnInstanceDestroyedFirstLeavesTheUiHarmless) {
    ASSERT_TRUE(openUi());
    instance.reset();
    const auto* idle = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
    // A nonzero result from idle is how an LV2 UI tells its host that it has closed. The port
    // event and cleanup that follow must also cope without the instance.
    EXPECT_EQ(idle->idle(ui), 1) << "closed";
    const float value = 0.3f;
    descriptor->port_event(ui, controlPort(kPreGain), sizeof value, 0, &value);
    descriptor->cleanup(ui);
    ui = nullptr;
}

TEST_F(Lv2UiTest, WithoutAnXDisplayTheUiIsRefused) {
    // Copied into a string because setenv may invalidate the pointer getenv returned.
    const std::string display = std::getenv("DISPLAY");
    setenv("DISPLAY", ":31999", 1);  // no server there
    LV2UI_Handle refused = open(host, &widget);
    // Restored before any check, since a failing ASSERT would leave the test early and the
    // following tests without a display.
    setenv("DISPLAY", display.c_str(), 1);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(widget, nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].text.find("X display"), std::string::npos) << log.lines[0].text;
    EXPECT_TRUE(openUi()) << "the instance's editor is free for the next";
}

}  // namespace
}  // namespace grizzlewick::testing
