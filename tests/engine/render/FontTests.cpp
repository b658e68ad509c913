#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/render/Font.h"
#include "engine/render/TextRun.h"

using engine::Font;

namespace {
// Counts pixels of an atlas page inside rect that carry coverage.
int inkIn(const engine::Texture& page, const engine::RectI& rect) {
    int ink = 0;
    for (int y = rect.y; y < rect.bottom(); ++y)
        for (int x = rect.x; x < rect.right(); ++x) ink += page.image().pixel(x, y).a > 0;
    return ink;
}
}  // namespace

TEST(Font, AccentedGlyphsHaveMetricsAndInkInTheAtlas) {
    auto font = Font::regular(32);
    ASSERT_NE(font, nullptr);
    EXPECT_GT(font->ascent(), 0);
    EXPECT_GT(font->descent(), 0);
    EXPECT_GE(font->lineHeight(), font->ascent() + font->descent());
    for (char32_t cp : std::u32string(U"áéíóúñüçãõâêô¿¡ÁÑÇ")) {
        const auto& m = font->metrics(cp);
        EXPECT_TRUE(m.provided) << static_cast<uint32_t>(cp);
        EXPECT_GT(m.advance, 0);
        const engine::RectI rect = font->atlasRect(cp);
        ASSERT_FALSE(rect.empty());
        EXPECT_EQ(rect.width, m.width);
        EXPECT_GT(inkIn(*font->atlasOf(cp), rect), rect.width * rect.height / 8);
    }
    // Accents sit above the plain letter; ¿ hangs below the baseline.
    EXPECT_GT(font->metrics(U'á').bearingY, font->metrics(U'a').bearingY);
    EXPECT_LT(font->metrics(U'¿').bearingY - font->metrics(U'¿').height, 0);
    // A blank advances but has nothing to draw.
    EXPECT_GT(font->metrics(U' ').advance, 0);
    EXPECT_TRUE(font->atlasRect(U' ').empty());
}

TEST(Font, MeasureAddsAdvancesAndKerning) {
    auto font = Font::regular(40);
    ASSERT_NE(font, nullptr);
    const float plain = font->metrics(U'A').advance + font->metrics(U'V').advance;
    EXPECT_FLOAT_EQ(font->measure("AV"), plain + font->kerning(U'A', U'V'));
    EXPECT_LT(font->kerning(U'A', U'V'), 0) << "DejaVu Sans kerns AV";
    EXPECT_FLOAT_EQ(font->measure(""), 0);
    auto bold = Font::bold(40);
    ASSERT_NE(bold, nullptr);
    EXPECT_GT(bold->measure("Hola"), font->measure("Hola"));
    EXPECT_EQ(Font::regular(40), font) << "fonts are cached per style and size";
}

TEST(Font, MissingGlyphsAndFilesFailSoftly) {
    auto font = Font::regular(24);
    ASSERT_NE(font, nullptr);
    const auto& m = font->metrics(0xE123);  // private use: no glyph in DejaVu
    EXPECT_FALSE(m.provided);
    EXPECT_GT(m.advance, 0) << "the replacement glyph still takes room";

    engine::LogCapture log;
    EXPECT_EQ(Font::load("/no/such/font.ttf", 20), nullptr);
    EXPECT_EQ(Font::load(Font::defaultPath(engine::FontStyle::Regular), 0), nullptr);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[Font] No font file at /no/such/font.ttf"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[Font] Pixel size 0 is out of range."));
}

TEST(Font, AFontThatCannotLoadIsReportedOnceNotOnEveryRequest) {
    engine::LogCapture log;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Font::get(engine::FontStyle::Bold, 9999), nullptr);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 1u);
    Font::clearCache();
    EXPECT_EQ(Font::get(engine::FontStyle::Bold, 9999), nullptr);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 2u) << "clearing the cache tries again";
}

TEST(Font, FullAtlasPageStartsAnotherAndEarlierGlyphsStayPut) {
    auto font = Font::load(Font::defaultPath(engine::FontStyle::Bold), 60, 128);  // small pages: a few glyphs each
    ASSERT_NE(font, nullptr);
    const engine::RectI first = font->atlasRect(U'W');
    const auto firstPage = font->atlasOf(U'W');
    const engine::Image before = firstPage->image();
    for (char32_t cp = U'A'; cp <= U'Z'; ++cp) font->atlasRect(cp);
    ASSERT_GT(font->pageCount(), 2u);
    EXPECT_NE(font->atlasOf(U'Z'), firstPage);
    EXPECT_EQ(font->atlasOf(U'Z')->width(), 128) << "pages never change size, so uvs stay valid";
    EXPECT_EQ(firstPage->width(), 128);
    EXPECT_EQ(firstPage->height(), 128);
    EXPECT_EQ(font->atlasRect(U'W'), first);
    for (int y = first.y; y < first.bottom(); ++y)
        for (int x = first.x; x < first.right(); ++x) ASSERT_EQ(firstPage->image().pixel(x, y), before.pixel(x, y));
    for (char32_t cp = U'A'; cp <= U'Z'; ++cp) {
        EXPECT_GT(inkIn(*font->atlasOf(cp), font->atlasRect(cp)), 0) << static_cast<char>(cp);
    }

    engine::LogCapture log;
    auto tiny = Font::load(Font::defaultPath(engine::FontStyle::Regular), 200, 64);
    ASSERT_NE(tiny, nullptr);
    EXPECT_TRUE(tiny->atlasRect(U'M').empty());
    EXPECT_GT(tiny->metrics(U'M').advance, 0);
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "larger than an atlas page"));
}

TEST(Font, TextRunPlacesGlyphQuadsInsideTheLineBox) {
    auto font = Font::regular(30);
    ASSERT_NE(font, nullptr);
    engine::DrawList list;
    const engine::RectF box = engine::addTextRun(list, *font, "¡Olá, Señor!", 10, 50, engine::Rgba8::white());
    EXPECT_FLOAT_EQ(box.width, font->measure("¡Olá, Señor!"));
    EXPECT_EQ(list.quadCount(), 11u);  // 12 code points, one of them a blank
    for (const auto& v : list.vertices()) {
        EXPECT_GE(v.x, box.x - 2);
        EXPECT_LE(v.x, box.right() + 2);
        EXPECT_GE(v.y, box.y - 1);
        EXPECT_LE(v.y, box.bottom() + 1);
    }
}

TEST(Font, AFontOnlyMeasuredHoldsNoAtlasPage) {
    auto font = Font::load(Font::defaultPath(engine::FontStyle::Regular), 64);
    ASSERT_NE(font, nullptr);
    EXPECT_GT(font->measure("Merge the bakery, 1,250 coins"), 0);
    EXPECT_GT(font->metrics(U'W').width, 0);
    EXPECT_EQ(font->pageCount(), 0u);
    EXPECT_EQ(font->atlasBytes(), 0u);
    // Drawing one glyph then makes the first page, with that glyph's ink in it.
    const engine::RectI rect = font->atlasRect(U'W');
    ASSERT_FALSE(rect.empty());
    EXPECT_EQ(font->pageCount(), 1u);
    EXPECT_GT(inkIn(*font->atlasOf(U'W'), rect), rect.width * rect.height / 8);
}

TEST(Font, TheFirstAutomaticPageIsSmallAndLaterOnesFullSize) {
    auto font = Font::load(Font::defaultPath(engine::FontStyle::Bold), 64);
    ASSERT_NE(font, nullptr);
    font->atlasRect(U'A');
    const int first = font->atlasOf(U'A')->width();
    EXPECT_EQ(first, 1024) << "a quarter of the area of the 2048 px pages of a 64 px font";
    EXPECT_EQ(font->atlasBytes(), 1024u * 1024u * 4u);
    // Enough glyphs to fill it: the next page is the full size, and the first stays put.
    for (char32_t cp = 0x20; cp < 0x250; ++cp) font->atlasRect(cp);
    ASSERT_GT(font->pageCount(), 1u);
    EXPECT_EQ(font->atlasOf(U'A')->width(), first);
    EXPECT_EQ(font->atlasOf(0x24F)->width(), 2048);
}
