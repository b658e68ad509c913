// The top bar's captions at every size: a "SOON" badge stands clear of its button's caption, a
// one-word caption is never cut inside the word (in English and in Spanish), and the level
// button's text fits its button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services/ILocalizationService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/widgets/Label.h"
#include "shell/interface/ShellInterface.h"
#include "shell/notifications/FeatureSoonBadge.h"
#include "tests/shell/tabs/ShellRig.h"

namespace {

using namespace shell_tests;

// These three sizes drive only the TopBar suite; TopBarWide runs over kEverySize instead. The
// third field ends up in the screenshot names, which keeps the sizes apart.
constexpr ScreenSize kBarSizes[] = {{768, 1024, "tablet_768x1024"}, {1280, 720, "desktop_1280x720"}, {540, 960, "phone_540x960"}};
// Compared with the font size after canvas scaling, in screen pixels, so a caption that fits only
// because its font shrank below 11 still fails.
constexpr float kLeastTextPixels = 11.0f;

// True only when the rectangles share more than half a pixel on both axes, so touching edges and
// rounding do not count. If a ends at x = 100, a b starting at 99.6 is clear of it (99.6 < 99.5 is
// false), while one starting at 99 overlaps if the vertical ranges do too.
bool overlap(const engine::RectF& a, const engine::RectF& b) {
    return a.x < b.right() - 0.5f && b.x < a.right() - 0.5f && a.y < b.bottom() - 0.5f && b.y < a.bottom() - 0.5f;
}

// Where the label's text is drawn: its laid-out lines placed by its alignment in its box.
engine::RectF drawnText(const engine::ui::Label& label) {
    const engine::RectF box = label.rect().screenRect();
    // The text layout's size is in canvas units and the box is in screen pixels, so the size has
    // to be scaled before the two can be combined. A label outside any canvas counts as scale 1.
    auto* canvas = label.gameObject().getInParent<engine::ui::Canvas>();
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // For a box at x = 100 that is 80 wide, a text 30 units wide at scale 2 is 60 pixels wide and
    // starts at 110. A text 100 pixels wide would start at 90, left of the box; the edge checks
    // below detect spilled text by this.
    const float width = label.textLayout().size.x * scale, height = label.textLayout().size.y * scale;
    // Captions are centred on their buttons.
    return {box.x + (box.width - width) / 2, box.y + (box.height - height) / 2, width, height};
}

class TopBar : public ShellRig, public ::testing::WithParamInterface<ScreenSize> {
public:
    // The button and its caption must exist, since the result of find is dereferenced at once.
    // Being static, it also serves expectWholeCaptions and the CaptionsInEveryLanguage fixture.
    static engine::ui::Label& caption(const std::string& button) {
        return *find("SafeAreaRoot/DrevikonHud/MasterRow/ActionsContainer/" + button + "/Caption")->get<engine::ui::Label>();
    }
    // Converts the font size really used, in canvas units, to screen pixels: 22 units at a scale
    // of 0.5 give 11, which just passes kLeastTextPixels.
    float pixels(const engine::ui::Label& label) const {
        auto* canvas = label.gameObject().getInParent<engine::ui::Canvas>();
        return label.fontSizeUsed() * (canvas ? canvas->scaleFactor() : 1.0f);
    }
};

TEST_P(TopBar, SoonBadgesStandClearOfTheirCaptions) {
    startGame(GetParam().width, GetParam().height);
    // Rectangles and text layouts are read straight after this, so the layout must be up to date
    // first.
    engine::ui::UISystem::ensureLayout();
    int badges = 0;
    for (const char* name : {"NotificationsButton", "AdCenterButton"}) {
        SCOPED_TRACE(name);
        engine::GameObject* badge =
            find(std::string("SafeAreaRoot/DrevikonHud/MasterRow/ActionsContainer/") + name + "/" +
                 Drevikon::UI::FeatureSoonBadge::BadgeName);
        // A fatal check, because the badge is dereferenced just below; it ends the test at the
        // first missing badge.
        ASSERT_NE(badge, nullptr);
        ++badges;
        const engine::RectF plate = badge->get<engine::ui::RectTransform>()->screenRect();
        // The badge is compared with the drawn text and not with the label's box, so a badge may
        // lie over an empty part of the box.
        const engine::RectF text = drawnText(caption(name));
        EXPECT_FALSE(overlap(plate, text)) << "the badge " << describe(plate) << " covers the caption " << describe(text);
        EXPECT_FALSE(caption(name).isTruncated()) << caption(name).text();
    }
    EXPECT_EQ(badges, 2);
    shoot(std::string("topbar_") + GetParam().name);
}

// Adds nothing to TopBar, but gives its tests a suite name of their own, so that they can be
// instantiated with kEverySize while TopBar's tests keep the shorter list.
class TopBarWide : public TopBar {};

// Shared by the three TopBarWide tests, which differ in how they bring the game to the size and
// language. It uses only non-fatal checks, so one bad caption does not hide the results of the
// other buttons. The rig is passed in because pixels is a non-static member.
void expectWholeCaptions(const TopBar& rig) {
    engine::ui::UISystem::ensureLayout();
    for (const char* name : {"MaterialsButton", "SettingsButton", "NotificationsButton", "HubMenuButton", "MarketButton",
                             "AdCenterButton"}) {
        SCOPED_TRACE(name);
        const engine::ui::Label& label = TopBar::caption(name);
        // A split word is checked apart from truncation: a caption can show all its letters and
        // still break a word across two lines.
        EXPECT_FALSE(label.textLayout().wordSplit) << "\"" << label.text() << "\" is cut inside a word in "
                                                   << describe(label.rect().screenRect()) << " at " << rig.pixels(label) << " px";
        EXPECT_FALSE(label.isTruncated()) << label.text();
        EXPECT_GE(rig.pixels(label), kLeastTextPixels) << label.text();
        // The caption stays on its button.
        const engine::RectF button = label.gameObject().parent()->get<engine::ui::RectTransform>()->screenRect();
        const engine::RectF text = drawnText(label);
        // The text is centred, so one wider than its button passes both edges by the same amount.
        // Half a pixel is allowed for rounding; the height is not checked here.
        EXPECT_GE(text.x, button.x - 0.5f) << label.text();
        EXPECT_LE(text.right(), button.right() + 0.5f) << label.text();
    }
}

TEST_P(TopBarWide, OneWordCaptionsAreNeverCutInsideTheWord) {
    startGame(GetParam().width, GetParam().height);
    expectWholeCaptions(*this);
}

TEST_P(TopBarWide, OneWordCaptionsAreNeverCutInsideTheWordInSpanish) {
    startGame(GetParam().width, GetParam().height);
    auto* languages = Blendora::SimpleDI::DiContainer::Get<Blendora::Core::Services::ILocalizationService>();
    ASSERT_NE(languages, nullptr);
    languages->SetLanguage("es");
    // The captions are read only after some frames have run, so that the change of language can
    // reach the labels and their layout.
    step(5);
    // Proves that the switch took effect. Without it the checks below could pass on captions that
    // were still English.
    EXPECT_EQ(caption("MaterialsButton").text(), "Materiales");
    expectWholeCaptions(*this);
    // The SOON badges' word stays whole too.
    for (const char* name : {"NotificationsButton", "AdCenterButton"}) {
        SCOPED_TRACE(name);
        const auto& badge = *find(std::string("SafeAreaRoot/DrevikonHud/MasterRow/ActionsContainer/") + name + "/" +
                                  Drevikon::UI::FeatureSoonBadge::BadgeName + "/Text")
                                 ->get<engine::ui::Label>();
        EXPECT_FALSE(badge.textLayout().wordSplit) << "\"" << badge.text() << "\" is cut inside the word";
    }
    // The phone's tab bar shows each tab's whole name; a two-word name may take two lines.
    if (GetParam().height > GetParam().width * 1.7f - 1.0f) {
        for (const char* tab : {"TabBoard", "TabMall", "TabVozerud", "TabOrders", "TabShop"}) {
            SCOPED_TRACE(tab);
            const auto& label =
                *find(std::string("SafeAreaRoot/BottomNavPanel/TabsRow/") + tab + "/Caption")->get<engine::ui::Label>();
            // The number of lines is left unchecked, so a name wrapped between its words passes,
            // while a cut name or a split word fails.
            EXPECT_FALSE(label.isTruncated()) << label.text();
            EXPECT_FALSE(label.textLayout().wordSplit) << label.text();
            EXPECT_GE(pixels(label), kLeastTextPixels) << label.text();
        }
    }
    shoot(std::string("topbar_es_") + GetParam().name);
    languages->SetLanguage("en");
}

TEST_P(TopBarWide, OneWordCaptionsStayWholeAfterALiveResizeToTheSize) {
    // Every case starts at the phone size and is then resized, so captions first fitted to 540x960
    // must be fitted again. Starting directly at the target size, as the tests above do, would not
    // exercise that.
    startGame(540, 960);
    resize(GetParam().width, GetParam().height);
    step(10);
    expectWholeCaptions(*this);
    shoot(std::string("topbar_resized_") + GetParam().name);
}

TEST_P(TopBar, TheLevelButtonsTextFitsItsButton) {
    startGame(GetParam().width, GetParam().height);
    engine::ui::UISystem::ensureLayout();
    const auto& level = *find("SafeAreaRoot/DrevikonHud/MasterRow/ProfileCard/HeaderRow/LevelBadge/Level")->get<engine::ui::Label>();
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the text begins with "Lv. "; any other text gives npos.
    EXPECT_EQ(level.text().rfind("Lv. ", 0), 0u) << level.text();
    EXPECT_FALSE(level.isTruncated()) << level.text();
    EXPECT_FALSE(level.textLayout().wordSplit) << level.text();
    // Needed beside the two checks above, because a text wrapped between "Lv." and the number is
    // neither truncated nor split inside a word.
    EXPECT_EQ(level.lineCount(), 1) << level.text();
    EXPECT_GE(pixels(level), kLeastTextPixels);
    const engine::RectF badge = level.gameObject().parent()->get<engine::ui::RectTransform>()->screenRect();
    const engine::RectF text = drawnText(level);
    // Unlike expectWholeCaptions, this test holds the text inside its parent on all four sides.
    EXPECT_GE(text.x, badge.x - 0.5f);
    EXPECT_LE(text.right(), badge.right() + 0.5f);
    EXPECT_GE(text.y, badge.y - 0.5f);
    EXPECT_LE(text.bottom(), badge.bottom() + 0.5f);
}

// The captions of the top bar's "SOON" buttons and of the two storage buttons (the board's
// strip and the storage strip) in each language at each size: a badge never covers its
// caption's text, and every caption's text stays inside its button.
struct Shown {
    ScreenSize size;
    const char* language;
};

// Takes a size and a language together as one parameter. It does not derive from TopBar, whose
// parameter is a size alone, so it forwards caption and has its own static pixels.
class CaptionsInEveryLanguage : public ShellRig, public ::testing::WithParamInterface<Shown> {
protected:
    static engine::ui::Label& caption(const std::string& button) { return TopBar::caption(button); }
    static float pixels(const engine::ui::Label& label) {
        auto* canvas = label.gameObject().getInParent<engine::ui::Canvas>();
        return label.fontSizeUsed() * (canvas ? canvas->scaleFactor() : 1.0f);
    }
};

TEST_P(CaptionsInEveryLanguage, BadgesClearTheirCaptionsAndEveryCaptionStaysInItsButton) {
    startGame(GetParam().size.width, GetParam().size.height);
    auto* languages = Blendora::SimpleDI::DiContainer::Get<Blendora::Core::Services::ILocalizationService>();
    ASSERT_NE(languages, nullptr);
    languages->SetLanguage(GetParam().language);
    step(5);
    engine::ui::UISystem::ensureLayout();
    for (const char* name : {"NotificationsButton", "AdCenterButton"}) {
        SCOPED_TRACE(name);
        const engine::RectF plate = find(std::string("SafeAreaRoot/DrevikonHud/MasterRow/ActionsContainer/") + name + "/" +
                                         Drevikon::UI::FeatureSoonBadge::BadgeName)
                                        ->get<engine::ui::RectTransform>()
                                        ->screenRect();
        const engine::RectF text = drawnText(caption(name));
        EXPECT_FALSE(overlap(plate, text)) << "the badge " << describe(plate) << " covers \"" << caption(name).text() << "\" "
                                           << describe(text);
    }
    engine::GameObject* boardPanel = find("SafeAreaRoot/MainViewContainer/BoardViewPanel");
    // A missing board panel and a missing strip both end as null here, so the single fatal check
    // below covers both before strip is used.
    engine::GameObject* strip = boardPanel ? boardPanel->findDeep("InventoryPanel") : nullptr;
    ASSERT_NE(strip, nullptr);
    // An entry may be null when its path is not found; the loop checks each one before using it.
    std::vector<engine::GameObject*> captions{
        find("SafeAreaRoot/DrevikonHud/MasterRow/ActionsContainer/NotificationsButton/Caption"),
        find("SafeAreaRoot/DrevikonHud/MasterRow/ActionsContainer/AdCenterButton/Caption"),
        strip->find("OpenButton/Caption"),
        find(std::string("SafeAreaRoot/MainViewContainer/") + Drevikon::UI::ShellInterface::BoardStripName + "/StorageButton/Caption")};
    for (engine::GameObject* object : captions) {
        ASSERT_NE(object, nullptr);
        const auto& label = *object->get<engine::ui::Label>();
        SCOPED_TRACE(object->parent()->name() + " \"" + label.text() + "\"");
        // A caption hidden at this size must still exist, but its place and its text size are not
        // judged.
        if (!object->activeInHierarchy()) continue;
        // Inside the button and clear of its plate's rim (4 canvas units).
        const engine::RectF outer = object->parent()->get<engine::ui::RectTransform>()->screenRect();
        // The rim narrows the button at the left and right only. At scale 2 it is 8 pixels a side,
        // so a button 100 pixels wide leaves 84 for the text, while the full height stays allowed.
        const float rim = 4.0f * object->getInParent<engine::ui::Canvas>()->scaleFactor();
        const engine::RectF button{outer.x + rim, outer.y, outer.width - 2 * rim, outer.height};
        const engine::RectF text = drawnText(label);
        EXPECT_GE(text.x, button.x - 0.5f) << describe(text) << " spills out of " << describe(outer);
        EXPECT_LE(text.right(), button.right() + 0.5f) << describe(text) << " spills out of " << describe(outer);
        EXPECT_GE(text.y, button.y - 0.5f) << describe(text) << " spills out of " << describe(outer);
        EXPECT_LE(text.bottom(), button.bottom() + 0.5f) << describe(text) << " spills out of " << describe(outer);
        EXPECT_FALSE(label.isTruncated());
        EXPECT_FALSE(label.textLayout().wordSplit) << "cut inside the word";
        EXPECT_GE(pixels(label), kLeastTextPixels);
    }
    shoot(std::string("captions_") + GetParam().language + "_" + GetParam().size.name);
    languages->SetLanguage("en");
}

// Four sizes in three languages make twelve cases, so kEverySize needs at least four entries. A
// size added to it later is not picked up here until its three rows are added.
INSTANTIATE_TEST_SUITE_P(SizesAndLanguages, CaptionsInEveryLanguage,
                         ::testing::Values(Shown{kEverySize[0], "en"}, Shown{kEverySize[0], "es"}, Shown{kEverySize[0], "pt"},
                                           Shown{kEverySize[1], "en"}, Shown{kEverySize[1], "es"}, Shown{kEverySize[1], "pt"},
                                           Shown{kEverySize[2], "en"}, Shown{kEverySize[2], "es"}, Shown{kEverySize[2], "pt"},
                                           Shown{kEverySize[3], "en"}, Shown{kEverySize[3], "es"}, Shown{kEverySize[3], "pt"}),
                         [](const ::testing::TestParamInfo<Shown>& info) {
                             // GoogleTest needs a unique name for each case; the size alone would
                             // repeat three times, so the language is appended.
                             return sizeTestName(info.param.size) + "_" + info.param.language;
                         });
INSTANTIATE_TEST_SUITE_P(Sizes, TopBar, ::testing::ValuesIn(kBarSizes),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) { return sizeTestName(info.param); });
INSTANTIATE_TEST_SUITE_P(Sizes, TopBarWide, ::testing::ValuesIn(kEverySize),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) { return sizeTestName(info.param); });

}  // namespace
