// What the user sees: the default editor against a reference image, and the marked steps
// following the audio.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/editor/control_test_support.h"
#include "tests/editor/editor_fixture.h"

namespace grizzlewick::testing {
namespace {

// A file that cannot be opened yields an empty vector rather than an error, so the caller has to
// check for that.
std::vector<char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using EditorRender = EditorTest;

TEST_F(EditorRender, DefaultEditorMatchesTheReferenceImage) {
    openEditor();
    hostIdle();
    const platform::SurfacePixels shown = window().surface();
    // Written on every run before any comparison, so the picture is at hand when the test fails.
    const std::string rendered = std::string(GRZ_EDITOR_OUTPUT_DIR) + "/editor_default_rendered.png";
    ASSERT_TRUE(platform::writePng(shown, rendered));
    // Deliberate regeneration only: GRZ_UPDATE_EDITOR_REFERENCE=1 rewrites the committed image.
    if (const char* update = std::getenv("GRZ_UPDATE_EDITOR_REFERENCE"); update && std::string(update) == "1") {
        // The comparison below still runs after an update and then reads the new file back.
        ASSERT_TRUE(platform::writePng(shown, GRZ_EDITOR_REFERENCE));
    }

    const std::vector<char> png = readFile(GRZ_EDITOR_REFERENCE);
    ASSERT_FALSE(png.empty()) << GRZ_EDITOR_REFERENCE;
    CBitmap reference(png.data(), png.size());
    // The loop addresses both images with the shown width, so differing sizes must stop the test
    // first.
    ASSERT_EQ(reference.getWidth(), shown.width);
    ASSERT_EQ(reference.getHeight(), shown.height);
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            // Four bytes per pixel, row by row: in an image 277 wide, pixel (3, 2) starts at byte
            // (2 · 277 + 3) · 4 = 2228.
            const std::size_t at = (static_cast<std::size_t>(y) * shown.width + x) * 4;
            if (std::equal(shown.rgba + at, shown.rgba + at + 4, reference.getPixels() + at)) continue;
            // Keeps the first mismatch in reading order for the failure message while counting the
            // rest.
            if (differing++ == 0) firstX = x, firstY = y;
        }
    EXPECT_EQ(differing, 0) << "first at " << firstX << "," << firstY << "; rendered: " << rendered;
}

TEST_F(EditorRender, MarkedStepsFollowTheAudioAtTheNextIdle) {
    openEditor();
    hostIdle();
    struct Block {
        float left, right;
    } blocks[] = {{0.3f, 0.02f}, {-0.8f, 0.6f}, {0.05f, 0.05f}};
    // −1 stands for no step marked yet, which is also what the control holds before the first
    // block.
    std::int32_t previousLeft = -1, previousRight = -1;
    for (const Block& b : blocks) {
        std::vector<float> l(64, b.left), r(64, b.right), ol, orr;
        process(l, r, ol, orr);
        const std::int32_t left = effect->shaperStepL, right = effect->shaperStepR;
        ASSERT_GE(left, 0);
        ASSERT_LT(left, 128);
        ASSERT_GE(right, 0);
        ASSERT_LT(right, 128);
        SCOPED_TRACE(::testing::Message() << "steps " << left << " / " << right);
        EXPECT_EQ(editor->shaperControl->leftStep, previousLeft) << "only the idle pass copies them";
        hostIdle();
        EXPECT_EQ(editor->shaperControl->leftStep, left);
        EXPECT_EQ(editor->shaperControl->rightStep, right);
        // Default table: entry i sits on rows 230 − i and 231 − i.
        auto segment = [&](int i) { return pixel(70 + i, 230 - i); };
        // That pass repainted first and copied the steps after: they show one pass later.
        if (previousLeft < 0) {
            // Checked for the first block only, since later the new step could already carry a
            // mark from the block before.
            EXPECT_EQ(segment(left), kRed);
        }
        hostIdle();
        EXPECT_EQ(segment(left), kBlue);
        if (left > 0) {
            // Step 40 would cover rows 190 and 191. Step 0 is left out because its second row,
            // 231, lies just below the control.
            EXPECT_EQ(pixel(70 + left, 231 - left), kBlue) << "two pixels high";
        }
        if (right != left) {
            // When both channels use the same step, blue wins, so green is expected only where
            // they differ.
            EXPECT_EQ(segment(right), kGreen);
        }
        for (std::int32_t old : {previousLeft, previousRight}) {
            if (old >= 0 && old != left && old != right) {
                // A step no longer in use must return to the curve's colour, unless the other
                // channel has taken it over.
                EXPECT_EQ(segment(old), kRed) << old;
            }
        }
        previousLeft = left;
        previousRight = right;
    }
}

}  // namespace
}  // namespace grizzlewick::testing
