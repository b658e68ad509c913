/*
 * Checks glyph metrics, text measuring and the atlas pages that hold drawn glyphs. Asking for
 * metrics or a measurement leaves the atlas alone, while atlasRect draws the glyph on first use
 * and gives its place, and atlasOf gives the page. Fonts from Font::load own their pages, whereas
 * those from Font::get, regular and bold come from a cache and share pages. Tests that count
 * shared pages or bytes therefore call Font::clearCache first.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/log/Log.h"
#include "engine/render/Font.h"
#include "engine/render/TextRun.h"

using engine::Font;

namespace {
// Counts pixels of an atlas page inside rect that carry coverage.
int inkIn(const engine::Texture& page, const engine::RectI& rect) {
    // The right and bottom edges are exclusive, so an empty rectangle counts 0.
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
        // An eighth of the box is a low bar that even thin strokes reach, but a blank or misplaced
        // rectangle does not.
        EXPECT_GT(inkIn(*font->atlasOf(cp), rect), rect.width * rect.height / 8);
    }
    // Accents sit above the plain letter; ¿ hangs below the baseline.
    EXPECT_GT(font->metrics(U'á').bearingY, font->metrics(U'a').bearingY);
    // bearingY is the height of the glyph's top above the baseline, so taking off its height gives
    // the bottom edge, which is negative below the baseline.
    EXPECT_LT(font->metrics(U'¿').bearingY - font->metrics(U'¿').height, 0);
    // A blank advances but has nothing to draw.
    EXPECT_GT(font->metrics(U' ').advance, 0);
    EXPECT_TRUE(font->atlasRect(U' ').empty());
}

TEST(Font, MeasureAddsAdvancesAndKerning) {
    auto font = Font::regular(40);
    ASSERT_NE(font, nullptr);
    const float plain = font->metrics(U'A').advance + font->metrics(U'V').advance;
    // Kerning is added once per neighbouring pair. It is negative for A and V, so the pair is
    // narrower than its two advances.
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
    // The path is a real one here, so the size alone must cause the refusal.
    EXPECT_EQ(Font::load(Font::defaultPath(engine::FontStyle::Regular), 0), nullptr);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[Font] No font file at /no/such/font.ttf"));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[Font] Pixel size 0 is out of range."));
}

TEST(Font, AFontThatCannotLoadIsReportedOnceNotOnEveryRequest) {
    engine::LogCapture log;
    // The failure itself is remembered, so three requests log one error. Without that, a label
    // asking for its font every frame would flood the log.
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
    // A copy by value, taken before more glyphs are drawn, so that the page can be compared pixel
    // by pixel afterwards.
    const engine::Image before = firstPage->image();
    // W comes up again in this loop and must keep the place it already has. At 60 px the alphabet
    // needs more than two pages of 128.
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
    // A glyph of a 200 px font cannot fit a 64 px page: it gets an empty rectangle and a warning,
    // but keeps its advance so that the text around it still lines up.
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
        // Glyph outlines may reach slightly past their advance or the line, hence the margin of 2
        // px sideways and 1 px up and down.
        EXPECT_GE(v.x, box.x - 2);
        EXPECT_LE(v.x, box.right() + 2);
        EXPECT_GE(v.y, box.y - 1);
        EXPECT_LE(v.y, box.bottom() + 1);
    }
}

TEST(Font, AFontOnlyMeasuredHoldsNoAtlasPage) {
    auto font = Font::load(Font::defaultPath(engine::FontStyle::Regular), 64);
    ASSERT_NE(font, nullptr);
    // Layout often measures text long before drawing it, so neither this call nor the metrics
    // below may create a page.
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
    // Four bytes per pixel, so the small page takes 4,194,304 bytes where a full one would take
    // four times that.
    EXPECT_EQ(font->atlasBytes(), 1024u * 1024u * 4u);
    // Enough glyphs to fill it: the next page is the full size, and the first stays put.
    for (char32_t cp = 0x20; cp < 0x250; ++cp) font->atlasRect(cp);
    // The loop draws 560 code points in rising order, so the last, 0x24F, has to lie on a page
    // opened after the first one filled up.
    ASSERT_GT(font->pageCount(), 1u);
    EXPECT_EQ(font->atlasOf(U'A')->width(), first);
    EXPECT_EQ(font->atlasOf(0x24F)->width(), 2048);
}

namespace {
// The glyph's pixels cut out of its page.
engine::Image glyphPixels(Font& font, char32_t cp) {
    // atlasRect comes first because it puts the glyph on a page, which atlasOf then returns.
    // Cutting the pixels out allows a comparison between fonts that placed the same glyph at
    // different spots.
    const engine::RectI rect = font.atlasRect(cp);
    engine::Image out(rect.width, rect.height);
    out.blit(font.atlasOf(cp)->image(), rect, 0, 0);
    return out;
}
}  // namespace

TEST(Font, TheCachedFontsShareTheirPagesAndEachGlyphKeepsItsOwnPixels) {
    // Starts from an empty cache, as the page and byte counts below would otherwise include glyphs
    // drawn by other tests.
    Font::clearCache();
    struct Case {
        engine::FontStyle style;
        int size;
    };
    const Case cases[] = {{engine::FontStyle::Regular, 12}, {engine::FontStyle::Bold, 12},
                          {engine::FontStyle::Regular, 20}, {engine::FontStyle::Bold, 36}};
    const std::u32string text = U"Merge 1,250 coins: ¡Olá, Señor! Wg";
    std::vector<std::pair<std::shared_ptr<engine::Texture>, engine::RectI>> placed;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << (c.style == engine::FontStyle::Bold ? " bold" : ""));
        auto font = Font::get(c.style, c.size);
        ASSERT_NE(font, nullptr);
        auto alone = Font::load(Font::defaultPath(c.style), c.size);  // a font with pages of its own
        ASSERT_NE(alone, nullptr);
        std::set<char32_t> seen;
        for (char32_t cp : text) {
            const engine::RectI rect = font->atlasRect(cp);
            // Blanks have no rectangle. A repeated letter returns the same one, which would then
            // seem to overlap itself in the check below, so each font records a character once.
            if (rect.empty() || !seen.insert(cp).second) continue;
            // The lone font has private pages, so a difference here means that a neighbour on the
            // shared page spilled into this glyph.
            EXPECT_EQ(glyphPixels(*font, cp).pixels(), glyphPixels(*alone, cp).pixels()) << static_cast<uint32_t>(cp);
            placed.emplace_back(font->atlasOf(cp), rect);
        }
        EXPECT_EQ(font->pageCount(), 1u);
        EXPECT_EQ(font->atlasOf(U'M'), Font::regular(12)->atlasOf(U'M')) << "one page for every size and style";
    }
    // No two glyphs overlap, and every one has a pixel of air around it.
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j) {
            // Rectangles on different pages may have the same coordinates without touching.
            if (placed[i].first != placed[j].first) continue;
            const engine::RectI& a = placed[i].second;
            // Growing one rectangle by a pixel on each side turns the gap rule into an overlap
            // test. If a spans x 0 to 10, a neighbour at 11 grows to start at 10 and passes, while
            // one at 10 would start at 9 and fail.
            const engine::RectI b{placed[j].second.x - 1, placed[j].second.y - 1, placed[j].second.width + 2,
                                  placed[j].second.height + 2};
            ASSERT_TRUE(a.intersect(b).empty()) << i << " and " << j;
        }
    EXPECT_EQ(Font::sharedAtlasBytes(), 512u * 512u * 4u) << "what four fonts drew fits one small page";
    Font::clearCache();
    // The placed list still holds the textures at this point, so the figure covers what the cache
    // keeps and not every page alive.
    EXPECT_EQ(Font::sharedAtlasBytes(), 0u);
}

TEST(Font, AFullSharedPageStartsAnotherAndEarlierGlyphsStayPut) {
    Font::clearCache();
    // The small font draws first so that its W lands on the first shared page, ahead of the large
    // letters that fill it up.
    auto small = Font::regular(14);
    ASSERT_NE(small, nullptr);
    const engine::RectI first = small->atlasRect(U'W');
    const engine::Image firstPixels = glyphPixels(*small, U'W');
    // Large glyphs of many letters fill a 512 px page.
    auto large = Font::bold(96);
    ASSERT_NE(large, nullptr);
    for (char32_t cp = U'A'; cp <= U'Z'; ++cp) large->atlasRect(cp);
    for (char32_t cp = U'a'; cp <= U'z'; ++cp) large->atlasRect(cp);
    EXPECT_GT(large->pageCount(), 1u);
    // Both the position and the pixels must survive, since text already laid out refers to that
    // place on the page.
    EXPECT_EQ(small->atlasRect(U'W'), first);
    EXPECT_EQ(glyphPixels(*small, U'W').pixels(), firstPixels.pixels());
    for (char32_t cp = U'A'; cp <= U'Z'; ++cp)
        EXPECT_GT(inkIn(*large->atlasOf(cp), large->atlasRect(cp)), 0) << static_cast<char>(cp);
    Font::clearCache();
}
