// Text a player can read at every window size: every label shown on the board tab and on the
// other tabs is drawn at least 11 pixels tall (its font size on the screen), and a long
// caption in another language stays readable on its button.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/services/ILocalizationService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/widgets/Label.h"
#include "tests/shell/tabs/ShellRig.h"

namespace {

using namespace shell_tests;

// Compared with the size after the canvas scale and the object's own scale, so it is in screen
// pixels, not layout units: a font of 14 on a canvas scaled by 0.75 gives 10.5 and fails.
constexpr float kLeastTextPixels = 11.0f;

// Walks up the parents and puts each name in front, so the result reads from the root down. Only
// the failure messages use it: many objects share a name such as "Caption", and the path tells
// which one failed.
std::string pathOf(const engine::GameObject& object) {
    std::string path = object.name();
    for (const engine::GameObject* up = object.parent(); up; up = up->parent()) path = up->name() + "/" + path;
    return path;
}

class TextSize : public ShellRig, public ::testing::WithParamInterface<ScreenSize> {
protected:
    // Every shown label with text on the screen, with its drawn size in pixels.
    void expectReadable(const char* screen) {
        SCOPED_TRACE(screen);
        // The rectangles and the fitted font sizes read below come from the layout, so it must be
        // current first.
        engine::ui::UISystem::ensureLayout();
        const engine::RectF window{0, 0, static_cast<float>(size.x), static_cast<float>(size.y)};
        int checked = 0;
        for (auto* label : engine::SceneManager::findObjectsOfType<engine::ui::Label>(false)) {
            // A label under an inactive parent is not drawn and an empty one has nothing to read,
            // so neither may fail the size check.
            if (!label->gameObject().activeInHierarchy() || label->text().empty()) continue;
            const engine::RectF r = label->rect().screenRect();
            // Skips only labels wholly outside the window; touching the edge counts as outside. In
            // a window 540 wide a label starting at x = 540 is skipped, one starting at 539 is
            // still checked.
            if (r.right() <= window.x || r.x >= window.right() || r.bottom() <= window.y || r.y >= window.bottom()) continue;
            auto* canvas = label->gameObject().getInParent<engine::ui::Canvas>();
            const float scale = canvas ? canvas->scaleFactor() : 1.0f;
            // Three factors make the drawn size: a used font size of 16 on a canvas at 0.75 gives
            // 12 px and passes, but under an object scaled by 0.9 it is 10.8 px and fails. Without
            // a canvas the scale counts as 1.
            const float pixels = label->fontSizeUsed() * scale * label->gameObject().transform().lossyScale().y;
            EXPECT_GE(pixels, kLeastTextPixels) << pathOf(label->gameObject()) << " \"" << label->text() << "\" is "
                                                 << pixels << " px";
            ++checked;
        }
        // Without this a screen that showed no labels at all would pass.
        EXPECT_GT(checked, 0);
    }
};

TEST_P(TextSize, EveryTextOnEveryTabIsAtLeast11PixelsTall) {
    startGame(GetParam().width, GetParam().height);
    step(30);
    expectReadable("board");
    // The starting screen was measured above, so the loop takes the other tabs. The index must
    // mean the same to tabButton and to CurrentTab.
    for (int index : {1, 2, 3, 4}) {
        tap(*tabButton(index));
        // Moves the pointer to the left edge at half height, so it no longer rests on the tapped
        // tab button while the labels are measured.
        send(engine::InputEvent::pointerMove(0, 2, static_cast<float>(size.y) / 2));
        ASSERT_TRUE(stepUntil([&] { return static_cast<int>(tabs->CurrentTab()) == index; }, kStateTimeout));
        step(30);
        expectReadable(("tab " + std::to_string(index)).c_str());
    }
}

// The one-letter marks standing in for missing icons (the troop and currency rows) are shown
// whole: cut, a "W" reads as "...".
TEST_P(TextSize, TheTopBarsIconLettersAreNeverCut) {
    startGame(GetParam().width, GetParam().height);
    step(30);
    engine::ui::UISystem::ensureLayout();
    int checked = 0;
    for (auto* label : engine::SceneManager::findObjectsOfType<engine::ui::Label>(false)) {
        // Matched by the object's exact name anywhere in the scene, whatever row it stands in.
        if (label->gameObject().name() != "Letter" || !label->gameObject().activeInHierarchy()) continue;
        EXPECT_FALSE(label->isTruncated()) << pathOf(label->gameObject()) << " \"" << label->text() << "\"";
        ++checked;
    }
    // Guards the name match above: if the marks were renamed, the loop would find nothing and
    // check nothing.
    EXPECT_GE(checked, 2);
}

TEST_P(TextSize, EveryActionButtonOfTheTopBarStaysInsideTheBar) {
    startGame(GetParam().width, GetParam().height);
    engine::GameObject* actions = find("SafeAreaRoot/DrevikonHud/MasterRow/ActionsContainer");
    ASSERT_NE(actions, nullptr);
    engine::ui::UISystem::ensureLayout();
    // All the buttons are held against this one rectangle in screen pixels. The half pixel of
    // slack below absorbs fractions from scaling: with the bar's bottom at 120, a button ending at
    // 120.4 passes and one ending at 120.6 fails.
    const engine::RectF bar = find("SafeAreaRoot/DrevikonHud")->get<engine::ui::RectTransform>()->screenRect();
    for (const auto& button : actions->children()) {
        const engine::RectF r = button->get<engine::ui::RectTransform>()->screenRect();
        EXPECT_GE(r.y, bar.y - 0.5f) << button->name();
        EXPECT_LE(r.bottom(), bar.bottom() + 0.5f) << button->name() << " hangs below the bar";
        EXPECT_LE(r.right(), bar.right() + 0.5f) << button->name();
    }
}

TEST_P(TextSize, TheLongestPortugueseActionCaptionStaysReadableOnItsButton) {
    startGame(GetParam().width, GetParam().height);
    auto* languages = Blendora::SimpleDI::DiContainer::Get<Blendora::Core::Services::ILocalizationService>();
    ASSERT_NE(languages, nullptr);
    languages->SetLanguage("pt");
    step(30);
    engine::GameObject* caption = find("SafeAreaRoot/DrevikonHud/MasterRow/ActionsContainer/SettingsButton/Caption");
    ASSERT_NE(caption, nullptr);
    auto* label = caption->get<engine::ui::Label>();
    // Ties the caption to the language service, so what is measured next is the text of the chosen
    // language and not a caption left from before the switch.
    EXPECT_EQ(label->text(), languages->Get("SETTINGS_TITLE"));
    engine::ui::UISystem::ensureLayout();
    const float pixels = label->fontSizeUsed() * caption->getInParent<engine::ui::Canvas>()->scaleFactor();
    EXPECT_GE(pixels, kLeastTextPixels) << "\"" << label->text() << "\" is " << pixels << " px";
    // A caption can have a large enough font and still not fit, by being cut or by breaking inside
    // a word. The size check sees neither, so both are asked for separately.
    EXPECT_FALSE(label->isTruncated()) << label->text();
    EXPECT_FALSE(label->textLayout().wordSplit) << label->text() << " breaks between two letters";
    // The caption stays on its button.
    const engine::RectF button = caption->parent()->get<engine::ui::RectTransform>()->screenRect();
    const engine::RectF text = label->rect().screenRect();
    EXPECT_GE(text.x, button.x - 0.5f);
    EXPECT_LE(text.right(), button.right() + 0.5f);
    shoot(std::string("text_") + GetParam().name + "_portuguese_bar");
    // Put back at the end, so a language choice that outlasts this game would not reach the next
    // test.
    languages->SetLanguage("en");
}

// Every tab in Spanish and in Portuguese at every size: each shown text is readable (at least
// 11 px) and no word is broken between two letters.
struct InLanguage {
    ScreenSize size;
    // Passed to SetLanguage and also joined into the test's name, so it may hold only characters
    // GoogleTest accepts there: letters, digits and underscores.
    const char* language;
};

// A parameterized fixture has one parameter type, and this one needs a size together with a
// language, so it stands beside TextSize and repeats its label loop instead of sharing it.
class TextInLanguages : public ShellRig, public ::testing::WithParamInterface<InLanguage> {};

TEST_P(TextInLanguages, EveryTabReadsWholeWordsAtAReadableSize) {
    startGame(GetParam().size.width, GetParam().size.height);
    auto* languages = Blendora::SimpleDI::DiContainer::Get<Blendora::Core::Services::ILocalizationService>();
    ASSERT_NE(languages, nullptr);
    languages->SetLanguage(GetParam().language);
    // Tab 0 is included here, because the language changes after the game has started and the
    // first screen must be read again in the new one.
    for (int index : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE("tab " + std::to_string(index));
        tap(*tabButton(index));
        send(engine::InputEvent::pointerMove(0, 2, static_cast<float>(size.y) / 2));
        ASSERT_TRUE(stepUntil([&] { return static_cast<int>(tabs->CurrentTab()) == index; }, kStateTimeout));
        step(30);
        engine::ui::UISystem::ensureLayout();
        const engine::RectF window{0, 0, static_cast<float>(size.x), static_cast<float>(size.y)};
        for (auto* label : engine::SceneManager::findObjectsOfType<engine::ui::Label>(false)) {
            // The same filter as in expectReadable: only labels that are active, have text and lie
            // at least partly in the window are measured.
            if (!label->gameObject().activeInHierarchy() || label->text().empty()) continue;
            const engine::RectF r = label->rect().screenRect();
            if (r.right() <= window.x || r.x >= window.right() || r.bottom() <= window.y || r.y >= window.bottom()) continue;
            auto* canvas = label->gameObject().getInParent<engine::ui::Canvas>();
            const float pixels = label->fontSizeUsed() * (canvas ? canvas->scaleFactor() : 1.0f) *
                                 label->gameObject().transform().lossyScale().y;
            EXPECT_GE(pixels, kLeastTextPixels) << pathOf(label->gameObject()) << " \"" << label->text() << "\"";
            EXPECT_FALSE(label->textLayout().wordSplit) << pathOf(label->gameObject()) << " \"" << label->text()
                                                        << "\" breaks inside a word";
        }
        // Language, tab and size all go into the name, so no picture of this suite overwrites
        // another.
        shoot(std::string("text_") + GetParam().language + "_tab" + std::to_string(index) + "_" + GetParam().size.name);
    }
    languages->SetLanguage("en");
}

// The pairs are written out by hand, four sizes by two languages. A size added to kEverySize
// reaches the suite below by itself, but needs its own two entries here.
INSTANTIATE_TEST_SUITE_P(SizesAndLanguages, TextInLanguages,
                         ::testing::Values(InLanguage{kEverySize[0], "es"}, InLanguage{kEverySize[0], "pt"},
                                           InLanguage{kEverySize[1], "es"}, InLanguage{kEverySize[1], "pt"},
                                           InLanguage{kEverySize[2], "es"}, InLanguage{kEverySize[2], "pt"},
                                           InLanguage{kEverySize[3], "es"}, InLanguage{kEverySize[3], "pt"}),
                         [](const ::testing::TestParamInfo<InLanguage>& info) {
                             // GoogleTest requires unique names within a suite; the size alone
                             // would occur twice, once for each language.
                             return sizeTestName(info.param.size) + "_" + info.param.language;
                         });

// Each TextSize test runs once for every entry of kEverySize.
INSTANTIATE_TEST_SUITE_P(Sizes, TextSize, ::testing::ValuesIn(kEverySize),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) { return sizeTestName(info.param); });

}  // namespace
