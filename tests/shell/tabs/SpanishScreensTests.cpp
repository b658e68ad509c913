// The game walked in Spanish at a phone's size: the board, an item's offers in the strip,
// every tab and the mall with its drawer open. No shown text may be the English text of a
// localisation key whose Spanish differs: every such text goes through the localisation.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/services/ILocalizationService.h"
#include "creature_screens/windows/MorblePaperDollInspectorWindow.h"
#include "creature_screens/windows/MorbleRosterCardUI.h"
#include "creature_screens/windows/MorbleRosterWindow.h"
#include "engine/ui/widgets/Button.h"
#include "mall/drawer/MallBuildingsDrawerToggle.h"
#include "engine/ui/widgets/Label.h"
#include "tests/shell/tabs/ShellRig.h"

namespace {

using namespace shell_tests;

std::map<std::string, std::string> table(const std::string& language) {
    std::ifstream in(testing_support::resourcesDir() / "Localization" / ("localization_" + language + ".json"));
    std::stringstream text;
    text << in.rdbuf();
    const auto json = nlohmann::json::parse(text.str());
    std::map<std::string, std::string> out;
    if (!json.is_object()) return out;
    for (const auto& [key, value] : json.items())
        if (value.is_string()) out[key] = value.get<std::string>();
    return out;
}

std::string pathOf(const engine::GameObject& object) {
    std::string path = object.name();
    for (const engine::GameObject* up = object.parent(); up; up = up->parent()) path = up->name() + "/" + path;
    return path;
}

class SpanishScreens : public ShellRig {
protected:
    void SetUp() override {
        ShellRig::SetUp();
        const auto english = table("en"), spanish = table("es");
        for (const auto& [key, text] : english) {
            auto other = spanish.find(key);
            // Texts with blanks to fill are matched by what stands before the first blank.
            const std::string fixed = text.substr(0, text.find('{'));
            if (other != spanish.end() && other->second != text && fixed.size() >= 2) englishOnly[fixed] = key;
        }
    }
    bool openTab(int index) {
        tap(*tabButton(index));
        send(engine::InputEvent::pointerMove(0, 2, static_cast<float>(size.y) / 2));
        return stepUntil([&] { return static_cast<int>(tabs->CurrentTab()) == index; }, kStateTimeout);
    }
    // No shown label reads the English text of a key that Spanish translates.
    void expectSpanish(const std::string& screen) {
        SCOPED_TRACE(screen);
        step(20);
        for (auto* label : engine::SceneManager::findObjectsOfType<engine::ui::Label>(false)) {
            if (!label->gameObject().activeInHierarchy() || label->text().empty()) continue;
            // The level badges of the top bar and the hub menu read "Lv. {0}" in every language, as
            // both are specified.
            if (pathOf(label->gameObject()).ends_with("LevelBadge/Level")) continue;
            // So do the building cards' badges ("Lv. n / 10", "NOT BUILT"), as they are specified.
            if (label->gameObject().name() == "LevelBadge" &&
                pathOf(label->gameObject()).find("MallBuildingsDrawer/") != std::string::npos)
                continue;
            for (const auto& [english, key] : englishOnly)
                if (label->text() == english || (english.size() < label->text().size() && label->text().rfind(english, 0) == 0 &&
                                                 english.back() == ' ')) {
                    ADD_FAILURE() << pathOf(label->gameObject()) << " reads \"" << label->text() << "\", the English of "
                                  << key;
                    break;
                }
        }
        shoot("spanish_" + screen);
    }
    std::map<std::string, std::string> englishOnly;  // English text (up to its first blank) -> key
};

TEST_F(SpanishScreens, EveryScreenShowsItsLocalisedTextsInSpanish) {
    startGame(540, 960);
    auto* languages = Blendora::SimpleDI::DiContainer::Get<Blendora::Core::Services::ILocalizationService>();
    ASSERT_NE(languages, nullptr);
    languages->SetLanguage("es");
    expectSpanish("board");
    for (int index : {1, 2, 3, 4}) {
        ASSERT_TRUE(openTab(index));
        expectSpanish("tab_" + std::to_string(index));
        if (index == 1) {
            // The mall's drawer with its building cards.
            engine::GameObject* toggle = find("SafeAreaRoot/MainViewContainer/Mall3DFloatingPanel/MallBuildingsDrawer/Toggle");
            ASSERT_NE(toggle, nullptr);
            auto* drawer = toggle->get<Drevikon::Mall::UI::MallBuildingsDrawerToggle>();
            ASSERT_NE(drawer, nullptr);
            tap(*find("SafeAreaRoot/MainViewContainer/Mall3DFloatingPanel/MallBuildingsDrawer/DrawerToggle"));
            ASSERT_TRUE(stepUntil([&] { return drawer->IsOpen(); }, kStateTimeout)) << "the drawer never opened";
            expectSpanish("mall_drawer");
            tap(*find("SafeAreaRoot/MainViewContainer/Mall3DFloatingPanel/MallBuildingsDrawer/DrawerToggle"));
            ASSERT_TRUE(stepUntil([&] { return !drawer->IsOpen(); }, kStateTimeout)) << "the drawer never closed";
        }
        if (index == 2) {
            // A creature's inspector, opened from its card.
            namespace Vozerud = Drevikon::Vozerud::UI;
            ASSERT_TRUE(stepUntil([] { return Vozerud::MorbleRosterWindow::Instance() && Vozerud::MorbleRosterWindow::Instance()->Card(0); },
                                  kStateTimeout));
            auto* button = Vozerud::MorbleRosterWindow::Instance()->Card(0)->cardButton.lock();
            ASSERT_NE(button, nullptr);
            tap(button->gameObject());
            ASSERT_TRUE(stepUntil([] { return Vozerud::MorblePaperDollInspectorWindow::Instance() &&
                                              Vozerud::MorblePaperDollInspectorWindow::Instance()->IsShown(); },
                                  kStateTimeout))
                << "the inspector never opened";
            expectSpanish("creature_inspector");
            pressBack();
            step(20);
        }
    }
    ASSERT_TRUE(openTab(0));
    expectSpanish("board_again");
    languages->SetLanguage("en");
}

// The windows of the top bar, in Spanish at a phone's and a desktop window's size.
class SpanishWindows : public SpanishScreens, public ::testing::WithParamInterface<ScreenSize> {};

TEST_P(SpanishWindows, TheTopBarsWindowsShowTheirLocalisedTextsInSpanish) {
    startGame(GetParam().width, GetParam().height);
    auto* languages = Blendora::SimpleDI::DiContainer::Get<Blendora::Core::Services::ILocalizationService>();
    ASSERT_NE(languages, nullptr);
    languages->SetLanguage("es");
    step(5);
    for (const char* button : {"SettingsButton", "MaterialsButton", "HubMenuButton"}) {
        SCOPED_TRACE(button);
        engine::GameObject* control = find(std::string("SafeAreaRoot/DrevikonHud/MasterRow/ActionsContainer/") + button);
        ASSERT_NE(control, nullptr);
        tap(*control);
        expectSpanish(std::string("window_") + button + "_" + GetParam().name);
        pressBack();
        step(20);
    }
    languages->SetLanguage("en");
}

INSTANTIATE_TEST_SUITE_P(Sizes, SpanishWindows, ::testing::Values(kEverySize[0], kEverySize[2]),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) { return sizeTestName(info.param); });

}  // namespace
