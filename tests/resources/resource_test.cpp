// The embedded editor images: every id decodes as a PNG of the size the editor lays out, the
// panel is opaque with the shaper area framed and left plain, and the strips have their frames.
#include "resources/resource_data.h"
#include "resources/resource_ids.h"

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <vector>

namespace grizzlewick {
namespace {

struct Rgba {
    unsigned char r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Rgba& o) const { return !(*this == o); }
    int minChannel() const { return std::min({r, g, b}); }
    int maxChannel() const { return std::max({r, g, b}); }
};

std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

struct Image {
    int width = 0;
    int height = 0;
    int channels = 0;  // as stored in the file
    std::vector<Rgba> pixels;
    Rgba at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Decodes resource id into RGBA; width 0 if it is missing or not a PNG.
Image decode(int id) {
    Image image;
    const ResourceBytes bytes = findPngResource(id);
    if (bytes.data == nullptr) {
        return image;
    }
    int w = 0, h = 0, n = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> data(
        stbi_load_from_memory(bytes.data, static_cast<int>(bytes.size), &w, &h, &n, 4),
        stbi_image_free);
    if (!data) {
        return image;
    }
    image.width = w;
    image.height = h;
    image.channels = n;
    image.pixels.resize(static_cast<std::size_t>(w) * h);
    std::memcpy(image.pixels.data(), data.get(), image.pixels.size() * 4);
    return image;
}

struct ImageSpec {
    int id;
    const char* name;
    int width;
    int height;
};

const ImageSpec kImages[] = {
    {kBackgroundImage, "background", 277, 340},
    {kSliderTrackImage, "slider_track", 234, 13},
    {kSliderHandleImage, "slider_handle", 28, 13},
    {kShaperSwitchImage, "shaper_switch", 102, 55},
    {kFilterTypeImage, "filter_type", 48, 60},
    {kKnobImage, "knob", 28, 2400},
};

void PrintTo(const ImageSpec& spec, std::ostream* os) { *os << spec.name << " (" << spec.id << ")"; }

class EveryImage : public ::testing::TestWithParam<ImageSpec> {};

TEST_P(EveryImage, IsAPngOfItsLayoutSize) {
    const ImageSpec& spec = GetParam();
    const ResourceBytes bytes = findPngResource(spec.id);
    ASSERT_NE(bytes.data, nullptr);
    ASSERT_GT(bytes.size, 33u);
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(std::memcmp(bytes.data, kSignature, 8), 0);
    const Image image = decode(spec.id);
    EXPECT_EQ(image.width, spec.width);
    EXPECT_EQ(image.height, spec.height);
}

TEST_P(EveryImage, SameBytesOnEveryLookup) {
    const ResourceBytes a = findPngResource(GetParam().id);
    const ResourceBytes b = findPngResource(GetParam().id);
    EXPECT_EQ(a.data, b.data);
    EXPECT_EQ(a.size, b.size);
}

INSTANTIATE_TEST_SUITE_P(Resources, EveryImage, ::testing::ValuesIn(kImages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Resources, IdsOutsideTheSixMiss) {
    for (int id : {-1, 0, 1, 127, 134, 200, 0x10000 + kBackgroundImage}) {
        const ResourceBytes bytes = findPngResource(id);
        EXPECT_EQ(bytes.data, nullptr) << id;
        EXPECT_EQ(bytes.size, 0u) << id;
    }
}

// --- the panel ---------------------------------------------------------------------------------

constexpr int kOutlineLeft = 69, kOutlineTop = 102, kOutlineRight = 198, kOutlineBottom = 231;
const Rgba kOutlineGrey{128, 128, 128, 255};

class Background : public ::testing::Test {
protected:
    static void SetUpTestSuite() { panel = new Image(decode(kBackgroundImage)); }
    static void TearDownTestSuite() {
        delete panel;
        panel = nullptr;
    }
    void SetUp() override { ASSERT_EQ(panel->width, 277); }
    // The plain colour the shaper curve draws on.
    static Rgba plain() { return panel->at(kOutlineLeft + 1, kOutlineTop + 1); }
    static Image* panel;
};
Image* Background::panel = nullptr;

TEST_F(Background, IsOpaque) {
    int translucent = 0;
    for (const Rgba& p : panel->pixels) {
        translucent += p.a != 255;
    }
    EXPECT_EQ(translucent, 0);
}

TEST_F(Background, OutlineIsOneGreyPixelAroundTheShaperArea) {
    for (int x = kOutlineLeft; x <= kOutlineRight; ++x) {
        EXPECT_EQ(panel->at(x, kOutlineTop), kOutlineGrey) << "x " << x;
        EXPECT_EQ(panel->at(x, kOutlineBottom), kOutlineGrey) << "x " << x;
    }
    for (int y = kOutlineTop; y <= kOutlineBottom; ++y) {
        EXPECT_EQ(panel->at(kOutlineLeft, y), kOutlineGrey) << "y " << y;
        EXPECT_EQ(panel->at(kOutlineRight, y), kOutlineGrey) << "y " << y;
    }
    // One pixel wide: the rings just outside and just inside are not the outline's grey.
    for (int x = kOutlineLeft - 1; x <= kOutlineRight + 1; ++x) {
        EXPECT_NE(panel->at(x, kOutlineTop - 1), kOutlineGrey) << "x " << x;
        EXPECT_NE(panel->at(x, kOutlineBottom + 1), kOutlineGrey) << "x " << x;
    }
    for (int y = kOutlineTop - 1; y <= kOutlineBottom + 1; ++y) {
        EXPECT_NE(panel->at(kOutlineLeft - 1, y), kOutlineGrey) << "y " << y;
        EXPECT_NE(panel->at(kOutlineRight + 1, y), kOutlineGrey) << "y " << y;
    }
}

TEST_F(Background, ShaperAreaIsPlainAndDark) {
    const Rgba colour = plain();
    EXPECT_LT(colour.maxChannel(), 40) << colour;  // the curve's red, blue and green show on it
    int other = 0;
    for (int y = kOutlineTop + 1; y < kOutlineBottom; ++y) {
        for (int x = kOutlineLeft + 1; x < kOutlineRight; ++x) {
            other += panel->at(x, y) != colour;
        }
    }
    EXPECT_EQ(other, 0);
}

// Controls draw over the panel, so nothing of the panel may lie hidden under one: each control's
// rectangle (left, top, right, bottom exclusive; the button ends at 269.5) is plain panel.
struct ControlRect {
    const char* name;
    int left, top, right, bottom;
};

const ControlRect kControls[] = {
    {"pre gain slider", 25, 18, 259, 31},     {"pre pan slider", 25, 48, 259, 61},
    {"post gain slider", 25, 78, 259, 91},    {"wet dry slider", 25, 280, 259, 293},
    {"pre cutoff knob", 16, 173, 44, 193},    {"post cutoff knob", 230, 173, 258, 193},
    {"pre filter switch", 6, 153, 54, 168},   {"post filter switch", 222, 153, 270, 168},
    {"shaper button", 88, 242, 190, 270},
};

TEST_F(Background, NothingLiesUnderAControl) {
    const Rgba colour = plain();
    for (const ControlRect& c : kControls) {
        int other = 0;
        for (int y = c.top; y < c.bottom; ++y) {
            for (int x = c.left; x < c.right; ++x) {
                other += panel->at(x, y) != colour;
            }
        }
        EXPECT_EQ(other, 0) << c.name;
    }
}

// Captions are light text on the dark panel: each band where one belongs holds some.
struct Band {
    const char* caption;
    int left, top, right, bottom;
};

const Band kCaptionBands[] = {
    {"pre gain", 25, 4, 259, 18},        {"pan", 25, 34, 259, 48},
    {"post gain", 25, 64, 259, 78},      {"dry", 25, 270, 88, 280},
    {"wet", 190, 270, 259, 280},         {"pre filter", 4, 130, 57, 153},
    {"post filter", 220, 130, 273, 153}, {"pre cutoff", 4, 193, 57, 210},
    {"post cutoff", 220, 193, 273, 210}, {"name", 20, 303, 257, 323},
    {"address", 20, 323, 257, 338},
};

TEST_F(Background, CaptionsWhereTheyBelong) {
    for (const Band& band : kCaptionBands) {
        int light = 0;
        for (int y = band.top; y < band.bottom; ++y) {
            for (int x = band.left; x < band.right; ++x) {
                light += panel->at(x, y).minChannel() >= 90;
            }
        }
        EXPECT_GE(light, 8) << band.caption;
    }
}

// --- the strips --------------------------------------------------------------------------------

// Frame f of the filter-type strip lights segment f (1 to 3; 0 lights none): it differs from the
// unlit frame 0 inside that 16-pixel segment and nowhere else.
TEST(FilterTypeStrip, EachFrameLightsOnlyItsSegment) {
    const Image strip = decode(kFilterTypeImage);
    ASSERT_EQ(strip.width, 48);
    ASSERT_EQ(strip.height, 60);
    for (int frame = 1; frame <= 3; ++frame) {
        int insideChanged = 0, outsideChanged = 0;
        for (int y = 0; y < 15; ++y) {
            for (int x = 0; x < 48; ++x) {
                const bool changed = strip.at(x, frame * 15 + y) != strip.at(x, y);
                const bool inside = x / 16 == frame - 1;
                (inside ? insideChanged : outsideChanged) += changed;
            }
        }
        EXPECT_GT(insideChanged, 40) << "frame " << frame;
        EXPECT_EQ(outsideChanged, 0) << "frame " << frame;
    }
}

// The lit segment is brighter than the same segment unlit.
TEST(FilterTypeStrip, LitSegmentIsBrighter) {
    const Image strip = decode(kFilterTypeImage);
    ASSERT_EQ(strip.height, 60);
    auto brightness = [&](int frame, int segment) {
        long sum = 0;
        for (int y = 0; y < 15; ++y) {
            for (int x = segment * 16; x < segment * 16 + 16; ++x) {
                const Rgba p = strip.at(x, frame * 15 + y);
                sum += p.r + p.g + p.b;
            }
        }
        return sum;
    };
    for (int segment = 0; segment < 3; ++segment) {
        EXPECT_GT(brightness(segment + 1, segment), 2 * brightness(0, segment)) << segment;
    }
}

// Angle of the knob's white pointer in one frame, degrees clockwise from 12 o'clock.
double pointerAngle(const Image& strip, int frame) {
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 28; ++x) {
            if (strip.at(x, frame * 20 + y).minChannel() > 200) {
                sx += x + 0.5;
                sy += y + 0.5;
                ++n;
            }
        }
    }
    if (n == 0) {
        return NAN;
    }
    const double dx = sx / n - 14.0, dy = sy / n - 10.0;
    return std::atan2(dx, -dy) * (180.0 / 3.14159265358979323846);
}

// From about 7 o'clock (-150 degrees) in the top frame, clockwise, to 5 o'clock (+150) in the
// bottom one, evenly.
TEST(KnobStrip, PointerTurnsClockwiseFromSevenToFiveOClock) {
    const Image strip = decode(kKnobImage);
    ASSERT_EQ(strip.height, 2400);
    double previous = -360.0;
    for (int frame = 0; frame < 120; ++frame) {
        double angle = pointerAngle(strip, frame);
        ASSERT_FALSE(std::isnan(angle)) << "frame " << frame << " has no pointer";
        if (frame > 60 && angle < -90.0) {
            angle += 360.0;  // past 6 o'clock the angle wraps
        }
        const double expected = -150.0 + 300.0 * frame / 119.0;
        EXPECT_NEAR(angle, expected, 10.0) << "frame " << frame;
        EXPECT_GT(angle, previous - 2.0) << "frame " << frame;  // never turns back
        previous = angle;
    }
}

TEST(KnobStrip, NeighbouringFramesDiffer) {
    const Image strip = decode(kKnobImage);
    ASSERT_EQ(strip.height, 2400);
    for (int frame = 1; frame < 120; ++frame) {
        bool differs = false;
        for (int y = 0; y < 20 && !differs; ++y) {
            for (int x = 0; x < 28 && !differs; ++x) {
                differs = strip.at(x, frame * 20 + y) != strip.at(x, (frame - 1) * 20 + y);
            }
        }
        EXPECT_TRUE(differs) << "frame " << frame;
    }
}

// The button shows rows 0..27.5 when off and 27.5..55 when on: the rows around the fractional
// seam are empty, and the lit half is the brighter one.
TEST(ShaperSwitch, HalvesKeepClearOfTheSeamAndOnIsLit) {
    const Image button = decode(kShaperSwitchImage);
    ASSERT_EQ(button.height, 55);
    for (int y : {26, 27, 28}) {
        for (int x = 0; x < button.width; ++x) {
            EXPECT_EQ(button.at(x, y).a, 0) << "x " << x << " y " << y;
        }
    }
    // Lit means bright pixels; the off half has none.
    auto bright = [&](int top, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = 0; x < button.width; ++x) {
                n += button.at(x, y).a == 255 && button.at(x, y).maxChannel() >= 200;
            }
        }
        return n;
    };
    EXPECT_EQ(bright(0, 27), 0);
    EXPECT_GT(bright(28, 55), 200);
}

// The handle is drawn over the track: it covers the track's full height.
TEST(Slider, HandleCoversTheTrackHeightInItsMiddle) {
    const Image handle = decode(kSliderHandleImage);
    ASSERT_EQ(handle.width, 28);
    for (int y = 0; y < handle.height; ++y) {
        EXPECT_EQ(handle.at(14, y).a, 255) << "y " << y;
    }
}

}  // namespace
}  // namespace grizzlewick
