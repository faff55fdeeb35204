// Bitmaps: PNG bytes decode to exact RGBA, the module's six images load with the sizes the
// editor lays out and share one decoded copy per process, and anything that is not an image
// gives an empty bitmap.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "editor/platform/platform_headless.h"
#include "editor/toolkit/bitmap.h"
#include "editor/toolkit/draw_context.h"
#include "toolkit_test_support.h"

namespace grizzlewick::testing {
namespace {

// A 3 x 2 RGBA PNG written by hand (zlib-compressed rows, filter 0):
// row 0: (255,0,0,255) (0,255,0,128) (0,0,255,0); row 1: (10,20,30,40) (50,60,70,80) (90,100,110,120).
const unsigned char kTinyPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9d, 0x74, 0x66,
    0x1a, 0x00, 0x00, 0x00, 0x1e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
    0x1f, 0x08, 0x1b, 0x40, 0x14, 0x03, 0x97, 0x88, 0x9c, 0x86, 0x91, 0x8d, 0x5b, 0x40, 0x54, 0x4a,
    0x5e, 0x05, 0x00, 0x69, 0x00, 0x07, 0x89, 0x6a, 0x3b, 0x0e, 0x03, 0x00, 0x00, 0x00, 0x00, 0x49,
    0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

TEST(Bitmap, DecodesPngBytesExactly) {
    CBitmap bitmap(kTinyPng, sizeof(kTinyPng));
    ASSERT_TRUE(bitmap.isLoaded());
    EXPECT_EQ(bitmap.getWidth(), 3);
    EXPECT_EQ(bitmap.getHeight(), 2);
    const std::vector<std::uint8_t> expected = {255, 0,  0,  255, 0,  255, 0,  128, 0,  0,   255, 0,
                                                10,  20, 30, 40,  50, 60,  70, 80,  90, 100, 110, 120};
    EXPECT_EQ(std::vector<std::uint8_t>(bitmap.getPixels(), bitmap.getPixels() + 24), expected);
}

TEST(Bitmap, OpaqueImagesAreCopiedAndTranslucentOnesBlended) {
    // Opaque only when every pixel is: one translucent pixel keeps the blending path.
    const std::uint8_t solid[8] = {10, 20, 30, 255, 40, 50, 60, 255};
    const std::uint8_t mixed[8] = {10, 20, 30, 255, 40, 50, 60, 254};
    CBitmap opaque(2, 1, solid), translucent(2, 1, mixed), empty(2, 1, nullptr);
    EXPECT_TRUE(opaque.isOpaque());
    EXPECT_FALSE(translucent.isOpaque());
    EXPECT_FALSE(empty.isOpaque());
    EXPECT_FALSE(CBitmap(kTinyPng, sizeof(kTinyPng)).isOpaque());

    // Both give the blend rule's pixels over a white surface: alpha 254 lets 1/255 of the
    // white through (40 becomes 41).
    for (CBitmap* bitmap : {&opaque, &translucent}) {
        CDrawSurface surface(2, 1);
        CDrawContext context(surface);
        context.setFillColor(CColor(255, 255, 255, 255));
        context.drawRect(CRect(0, 0, 2, 1), kDrawFilled);
        bitmap->draw(&context, CRect(0, 0, 2, 1));
        const std::uint8_t* p = surface.pixelAddress(0, 0);
        EXPECT_EQ(p[0], 10);
        EXPECT_EQ(p[4], bitmap == &opaque ? 40 : 41);
        EXPECT_EQ(p[7], 255);
    }
    // At half alpha even an opaque image blends.
    CDrawSurface surface(2, 1);
    CDrawContext context(surface);
    context.setFillColor(CColor(255, 255, 255, 255));
    context.drawRect(CRect(0, 0, 2, 1), kDrawFilled);
    opaque.draw(&context, CRect(0, 0, 2, 1), CPoint(0, 0), 0.5f);
    EXPECT_GT(surface.pixelAddress(0, 0)[0], 100);
}

TEST(Bitmap, NotAnImageGivesAnEmptyBitmapThatDrawsNothing) {
    const unsigned char truncated[40] = {0x89, 0x50, 0x4e, 0x47};
    const std::string text = "not a png at all";
    std::vector<CBitmap*> bitmaps = {
        new CBitmap(truncated, sizeof(truncated)),
        new CBitmap(text.data(), text.size()),
        new CBitmap(kTinyPng, sizeof(kTinyPng) - 20),  // cut inside the data
        new CBitmap(nullptr, 100),
        new CBitmap(9999),  // no such resource
        new CBitmap(0, 5, nullptr),
    };
    for (CBitmap* bitmap : bitmaps) {
        EXPECT_FALSE(bitmap->isLoaded());
        EXPECT_EQ(bitmap->getWidth(), 0);
        EXPECT_EQ(bitmap->getHeight(), 0);
        CDrawSurface surface(4, 4);
        CDrawContext context(surface);
        bitmap->draw(&context, CRect(0, 0, 4, 4));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) EXPECT_EQ(surface.getPixel(x, y), kBlackCColor);
        bitmap->forget();
    }
}

TEST(Bitmap, SurfaceWrittenAsPngReadsBackIdentically) {
    CDrawSurface surface(7, 5, CColor(3, 6, 9, 255));
    for (int x = 0; x < 7; ++x) surface.setPixel(x, x % 5, CColor(200, static_cast<std::uint8_t>(x * 30), 1, 255));
    const std::string path = ::testing::TempDir() + "toolkit_surface.png";
    ASSERT_TRUE(platform::writePng(surface.pixels(), path));
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CBitmap back(bytes.data(), bytes.size());
    ASSERT_TRUE(back.isLoaded());
    ASSERT_EQ(back.getWidth(), 7);
    ASSERT_EQ(back.getHeight(), 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            const std::uint8_t* p = back.getPixels() + (y * 7 + x) * 4;
            EXPECT_EQ(CColor(p[0], p[1], p[2], p[3]), surface.getPixel(x, y)) << x << "," << y;
        }
    std::remove(path.c_str());
    EXPECT_FALSE(platform::writePng(surface.pixels(), "/nonexistent-dir/x.png"));
}

TEST(Bitmap, TheModulesSixImagesHaveTheirLayoutSizes) {
    struct Image {
        int id, width, height;
    } images[] = {{128, 277, 340}, {129, 234, 13}, {130, 28, 13},
                  {131, 102, 55},  {132, 48, 60},  {133, 28, 2400}};
    for (const Image& image : images) {
        CBitmap bitmap(image.id);
        EXPECT_EQ(bitmap.getResourceId(), image.id);
        EXPECT_EQ(bitmap.getWidth(), image.width) << image.id;
        EXPECT_EQ(bitmap.getHeight(), image.height) << image.id;
    }
}

// The module's images: the size at once, the pixels at their first use, one decoded copy for
// every bitmap of the same id, released with the last bitmap that used it and decoded anew
// (to the same pixels) when needed again.
TEST(Bitmap, ResourceBitmapsShareOneDecodedCopyReleasedWithTheLast) {
    using toolkit::heldResourceImages;
    const int heldBefore = heldResourceImages();
    auto* first = new CBitmap(133);
    auto* second = new CBitmap(133);
    EXPECT_EQ(first->getWidth(), 28);
    EXPECT_EQ(second->getHeight(), 2400);
    EXPECT_EQ(heldResourceImages(), heldBefore) << "no pixels before their first use";

    const std::uint8_t* pixels = first->getPixels();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(heldResourceImages(), heldBefore + 1);
    EXPECT_EQ(second->getPixels(), pixels) << "the same copy";
    EXPECT_EQ(heldResourceImages(), heldBefore + 1);
    const std::vector<std::uint8_t> copy(pixels, pixels + 28 * 2400 * 4);

    first->forget();
    EXPECT_EQ(heldResourceImages(), heldBefore + 1) << "still used by the second";
    second->forget();
    EXPECT_EQ(heldResourceImages(), heldBefore) << "released with the last";

    CBitmap again(133);
    ASSERT_NE(again.getPixels(), nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(again.getPixels(), again.getPixels() + copy.size()), copy);
}

// Effects created on different threads build their editors' bitmaps there: each id still has
// one decoded copy, whichever thread took it first.
TEST(Bitmap, BitmapsOnManyThreadsShareTheirCopies) {
    constexpr int kThreads = 8;
    const std::int32_t ids[] = {128, 129, 130, 131, 132, 133};
    std::vector<CBitmap*> bitmaps[kThreads];
    const std::uint8_t* seen[kThreads][6] = {};
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            ready.fetch_add(1);
            while (ready.load() < kThreads) std::this_thread::yield();
            for (int i = 0; i < 6; ++i) {
                bitmaps[t].push_back(new CBitmap(ids[(i + t) % 6]));
                seen[t][(i + t) % 6] = bitmaps[t].back()->getPixels();
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(seen[0][i], nullptr) << ids[i];
        for (int t = 1; t < kThreads; ++t) EXPECT_EQ(seen[t][i], seen[0][i]) << ids[i] << " on thread " << t;
    }
    for (std::vector<CBitmap*>& own : bitmaps)
        for (CBitmap* bitmap : own) bitmap->forget();
}

}  // namespace
}  // namespace grizzlewick::testing
