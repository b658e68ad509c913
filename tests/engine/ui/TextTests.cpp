/*
 * Checks the way of a text from markup to glyphs: rich text is parsed into styled spans, spans are
 * laid out into lines, and a label fits the result into its box. Expected widths are measured with
 * the same font and not written as numbers, so the tests compare layout against measurement.
 * Labels stand on a canvas of their own, since their size comes from the interface layout.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Utf8.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/text/RichText.h"
#include "engine/ui/text/TextLayout.h"
#include "engine/ui/widgets/Label.h"
#include "tests/support/Globals.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Turns UTF-8 literals into code points, so an accented letter compares as one character and not
// as several bytes.
std::u32string u(const char* utf8) { return utf8::decode(utf8); }

// An expected span lists text, bold, colour and size; empty braces mean that no tag set the value.
struct SpanCase {
    const char* what;
    const char* input;
    std::vector<TextSpan> expected;
};

}  // namespace

TEST(UiRichText, ParsesBoldColourAndSizeTags) {
    const Color red = Color::rgba8(255, 0, 0);
    const Color soft = Color::rgba8(0x70, 0xFF, 0x70);
    // Text that only looks like a tag stays in the span around it, and neighbours of the same
    // style form one span: "a</b>b" gives a single "ab". In the colour with alpha, hex 80 is 128.
    const std::vector<SpanCase> cases = {
        {"plain", "Hola", {{u("Hola"), false, {}, {}}}},
        {"bold then plain", "<b>Hi</b> there", {{u("Hi"), true, {}, {}}, {u(" there"), false, {}, {}}}},
        {"colour", "<color=#FF0000>red</color>", {{u("red"), false, red, {}}}},
        {"colour with alpha", "<color=#FF000080>x</color>", {{u("x"), false, Color::rgba8(255, 0, 0, 128), {}}}},
        {"named colour", "<color=green>ok</color>", {{u("ok"), false, Color::rgba8(0, 255, 0), {}}}},
        {"size", "a<size=20>b</size>c", {{u("a"), false, {}, {}}, {u("b"), false, {}, 20.f}, {u("c"), false, {}, {}}}},
        {"nested", "<b><color=#70FF70>[X]</color> ok</b>", {{u("[X]"), true, soft, {}}, {u(" ok"), true, {}, {}}}},
        {"less-than is text", "a < b", {{u("a < b"), false, {}, {}}}},
        {"unknown tag is text", "<i>x</i>", {{u("<i>x</i>"), false, {}, {}}}},
        {"bad colour is text", "<color=#GG0000>x", {{u("<color=#GG0000>x"), false, {}, {}}}},
        {"unclosed runs to the end", "<b>bold", {{u("bold"), true, {}, {}}}},
        {"stray closing tag is dropped", "a</b>b", {{u("ab"), false, {}, {}}}},
        {"accents", "Ação <b>ñandú</b>", {{u("Ação "), false, {}, {}}, {u("ñandú"), true, {}, {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RichText::parse(c.input), c.expected);
    }
    // With false as second argument tags are not read at all and stay visible as text.
    EXPECT_EQ(RichText::parse("<b>x</b>", false), (std::vector<TextSpan>{{u("<b>x</b>"), false, {}, {}}}));
    EXPECT_EQ(RichText::strip("<color=#70FF70>[Pool] Hidratados</color> <b>5</b>"), "[Pool] Hidratados 5");
}

TEST(UiTextLayout, WrapsAtSpacesBreaksLongWordsAndKeepsNewlines) {
    const float size = 20.f;
    float word = TextLayout::measure(U"aaaa", size, FontStyle::Regular);
    float space = TextLayout::measure(U" ", size, FontStyle::Regular);
    ASSERT_GT(word, 0.f);
    std::vector<TextSpan> text = {{U"aaaa aaaa aaaa", false, {}, {}}};
    TextSettings s;
    s.fontSize = size;
    // The half unit of slack keeps rounding from pushing the second word to the next line.
    s.maxWidth = 2 * word + space + 0.5f;  // two words per line
    auto laid = TextLayout::layout(text, s);
    ASSERT_EQ(laid.lines.size(), 2u);
    // Two words of 4 letters and the blank between them make 9.
    EXPECT_EQ(laid.lines[0].glyphCount, 9u);
    EXPECT_EQ(laid.lines[1].glyphCount, 4u);  // the blank at the break is dropped
    EXPECT_TRUE(laid.fits());
    // Layout y grows upward, so a later line has a lower baseline.
    EXPECT_LT(laid.lines[1].baseline, laid.lines[0].baseline);

    s.maxWidth = word * 0.6f;  // not even one word
    auto split = TextLayout::layout(text, s);
    EXPECT_TRUE(split.wordSplit);
    // Each of the three words is wider than the line and needs at least two, so there must be more
    // than three lines.
    EXPECT_GT(split.lines.size(), 3u);

    // A width of 0 means no limit: lines end at newlines alone.
    s.maxWidth = 0.f;
    auto hard = TextLayout::layout({{U"one\ntwo\n", false, {}, {}}}, s);
    EXPECT_EQ(hard.lines.size(), 3u);  // the trailing newline opens an empty line

    // Centred and right-aligned lines share the box.
    s.maxWidth = 300.f;
    s.alignment = TextAnchor::UpperRight;
    auto right = TextLayout::layout({{U"aaaa", false, {}, {}}}, s);
    // Right alignment puts the free width, 300 minus the word, before the first glyph; centring
    // puts half of it there.
    EXPECT_NEAR(right.glyphs.front().pen.x, 300.f - word, 0.01f);
    s.alignment = TextAnchor::UpperCenter;
    auto centre = TextLayout::layout({{U"aaaa", false, {}, {}}}, s);
    EXPECT_NEAR(centre.glyphs.front().pen.x, (300.f - word) / 2, 0.01f);
}

class UiLabelTest : public testing_support::FreshGlobals {
protected:
    void SetUp() override {
        FreshGlobals::SetUp();
        UISystem::setScreenSize({1080.f, 1920.f});
        auto& c = GameObject::create("Canvas");
        c.add<Canvas>();
        root = &c;
    }

    // Adds a label at font size 40 in the middle of the canvas; w and h are the box that auto
    // size, wrapping and cutting work against.
    Label& label(const std::string& text, float w, float h) {
        auto& o = GameObject::create("Label", root);
        auto& l = o.add<Label>(text, 40.f);
        l.rect().center(w, h);
        return l;
    }
    GameObject* root = nullptr;
};

// A soft hyphen marks where a long word may break: unseen while the word fits, a dash at the
// end of the line where it breaks, and no break between letters anywhere else.
TEST(UiTextLayout, ALongWordBreaksAtItsSoftHyphenWithADash) {
    const float size = 20.f;
    const std::u32string word = u("Configura\u00ADções");
    const float whole = TextLayout::measure(u("Configurações"), size, FontStyle::Regular);
    const float head = TextLayout::measure(u("Configura-"), size, FontStyle::Regular);
    EXPECT_FLOAT_EQ(TextLayout::measure(word, size, FontStyle::Regular), whole) << "the mark itself takes no room";
    TextSettings s;
    s.fontSize = size;
    s.wrap = true;
    s.maxWidth = whole + 1.f;
    auto one = TextLayout::layout({{word, false, {}, {}}}, s);
    ASSERT_EQ(one.lines.size(), 1u);
    // The word has 13 letters, and the mark between them adds no glyph.
    EXPECT_EQ(one.lines[0].glyphCount, 13u) << "nothing drawn for the mark";
    for (const auto& glyph : one.glyphs) EXPECT_NE(glyph.codepoint, U'-');
    // Wide enough for "Configura-" but not for the whole word, so it has to break at the mark.
    s.maxWidth = head + 1.f;
    auto two = TextLayout::layout({{word, false, {}, {}}}, s);
    ASSERT_EQ(two.lines.size(), 2u);
    // A break at the mark does not count as splitting a word; that flag is for breaks between
    // letters.
    EXPECT_FALSE(two.wordSplit);
    EXPECT_TRUE(two.fits());
    // Nine letters and the dash make 10, with the dash at index 9, and "ções" leaves 4 for the
    // second line.
    EXPECT_EQ(two.lines[0].glyphCount, 10u);
    EXPECT_EQ(two.glyphs[9].codepoint, U'-');
    EXPECT_EQ(two.lines[1].glyphCount, 4u);
    // Too narrow even for the dash's half: the word has to split between letters.
    s.maxWidth = head * 0.5f;
    EXPECT_TRUE(TextLayout::layout({{word, false, {}, {}}}, s).wordSplit);
}

TEST_F(UiLabelTest, AutoSizePicksTheLargestSizeThatFits) {
    const std::string name = "Exploradora Valentina";
    auto& l = label(name, 200, 60);
    // Without wrapping the name stays on one line, so the width of 200 is what limits the size.
    l.setWrapping(false);
    l.setAutoSize(14, 40);
    float used = l.fontSizeUsed();
    ASSERT_GE(used, 14.f);
    ASSERT_LT(used, 40.f);
    std::u32string text = utf8::decode(name);
    EXPECT_LE(TextLayout::measure(text, used, FontStyle::Regular), 200.f);
    // One unit larger no longer fits, which shows that the size is the largest and not merely a
    // small one that fits.
    EXPECT_GT(TextLayout::measure(text, used + 1, FontStyle::Regular), 200.f);
    EXPECT_FALSE(l.isTruncated());

    // Short text takes the maximum; with no room even at the minimum the ellipsis shows.
    l.setText("Ana");
    EXPECT_EQ(l.fontSizeUsed(), 40.f);
    l.setText("Una exploradora con un nombre larguísimo de verdad");
    l.setOverflow(TextOverflow::Ellipsis);
    // The size stops at the minimum of 14 even though the text is still too wide; the rest is cut
    // and ends in an ellipsis.
    EXPECT_EQ(l.fontSizeUsed(), 14.f);
    EXPECT_TRUE(l.isTruncated());
    const auto& laid = l.textLayout();
    ASSERT_EQ(laid.lines.size(), 1u);
    EXPECT_EQ(laid.glyphs.back().codepoint, U'\u2026');
    // The width includes the ellipsis, so room for it has to be kept when cutting.
    EXPECT_LE(laid.lines[0].width, 200.f + 0.01f);
}

TEST_F(UiLabelTest, WrappedAutoSizeFitsTheHeightAndTruncateCutsLines) {
    auto& l = label("Preparado para la aventura? Vamos al mercado central", 300, 100);
    l.setAutoSize(10, 60);
    const auto& laid = l.textLayout();
    EXPECT_TRUE(laid.fits());
    EXPECT_LE(laid.size.y, 100.f + 0.01f);
    // More than one line shows that the text really wrapped, so the height was a limit as well as
    // the width.
    EXPECT_GT(l.lineCount(), 1);

    auto& cut = label("one\ntwo\nthree\nfour", 300, 100);
    cut.setFontSize(40).setOverflow(TextOverflow::Truncate);
    EXPECT_TRUE(cut.isTruncated());
    EXPECT_LT(cut.lineCount(), 4);
    // Whole lines are dropped, so those that remain, times the line height, stay within 100.
    EXPECT_LE(cut.textLayout().lines.size() * cut.textLayout().lines[0].height, 100.f + 0.01f);
}

TEST_F(UiLabelTest, PreferredSizeDrivesAFitterAndMarginsAddToIt) {
    // The 10 x 10 box is far too small for the text, so a right size at the end can come from the
    // fitter alone.
    auto& l = label("<b>Nível</b> 12", 10, 10);
    l.setWrapping(false).setMargins(Padding(4, 6, 2, 3));
    l.gameObject().add<ContentSizeFitter>(ContentSizeFitter::FitMode::PreferredSize,
                                          ContentSizeFitter::FitMode::PreferredSize);
    UISystem::ensureLayout();
    // Measured in two parts because bold and regular letters differ in width; the blank belongs to
    // the regular part.
    float expected = TextLayout::measure(U"N\u00EDvel", 40, FontStyle::Bold) + TextLayout::measure(U" 12", 40, FontStyle::Regular);
    // The 10 is the left and right margin, 4 + 6; the 5 added to the height below is 2 + 3.
    EXPECT_NEAR(l.rect().width(), expected + 10.f, 0.05f);
    EXPECT_NEAR(l.rect().height(), TextLayout::measureFont(FontStyle::Bold)->lineHeight() * 40.f / 64.f + 5.f, 0.05f);
}

TEST_F(UiLabelTest, SpanishAndPortugueseLettersHaveGlyphs) {
    Font* f = TextLayout::measureFont(FontStyle::Regular);
    ASSERT_NE(f, nullptr);
    // Decoded first, so the loop goes over characters and not over the bytes of the literal.
    for (char32_t c : utf8::decode("áéíóúñÑ¿¡ãõçâêôàü€")) {
        SCOPED_TRACE(static_cast<uint32_t>(c));
        EXPECT_TRUE(f->hasGlyph(c));
    }
}
