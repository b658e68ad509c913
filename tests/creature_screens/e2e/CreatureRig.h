#pragma once
// The game as the executable starts it (board and shell) with the creatures in it, and the
// steps the creature tests take: open the Vozerud tab, find the roster's cards and the
// inspector, press their buttons, and photograph the screen.
#include "creature_screens/views/MorbleRoster3DController.h"
#include "creature_screens/windows/MorblePaperDollInspectorWindow.h"
#include "creature_screens/windows/MorbleRosterCardUI.h"
#include "creature_screens/windows/MorbleRosterWindow.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Label.h"
#include "tests/shell/tabs/ShellRig.h"

namespace creature_tests {

namespace UI = Drevikon::Vozerud::UI;

class CreatureRig : public shell_tests::ShellRig {
protected:
    void openVozerudTab() {
        ASSERT_NE(tabButton(2), nullptr);
        tap(*tabButton(2));
        // The finger leaves the tab bar: no hover tip stays over the roster.
        send(engine::InputEvent::pointerMove(0, 2, static_cast<float>(size.y) / 2));
        ASSERT_TRUE(stepUntil([] { return UI::MorbleRosterWindow::Instance() && UI::MorbleRosterWindow::Instance()->gameObject().activeInHierarchy(); }))
            << "the roster never showed";
        step(10);
    }
    static UI::MorbleRosterWindow& roster() { return *UI::MorbleRosterWindow::Instance(); }
    static UI::MorblePaperDollInspectorWindow& inspector() { return *UI::MorblePaperDollInspectorWindow::Instance(); }
    // Presses a button as a finger does, at its centre.
    void press(engine::ui::Button* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->gameObject().activeInHierarchy()) << button->gameObject().name() << " is not shown";
        tap(button->gameObject());
    }
    template <class T>
    void press(const engine::Handle<T>& button) {
        press(button.lock());
    }
    static std::string textOf(const engine::Handle<engine::ui::Label>& label) {
        auto* l = label.lock();
        return l ? l->text() : std::string();
    }
};

}  // namespace creature_tests
