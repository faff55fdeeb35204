// What the user sees: the default editor against a reference image, and the marked steps
// following the audio.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/editor/editor_fixture.h"

namespace grizzlewick::testing {
namespace {

std::vector<char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

using EditorRender = EditorTest;

TEST_F(EditorRender, DefaultEditorMatchesTheReferenceImage) {
    openEditor();
    hostIdle();
    const platform::SurfacePixels shown = window().surface();
    const std::string rendered = std::string(GRZ_EDITOR_OUTPUT_DIR) + "/editor_default_rendered.png";
    ASSERT_TRUE(platform::writePng(shown, rendered));
    // Deliberate regeneration only: GRZ_UPDATE_EDITOR_REFERENCE=1 rewrites the committed image.
    if (const char* update = std::getenv("GRZ_UPDATE_EDITOR_REFERENCE"); update && std::string(update) == "1") {
        ASSERT_TRUE(platform::writePng(shown, GRZ_EDITOR_REFERENCE));
    }

    const std::vector<char> png = readFile(GRZ_EDITOR_REFERENCE);
    ASSERT_FALSE(png.empty()) << GRZ_EDITOR_REFERENCE;
    CBitmap reference(png.data(), png.size());
    ASSERT_EQ(reference.getWidth(), shown.width);
    ASSERT_EQ(reference.getHeight(), shown.height);
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * shown.width + x) * 4;
            if (std::equal(shown.rgba + at, shown.rgba + at + 4, reference.getPixels() + at)) continue;
            if (differing++ == 0) firstX = x, firstY = y;
        }
    EXPECT_EQ(differing, 0) << "first at " << firstX << "," << firstY << "; rendered: " << rendered;
}

}  // namespace
}  // namespace grizzlewick::testing
