/*
 * Checks that labels bound to a localization key, and a three-button language picker, follow the
 * current language. A table-backed localization object held by the fixture stands in for the real
 * service, and reaches the components through the DI container only once a test registers it.
 * Tests build their UI under one canvas, step the engine so the components can start, then change
 * the language, key or button state and read back text, colours and counters. Registering before
 * or after that first step is what separates the normal cases from the late-service ones.
 */
#include <gtest/gtest.h>

#include "core/di/DiContainer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "shell/feedback/ButtonClickSound.h"
#include "shell/localization/LanguageSelectorUI.h"
#include "shell/localization/LocalizedText.h"
#include "tests/shell/support/ShellTestServices.h"
#include "tests/support/EngineFixture.h"

namespace {

using Blendora::Core::Services::ILocalizationService;
using Blendora::SimpleDI::DiContainer;
using Drevikon::UI::LanguageSelectorUI;
using Drevikon::UI::LocalizedText;
using engine::ui::Label;

class Localized : public testing_support::EngineFixture {
protected:
    // Fills the tables but registers nothing, so a test can still start components without a
    // service.
    void SetUp() override {
        EngineFixture::SetUp();
        localization.tables["en"] = {{"TITLE", "Storage"}, {"OTHER", "Rewards"}};
        localization.tables["es"] = {{"TITLE", "Almacén"}, {"OTHER", "Recompensas"}};
        localization.tables["pt"] = {{"TITLE", "Armazém"}};
    }
    void registerServices() {
        // The bus is set before the service is registered, so whoever resolves the service finds
        // it complete.
        localization.bus = &shell_tests::registerBus();
        DiContainer::RegisterInstance<ILocalizationService>(localization);
    }
    engine::GameObject& canvas() {
        // Created on first use and shared by later calls, so labels and picker buttons in one test
        // sit under the same canvas.
        if (!_canvas) _canvas = &engine::ui::createCanvas("Canvas");
        return *_canvas;
    }
    LocalizedText& label(const std::string& key, const std::string& shown = "placeholder") {
        // The key doubles as the object's name. The Label is added before LocalizedText and holds
        // the placeholder until a translation replaces it.
        auto& object = engine::ui::createChild(canvas(), key);
        object.add<Label>(shown);
        return object.add<LocalizedText>(key);
    }
    static std::string textOf(LocalizedText& text) { return text.gameObject().get<Label>()->text(); }

    shell_tests::TableLocalization localization;

private:
    engine::GameObject* _canvas = nullptr;
};

TEST_F(Localized, ShowsTheKeysTextAndFollowsLanguageChangesEvenHidden) {
    registerServices();
    auto& shown = label("TITLE");
    auto& hidden = label("OTHER");
    step();
    EXPECT_EQ(textOf(shown), "Storage");
    hidden.gameObject().setActive(false);
    // No step follows the change, so both labels must be rewritten within this call, the inactive
    // one included.
    localization.SetLanguage("es");
    EXPECT_EQ(textOf(shown), "Almacén");
    EXPECT_EQ(textOf(hidden), "Recompensas");
}

TEST_F(Localized, WaitsForTheServiceAndListensOnce) {
    auto& text = label("TITLE");
    step(3);
    EXPECT_EQ(textOf(text), "placeholder");
    EXPECT_TRUE(text.IsWaitingForContainer());
    registerServices();
    step();
    EXPECT_EQ(textOf(text), "Storage");
    // Enabled again after the wait: still one listener, so one rewrite per change.
    text.gameObject().setActive(false);
    text.gameObject().setActive(true);
    // Counted after the re-enable, so a read made by enabling is left out and the difference
    // belongs to the language change alone. A second listener would make it 2.
    const int readsBefore = localization.reads;
    localization.SetLanguage("es");
    EXPECT_EQ(textOf(text), "Almacén");
    EXPECT_EQ(localization.reads - readsBefore, 1);
}

TEST_F(Localized, KeyChangesRewriteAtOnceAndAnEmptyKeyLeavesTheText) {
    registerServices();
    auto& text = label("TITLE");
    step();
    text.SetLocalizationKey("OTHER");
    EXPECT_EQ(textOf(text), "Rewards");
    text.SetLocalizationKey("");
    EXPECT_EQ(textOf(text), "Rewards");
    // A key found in no table shows as itself, while the empty key above kept "Rewards".
    text.SetLocalizationKey("MISSING_KEY");
    EXPECT_EQ(textOf(text), "MISSING_KEY");
}

class Picker : public Localized {
protected:
    // Non-owning pointers to components that live on objects under the canvas.
    struct Buttons {
        engine::ui::Button *english = nullptr, *spanish = nullptr, *portuguese = nullptr;
        LanguageSelectorUI* picker = nullptr;
    };
    Buttons make() {
        Buttons b;
        auto button = [this](const char* name) {
            auto& object = engine::ui::createChild(canvas(), name);
            // The Image sits on the button's own object, where tint() looks, and the Label on a
            // child, where style() searches.
            object.add<engine::ui::Image>();
            auto& button = object.add<engine::ui::Button>();
            engine::ui::createChild(object, "Caption").add<Label>(name);
            return &button;
        };
        b.english = button("English");
        b.spanish = button("Spanish");
        b.portuguese = button("Portuguese");
        b.picker = &engine::ui::createChild(canvas(), "Picker").add<LanguageSelectorUI>(b.english, b.spanish, b.portuguese);
        // The picker starts in this step, so a test that wants it bound must register the services
        // before calling make().
        step();
        return b;
    }
    static engine::ui::Color tint(engine::ui::Button* button) {
        return button->gameObject().get<engine::ui::Image>()->color();
    }
    static engine::FontStyle style(engine::ui::Button* button) {
        return button->gameObject().getInChildren<Label>(true)->fontStyle();
    }
};

TEST_F(Picker, SwitchingPaintsTheCurrentLanguageAndRewritesLabels) {
    registerServices();
    auto& title = label("TITLE");
    int clicks = 0;
    Drevikon::UI::ButtonClickSound::Bind([&] { ++clicks; });
    auto b = make();
    EXPECT_EQ(tint(b.english), b.picker->ActiveColor());
    b.spanish->press();
    EXPECT_EQ(localization.current, "es");
    EXPECT_EQ(textOf(title), "Almacén");
    EXPECT_EQ(clicks, 1);
    // Written out as numbers, unlike the ActiveColor() check above, so a changed palette fails
    // here.
    EXPECT_EQ(tint(b.spanish), (engine::ui::Color{1.f, 0.85f, 0.2f, 1.f}));
    EXPECT_EQ(style(b.spanish), engine::FontStyle::Bold);
    for (auto* other : {b.english, b.portuguese}) {
        EXPECT_EQ(tint(other), (engine::ui::Color{0.6f, 0.65f, 0.75f, 1.f}));
        EXPECT_EQ(style(other), engine::FontStyle::Regular);
    }
}

TEST_F(Picker, TheCurrentLanguagesButtonDoesNothing) {
    registerServices();
    int clicks = 0;
    Drevikon::UI::ButtonClickSound::Bind([&] { ++clicks; });
    auto b = make();
    b.english->press();
    EXPECT_EQ(localization.changes, 0);
    EXPECT_EQ(clicks, 0);
}

TEST_F(Picker, StartedWithoutTheServiceItStaysInert) {
    // make() has already stepped the picker without a service. Unlike LocalizedText, it does not
    // pick up one registered later, so the Spanish press changes nothing.
    auto b = make();
    EXPECT_FALSE(b.picker->IsBound());
    registerServices();
    step();
    b.spanish->press();
    EXPECT_EQ(localization.changes, 0);
}

}  // namespace
