#include <gtest/gtest.h>

#include <cstdio>

#include "engine/log/Log.h"
#include "engine/render/Image.h"
#include "tests/support/FuzzInputs.h"
#include "tests/support/TempDir.h"

using engine::Image;
using engine::RectI;
using engine::Rgba8;

namespace {
constexpr Rgba8 kRed{255, 0, 0, 255};
constexpr Rgba8 kSeeThrough{10, 20, 30, 40};
}  // namespace

TEST(Image, PngRoundTripKeepsEveryPixelAndAlpha) {
    testing_support::TempDir dir;
    Image image(7, 5, kRed);
    image.setPixel(0, 0, kSeeThrough);
    image.setPixel(6, 4, Rgba8{1, 2, 3, 0});
    const std::string path = (dir.path() / "round.png").string();
    ASSERT_TRUE(image.savePng(path));

    auto loaded = Image::loadPng(path);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->width(), 7);
    EXPECT_EQ(loaded->height(), 5);
    EXPECT_EQ(loaded->pixels(), image.pixels());
}

TEST(Image, EncodedPngBytesDecodeToTheSamePixels) {
    Image image(3, 4, kRed);
    image.setPixel(2, 3, kSeeThrough);
    const auto bytes = image.encodePng();
    ASSERT_TRUE(bytes.has_value());
    const auto decoded = Image::decode(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->pixels(), image.pixels());

    engine::LogCapture log;
    EXPECT_FALSE(Image().encodePng().has_value());
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[Image] Cannot encode an empty image."));
}

TEST(Image, MissingOrBrokenFilesAreLoggedNotThrown) {
    testing_support::TempDir dir;
    engine::LogCapture log;
    EXPECT_FALSE(Image::loadPng((dir.path() / "absent.png").string()).has_value());
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "[Image] No image at"));

    const uint8_t junk[] = {0x89, 'P', 'N', 'G', 0, 1, 2, 3};
    EXPECT_FALSE(Image::decode(junk, sizeof junk).has_value());
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "[Image] Cannot decode image"));

    EXPECT_FALSE(Image().savePng((dir.path() / "empty.png").string()));
    EXPECT_FALSE(Image(2, 2).savePng((dir.path() / "no-such-folder" / "x.png").string()));
    EXPECT_EQ(log.count(engine::LogLevel::Error), 2u);
}

// Crafted headers of other formats crashed the decoder, wrote out of bounds or allocated
// gigabytes; only PNG is decoded, and only after its declared size is checked.
TEST(Image, DecodesOnlyPngAndRefusesAnOversizedHeaderBeforeDecoding) {
    struct Case {
        const char* file;
        bool reproducer;
        const char* logged;
    };
    const Case cases[] = {
        {"pgm-16-bit-header.pgm", true, "[Image] Cannot decode image"},
        {"jpeg-oversized-huffman-table.jpg", true, "[Image] Cannot decode image"},
        {"gif-16384-square-header.gif", true, "[Image] Cannot decode image"},
        {"tga-16384-square-header.tga", true, "[Image] Cannot decode image"},
        {"png-8192-square-header.png", true, "[Image] Image of 8192x8192 is too large."},
        // 133 bytes whose data chunk declares half a gigabyte, allocated before it was read
        {"png-idat-length-past-the-end.png", true, "a chunk runs past the end of the data"},
        // 71 bytes ending in a data chunk's length (2 GiB) and type alone, which went unchecked
        {"png-last-chunk-header-past-the-end.png", true, "a chunk runs past the end of the data"},
        // 45 bytes whose first data chunk is empty: copied to a buffer not yet made (UBSan)
        {"png-empty-first-idat.png", true, "an empty image data chunk comes before any data"},
        {"bmp-2x1.bmp", false, "[Image] Cannot decode image"},  // a sound image, but no PNG
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        const auto bytes = c.reproducer ? testing_support::readBytes(testing_support::reproducerPath("png", c.file))
                                        : testing_support::readBytes(testing_support::corpusPath("png", c.file));
        ASSERT_FALSE(bytes.empty()) << c.file;
        EXPECT_FALSE(Image::decode(bytes.data(), bytes.size()).has_value()) << c.file;
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, c.logged)) << c.file;
    }
}

TEST(Image, LoadsAPngFromAFileThroughTheSameChecks) {
    testing_support::TempDir dir;
    const std::string tga = (dir.path() / "looks-like.png").string();
    {
        const auto bytes = testing_support::readBytes(testing_support::reproducerPath("png", "tga-16384-square-header.tga"));
        std::FILE* f = std::fopen(tga.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    engine::LogCapture log;
    EXPECT_FALSE(Image::loadPng(tga).has_value());
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "[Image] Cannot read " + tga));
}

TEST(Image, BlitIsClippedToBothImages) {
    struct Case {
        int x, y;
        RectI src;
        int expectedCopied;
    };
    const Case cases[] = {
        {0, 0, {0, 0, 4, 4}, 16},    // inside
        {-2, -2, {0, 0, 4, 4}, 4},   // hangs off the top-left
        {8, 8, {0, 0, 4, 4}, 4},     // hangs off the bottom-right of a 10x10
        {0, 0, {-2, 0, 4, 4}, 8},    // source rect partly outside the source
        {10, 0, {0, 0, 4, 4}, 0},    // entirely outside
    };
    for (const Case& c : cases) {
        Image dst(10, 10);
        const Image src(4, 4, kRed);
        dst.blit(src, c.src, c.x, c.y);
        int copied = 0;
        for (const Rgba8& p : dst.pixels()) copied += p == kRed;
        EXPECT_EQ(copied, c.expectedCopied) << "at " << c.x << "," << c.y;
    }
    // The part cut off the source's left moves the destination along with it.
    Image dst(10, 10);
    dst.blit(Image(4, 4, kRed), RectI{-2, 0, 4, 4}, 0, 0);
    EXPECT_EQ(dst.pixel(1, 0), Rgba8::transparent());
    EXPECT_EQ(dst.pixel(2, 0), kRed);
}

TEST(Image, FlipAndOutOfRangeAccess) {
    Image image(2, 3);
    image.setPixel(1, 0, kRed);
    image.flipVertically();
    EXPECT_EQ(image.pixel(1, 2), kRed);
    EXPECT_EQ(image.pixel(1, 0), Rgba8::transparent());
    image.setPixel(-1, 0, kRed);
    image.setPixel(2, 0, kRed);
    EXPECT_EQ(image.pixel(5, 5), Rgba8::transparent());
}
