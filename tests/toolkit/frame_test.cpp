// The frame's idle pass and repaint, and its mouse dispatch.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "toolkit_test_support.h"

namespace grizzlewick::testing {
namespace {

using platform::HeadlessWindow;
using platform::PixelRect;
using platform::WindowKind;

// Checks what a frame repaints in an idle pass and which view receives mouse events, using a
// headless window as input and output. The idle tests fill the surface with a marker colour after
// a first full pass, so that marker, background and view paint can be told apart pixel by pixel
// after the next one. The mouse tests send events through the window to views that write each call
// they get into one shared log, and compare that log with the exact expected sequence.
constexpr CColor kMarker(1, 2, 3, 255);
constexpr CColor kPaint(250, 10, 10, 255);

// A view that paints only the left half of its rectangle, so the frame's background must
// show in the right half after a repaint.
class HalfPainter : public CView {
public:
    using CView::CView;
    void draw(CDrawContext* context) override {
        // Counted on every call, so a test can tell a view that was left alone from one that
        // painted the same pixels again.
        ++draws;
        context->setFillColor(kPaint);
        // Only the copy is narrowed; the view's own size must stay whole because the frame
        // repaints that area. For a at 4 to 14 the painted half ends at x = 9.
        CRect left = size;
        left.right = (size.left + size.right) / 2;
        context->fillRect(left);
        // The view clears its own flag once it has painted; the tests check isDirty() after the
        // pass for this.
        setDirty(false);
    }
    int draws = 0;
};

// Background: pixel (x, y) = (x, y, 99).
CBitmap* codedBackground(int w, int h) {
    // Each position gets its own colour as long as width and height are at most 256, since the
    // coordinates are stored in one byte each.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = 99;
            p[3] = 255;
        }
    return new CBitmap(w, h, px.data());
}

struct Fixture {
    Fixture() : frame(new CFrame(CRect(0, 0, 40, 30), nullptr, nullptr, WindowKind::headless)) {
        CBitmap* background = codedBackground(40, 30);
        frame->setBackground(background);
        background->forget();
        // Unlike the background, a and b are not released here. The fixture keeps its references
        // until its destructor, so tests can still ask a view about itself after the frame has
        // removed it.
        a = new HalfPainter(CRect(4, 6, 14, 16));
        b = new HalfPainter(CRect(20, 6, 30, 16));
        frame->addView(a);
        frame->addView(b);
        // Uses up the first full repaint, which is why both views start each test with draws at 1.
        // It has to come before the marker fill, or the next pass could paint over the marker
        // everywhere.
        frame->idle();
        // Every pixel marked: what the next pass repaints shows, the rest stays marked.
        frame->getSurface().fill(kMarker);
        window().showCount = 0;
    }
    ~Fixture() {
        a->forget();
        b->forget();
        frame->forget();
    }
    // The cast holds because the frame was created with WindowKind::headless.
    HeadlessWindow& window() { return *static_cast<HeadlessWindow*>(frame->getPlatformWindow()); }
    CColor at(int x, int y) { return frame->getSurface().getPixel(x, y); }

    CFrame* frame;
    HalfPainter* a;
    HalfPainter* b;
};

TEST(FrameIdle, RepaintsBackgroundThenViewUnderADirtyViewOnly) {
    Fixture f;
    f.a->setDirty(true);
    f.frame->idle();
    EXPECT_EQ(f.window().showCount, 1);
    // The rectangle shown is exactly a's own, with right and bottom as the first column and row
    // not shown.
    EXPECT_EQ(f.window().lastShown, (PixelRect{4, 6, 14, 16}));
    EXPECT_FALSE(f.a->isDirty());
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            // Outside a's rectangle the marker must survive. Inside it, columns 4 to 8 carry the
            // view's paint and 9 to 13 the background, which proves that the background was put
            // down again before the view drew.
            CColor expected = kMarker;
            if (x >= 4 && x < 14 && y >= 6 && y < 16)
                expected = x < 9 ? kPaint : CColor(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 99, 255);
            ASSERT_EQ(f.at(x, y), expected) << x << "," << y;
        }
    EXPECT_EQ(f.b->draws, 1);  // only the first, full pass
}

TEST(FrameIdle, NothingDirtyPaintsNothing) {
    Fixture f;
    f.frame->idle();
    f.frame->idle();
    EXPECT_EQ(f.window().showCount, 0);
    EXPECT_EQ(f.at(5, 7), kMarker);
    EXPECT_EQ(f.a->draws, 1);
}

TEST(FrameIdle, InvisibleDirtyViewIsNotRepaintedButHidingRepaintsItsPlace) {
    Fixture f;
    f.b->setVisible(false);  // invalidates its place
    // Sets the flag on a view that is already hidden; the pass must not draw it for that.
    f.b->setDirty(true);
    f.frame->idle();
    EXPECT_EQ(f.b->draws, 1);
    EXPECT_EQ(f.at(25, 10), CColor(25, 10, 99, 255));  // background where it was
    EXPECT_EQ(f.at(5, 7), kMarker);
}

TEST(FrameIdle, ViewOverlappingTheRepaintedAreaIsDrawnClippedToIt) {
    Fixture f;
    // The area is the single row 8 from x = 10 to 23. It meets a in columns 10 to 13 and b in
    // columns 20 to 23, so both are drawn though neither is dirty.
    f.frame->invalidRect(CRect(10, 8, 24, 9));  // touches a's right part and b's left part
    f.frame->idle();
    EXPECT_EQ(f.a->draws, 2);
    EXPECT_EQ(f.b->draws, 2);
    EXPECT_EQ(f.at(12, 8), CColor(12, 8, 99, 255));  // a's unpainted half: background
    EXPECT_EQ(f.at(21, 8), kPaint);                   // b's painted half
    EXPECT_EQ(f.at(5, 8), kMarker);                   // a's painted half lies outside the area
    EXPECT_EQ(f.at(21, 9), kMarker);
}

TEST(FrameIdle, ControlWhoseValueChangedIsDirtyUntilDrawn) {
    CFrame* frame = new CFrame(CRect(0, 0, 20, 20), nullptr, nullptr, WindowKind::headless);
    CBitmap* strip = rowCodedBitmap(10, 40);
    // Four images of 10 rows each, matching the strip's 40 rows. With no listener, the value
    // changes below concern the knob and its frame alone.
    auto* knob = new CAnimKnob(CRect(2, 2, 12, 12), nullptr, 0, 4, 10, strip);
    frame->addView(knob);
    frame->idle();
    EXPECT_FALSE(knob->isDirty());
    knob->setValue(1.0f);  // as a host would: from any thread, nothing drawn yet
    EXPECT_TRUE(knob->isDirty());
    // The surface still shows the first image, as setValue only marks the knob and leaves painting
    // to the idle pass.
    EXPECT_EQ(codedRow(frame->getSurface().getPixel(5, 2)), 0);
    frame->idle();
    EXPECT_FALSE(knob->isDirty());
    // Value 1 selects the last image, index 3, and y = 2 is the knob's top row, so strip row 3 *
    // 10 + 0 = 30 appears there.
    EXPECT_EQ(codedRow(frame->getSurface().getPixel(5, 2)), 30);  // image 3 of 10 rows
    knob->setValue(1.0f);  // the same value again: nothing to do
    EXPECT_FALSE(knob->isDirty());
    knob->forget();
    strip->forget();
    frame->forget();
}

TEST(FrameIdle, ExposeBringsPendingAreasUpToDate) {
    Fixture f;
    f.a->setDirty(true);
    // No idle pass has run since the view became dirty, so the expose itself has to paint the
    // pending area before it returns the rectangle.
    const PixelRect painted = f.window().expose();
    EXPECT_EQ(painted, (PixelRect{4, 6, 14, 16}));
    EXPECT_EQ(f.at(5, 7), kPaint);
    EXPECT_EQ(f.window().showCount, 0);  // the window shows what it was asked to itself
}

TEST(FrameIdle, RemovedViewLeavesBackgroundBehind) {
    Fixture f;
    // One reference is the fixture's, the other the frame's.
    EXPECT_EQ(f.a->getNbReference(), 2);
    f.frame->removeView(f.a);
    EXPECT_EQ(f.a->getNbReference(), 1);  // the frame released its own reference
    // Removing the view must have marked its place for repainting, as nothing else in this test
    // asks for a repaint.
    f.frame->idle();
    EXPECT_EQ(f.at(5, 7), CColor(5, 7, 99, 255));
    EXPECT_EQ(f.frame->getNbViews(), 1);
    EXPECT_EQ(f.a->getFrame(), nullptr);
}

// Records what reaches it and answers as told.
class RecordingView : public CView {
public:
    RecordingView(const CRect& r, std::string name, CMouseEventResult answer, std::vector<std::string>* log)
        : CView(r), name(std::move(name)), answer(answer), log(log) {}
    // The comma operator logs the call first and then returns the preset answer, which decides
    // whether the frame goes on sending this view the gesture.
    CMouseEventResult onMouseDown(CPoint& p, const CButtonState& b) override {
        return note("down", p, b), answer;
    }
    // Has an answer separate from the one for the press, so a view can accept the press and then
    // give up the gesture on the first move.
    CMouseEventResult onMouseMoved(CPoint& p, const CButtonState& b) override {
        return note("moved", p, b), movedAnswer;
    }
    CMouseEventResult onMouseUp(CPoint& p, const CButtonState& b) override {
        return note("up", p, b), kMouseEventHandled;
    }
    bool onWheel(const CPoint& p, const float& d, const CButtonState& b) override {
        note("wheel" + std::to_string(static_cast<int>(d)), p, b);
        return true;
    }
    // Writes name, event, whole-number position and button mask, such as "once down 45,5 18",
    // where 18 is 2 for the left button plus 16 for shift. Coordinates are cut to integers, so
    // tests use whole ones.
    void note(const std::string& what, const CPoint& p, const CButtonState& b) {
        log->push_back(name + " " + what + " " + std::to_string(static_cast<int>(p.x)) + "," +
                       std::to_string(static_cast<int>(p.y)) + " " + std::to_string(int(b)));
    }
    std::string name;
    CMouseEventResult answer;
    CMouseEventResult movedAnswer = kMouseEventHandled;
    // Points to the fixture's log, which all its views share, so the entries also show the order
    // of calls across views.
    std::vector<std::string>* log;
};

struct MouseFixture {
    MouseFixture() : frame(new CFrame(CRect(0, 0, 100, 50), nullptr, nullptr, WindowKind::headless)) {
        add(new RecordingView(CRect(0, 0, 30, 30), "grab", kMouseEventHandled, &log));
        add(new RecordingView(CRect(40, 0, 70, 30), "once", kMouseDownEventHandledButDontNeedMovedOrUpEvents, &log));
        add(new RecordingView(CRect(80, 0, 100, 30), "no", kMouseEventNotHandled, &log));
        // On top of "grab" where they overlap.
        add(new RecordingView(CRect(20, 20, 35, 35), "top", kMouseEventHandled, &log));
    }
    ~MouseFixture() { frame->forget(); }
    // Hands the view over to the frame, which then holds the only reference. The order of the
    // calls sets both the index for getView() and the stacking, the last one on top.
    void add(RecordingView* v) {
        frame->addView(v);
        v->forget();
    }
    HeadlessWindow& window() { return *static_cast<HeadlessWindow*>(frame->getPlatformWindow()); }
    CFrame* frame;
    std::vector<std::string> log;
};

TEST(FrameMouse, HandledDownKeepsTheGestureEvenOutsideTheView) {
    MouseFixture f;
    f.window().mouseDown(5, 5, kLButton);
    f.window().mouseMoved(60, 45, kLButton);   // over "once" and then nothing
    // Coordinates outside the frame arrive unchanged, negative ones included; they are not limited
    // to the frame's area.
    f.window().mouseMoved(-20, -5, kLButton);  // outside the frame
    f.window().mouseUp(90, 10, kLButton);      // over "no"
    f.window().mouseMoved(6, 6, 0);            // after the gesture: nobody
    EXPECT_EQ(f.log, (std::vector<std::string>{"grab down 5,5 2", "grab moved 60,45 2",
                                               "grab moved -20,-5 2", "grab up 90,10 2"}));
}

TEST(FrameMouse, DownOnlyAnswersGetNoMovedOrUp) {
    MouseFixture f;
    // The view's answer takes the press but declines the rest, so the move and release below must
    // not show up in the log even though they are over the same view.
    f.window().mouseDown(45, 5, kLButton | kShift);
    f.window().mouseMoved(46, 6, kLButton);
    f.window().mouseUp(46, 6, kLButton);
    f.window().mouseDown(85, 5, kLButton);  // not handled
    f.window().mouseMoved(86, 6, kLButton);
    f.window().mouseUp(86, 6, kLButton);
    EXPECT_EQ(f.log, (std::vector<std::string>{"once down 45,5 18", "no down 85,5 2"}));
}

TEST(FrameMouse, TopmostVisibleEnabledViewTakesTheClick) {
    MouseFixture f;
    // Index 3 is the view added last. It overlaps "grab" from 20 to 30 in both directions, where
    // (25, 25) and (21, 21) lie.
    CView* top = f.frame->getView(3);
    f.window().mouseDown(25, 25, kLButton);
    f.window().mouseUp(25, 25, kLButton);
    top->setVisible(false);
    f.window().mouseDown(25, 25, kLButton);
    f.window().mouseUp(25, 25, kLButton);
    top->setVisible(true);
    top->setMouseEnabled(false);
    f.window().mouseDown(21, 21, kLButton);
    f.window().mouseUp(21, 21, kLButton);
    // Edges: the right and bottom edges belong to the next view, not this one.
    f.window().mouseDown(30, 5, kLButton);
    f.window().mouseDown(35, 5, kLButton);  // between the views: nobody
    EXPECT_EQ(f.log, (std::vector<std::string>{"top down 25,25 2", "top up 25,25 2", "grab down 25,25 2",
                                               "grab up 25,25 2", "grab down 21,21 2", "grab up 21,21 2"}));
}

TEST(FrameMouse, MovedAnsweredOtherwiseEndsTheGesture) {
    MouseFixture f;
    static_cast<RecordingView*>(f.frame->getView(0))->movedAnswer = kMouseEventNotHandled;
    f.window().mouseDown(5, 5, kLButton);
    // This move still reaches the view, and its answer ends the gesture; the second move and the
    // release therefore have no receiver.
    f.window().mouseMoved(6, 6, kLButton);
    f.window().mouseMoved(7, 7, kLButton);
    f.window().mouseUp(7, 7, kLButton);
    EXPECT_EQ(f.log, (std::vector<std::string>{"grab down 5,5 2", "grab moved 6,6 2"}));
}

TEST(FrameMouse, WheelGoesToTheViewUnderThePoint) {
    MouseFixture f;
    // Shift is passed along with the wheel and appears in the log as 16, with no mouse button set.
    f.window().wheel(50, 10, 2, kShift);
    f.window().wheel(50, 45, 1);  // nobody there
    // A distance that is not a number is dropped before it reaches the view, although the point is
    // over "once".
    f.window().wheel(50, 10, std::nanf(""));
    EXPECT_EQ(f.log, (std::vector<std::string>{"once wheel2 50,10 16"}));
}

TEST(FrameMouse, RemovingTheTrackedViewMidGestureIsSafe) {
    MouseFixture f;
    f.window().mouseDown(5, 5, kLButton);
    // The frame held the last reference to each view, so "grab" is destroyed here in the middle of
    // its gesture. The frame must forget it as the tracked view too, or the next move would go to
    // a deleted object.
    f.frame->removeAll();
    EXPECT_EQ(f.frame->getMouseDownView(), nullptr);
    f.window().mouseMoved(6, 6, kLButton);
    f.window().mouseUp(6, 6, kLButton);
    EXPECT_EQ(f.log, (std::vector<std::string>{"grab down 5,5 2"}));
}

}  // namespace
}  // namespace grizzlewick::testing
