/*
 * Drives toggles, a slider, a dropdown and a text input through the same event system that takes
 * real input, and checks values, notifications and visible state. The fixture makes a 1000 by 1000
 * screen with one canvas and places widgets from its top left corner, so the numbers given to a
 * box can be compared directly with the pointer positions sent. Listeners append to local lists,
 * which lets a test check both the order of notifications and that none came where none should.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/widgets/Dropdown.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Label.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/widgets/TextInput.h"
#include "engine/ui/widgets/Toggle.h"
#include "tests/support/Globals.h"

using namespace engine;
using namespace engine::ui;

namespace {

class UiWidgetTest : public testing_support::FreshGlobals {
protected:
    void SetUp() override {
        FreshGlobals::SetUp();
        UISystem::setScreenSize({1000.f, 1000.f});
        auto& c = GameObject::create("Canvas");
        c.add<Canvas>();
        root = &c;
    }
    // Anchors and pivot sit at the parent's top left and y is negated, so y counts downwards as it
    // does for the pointer. A box at 100, 100 of size 400 by 40 directly on the canvas covers x
    // 100 to 500 and y 100 to 140. With a parent, x and y are offsets inside it.
    GameObject& box(const std::string& name, float x, float y, float w, float h, GameObject* parent = nullptr) {
        auto& o = GameObject::create(name, parent ? parent : root);
        o.add<ui::Image>(Color::white());
        o.get<RectTransform>()->setAnchors({0, 1}, {0, 1}).setPivot({0, 1}).position(x, -y).size(w, h);
        return o;
    }
    // The result tells whether something took the event, which the text input test relies on.
    static bool send(const InputEvent& e) { return EventSystem::current().handle(e); }
    static void click(float x, float y) {
        send(InputEvent::pointerDown(kMousePointerId, x, y));
        send(InputEvent::pointerUp(kMousePointerId, x, y));
    }
    GameObject* root = nullptr;
};

}  // namespace

TEST_F(UiWidgetTest, TogglesInAGroupAreExclusive) {
    auto& group = root->add<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        auto& o = box("Toggle" + std::to_string(i), 100.f * i, 0, 90, 90);
        auto& check = box("Check", 10, 10, 70, 70, &o);
        auto& t = o.add<Toggle>(i == 0);
        t.setGraphic(check.get<ui::Image>());
        t.setGroup(&group);
        // The index is captured by value because the loop variable is gone by the time a click
        // calls the listener.
        t.onValueChanged().addListener([&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(&t);
    }
    // x 150 falls in the second toggle, which covers 100 to 190. The group turns the old one off
    // before the new one reports, hence "0-" ahead of "1+".
    click(150, 50);
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[1]->isOn());
    EXPECT_EQ(changes, (std::vector<std::string>{"0-", "1+"}));
    EXPECT_FALSE(toggles[0]->graphic()->enabled());
    EXPECT_TRUE(toggles[1]->graphic()->enabled());

    // The last one on stays on, unless the group allows switching off.
    click(150, 50);
    EXPECT_TRUE(toggles[1]->isOn());
    group.setAllowSwitchOff(true);
    click(150, 50);
    EXPECT_FALSE(group.anyTogglesOn());
    toggles[2]->setIsOnWithoutNotify(true);
    EXPECT_EQ(group.activeToggles(), (std::vector<Toggle*>{toggles[2]}));
    // Two changes came from the first click and one from switching off at the end; the refused
    // click and the silent set added none.
    EXPECT_EQ(changes.size(), 3u);
}

TEST_F(UiWidgetTest, SliderFollowsPressAndDragAndMovesItsFill) {
    auto& o = box("Slider", 100, 100, 400, 40);
    auto& area = GameObject::create("Fill Area", &o).add<RectTransform>();
    area.stretch();
    auto& fill = GameObject::create("Fill", &area.gameObject()).add<RectTransform>();
    fill.stretch();
    auto& slider = o.add<Slider>(0.f, 10.f, 0.f);
    slider.setFillRect(&fill);
    std::vector<float> values;
    slider.onValueChanged().addListener([&](float v) { values.push_back(v); });

    // The slider spans x 100 to 500, so 200 is 100 / 400 of the way and gives 2.5 out of 10. Three
    // pixels more give 103 / 400, or 2.575.
    send(InputEvent::pointerDown(kMousePointerId, 200, 120));  // a quarter in
    EXPECT_NEAR(slider.value(), 2.5f, 1e-4f);
    send(InputEvent::pointerMove(kMousePointerId, 203, 120));  // no threshold for sliders
    EXPECT_NEAR(slider.value(), 2.575f, 1e-4f);
    send(InputEvent::pointerMove(kMousePointerId, 900, 120));  // past the end: clamped
    send(InputEvent::pointerUp(kMousePointerId, 900, 120));
    EXPECT_EQ(slider.value(), 10.f);
    EXPECT_EQ(fill.anchorMax().x, 1.f);
    // Press, small move and long move notify once each; the release at the same place leaves the
    // value at 10 and adds nothing.
    EXPECT_EQ(values.size(), 3u);

    slider.setWholeNumbers(true);
    slider.setDirection(Slider::Direction::RightToLeft);
    click(200, 120);  // a quarter from the left is three quarters from the right
    // Three quarters of 10 is 7.5, which whole numbers round to 8. Running right to left, the fill
    // keeps its right edge and starts at 1 - 0.8 = 0.2.
    EXPECT_EQ(slider.value(), 8.f);
    EXPECT_NEAR(fill.anchorMin().x, 0.2f, 1e-5f);
}

TEST_F(UiWidgetTest, DropdownOpensAListAndChoosingClosesIt) {
    auto& o = box("Sort", 100, 100, 300, 60);
    auto& caption = GameObject::create("Label", &o).add<Label>("", 24.f);
    caption.rect().stretch();
    auto& dropdown = o.add<Dropdown>();
    dropdown.setCaptionText(&caption);
    dropdown.addOptions({"Nombre", "Nivel", "Clase"});
    // The item height must be set before the list opens, since the click on the second item below
    // counts on rows of 50.
    dropdown.listStyle().itemHeight = 50.f;
    std::vector<int> values;
    dropdown.onValueChanged().addListener([&](int v) { values.push_back(v); });
    EXPECT_EQ(caption.text(), "Nombre");

    click(200, 130);
    ASSERT_TRUE(dropdown.isExpanded());
    ASSERT_EQ(dropdown.listItems().size(), 3u);
    // The list sits right below the dropdown (y 160), on top: the second item is at y 210..260.
    click(200, 235);
    EXPECT_EQ(values, std::vector<int>{1});
    EXPECT_EQ(caption.text(), "Nivel");
    EXPECT_FALSE(dropdown.isExpanded());
    // No frame runs in this test, so objects whose destruction is pending are flushed by hand
    // before the list is opened again.
    SceneManager::flushDestroyed();

    // A click outside closes it without a change.
    click(200, 130);
    ASSERT_TRUE(dropdown.isExpanded());
    click(800, 800);
    EXPECT_FALSE(dropdown.isExpanded());
    EXPECT_EQ(values, std::vector<int>{1});
    dropdown.setValue(7);
    // There are three options, so 7 is clamped to the last index, 2.
    EXPECT_EQ(dropdown.value(), 2);
}

TEST_F(UiWidgetTest, TextInputTakesTextKeysAndTheLimitInLetters) {
    auto& o = box("Search", 100, 100, 400, 60);
    auto& label = GameObject::create("Text", &o).add<Label>("", 28.f);
    label.rect().stretch();
    auto& placeholder = GameObject::create("Placeholder", &o).add<Label>("Buscar…", 28.f);
    placeholder.rect().stretch();
    auto& input = o.add<TextInput>();
    input.setTextComponent(&label).setPlaceholder(&placeholder).setCharacterLimit(6);
    std::vector<std::string> changes, submits, ends;
    input.onValueChanged().addListener([&](const std::string& t) { changes.push_back(t); });
    input.onSubmit().addListener([&](const std::string& t) { submits.push_back(t); });
    input.onEndEdit().addListener([&](const std::string& t) { ends.push_back(t); });

    EXPECT_FALSE(send(InputEvent::textInput("x")));  // not focused: nobody takes it
    click(150, 130);
    EXPECT_TRUE(input.isFocused());
    EXPECT_TRUE(EventSystem::current().wantsTextInput());
    EXPECT_TRUE(send(InputEvent::textInput("Pão")));
    EXPECT_FALSE(placeholder.enabled());
    // The caret moves from the end to between "ã" and "o"; the inserted letter lands there and the
    // caret stops after it, at 3. Positions count letters, not bytes: "Pãço" takes six bytes in
    // UTF-8.
    send(InputEvent::keyDown(KeyCode::Left));
    send(InputEvent::textInput("ç"));
    EXPECT_EQ(input.text(), "Pãço");
    EXPECT_EQ(input.caretPosition(), 3);
    // Backspace removes the "ç" before the caret, then Home and Delete remove the "P" after it,
    // leaving "ão".
    send(InputEvent::keyDown(KeyCode::Backspace));
    send(InputEvent::keyDown(KeyCode::Home));
    send(InputEvent::keyDown(KeyCode::Delete));
    EXPECT_EQ(input.text(), "ão");
    send(InputEvent::keyDown(KeyCode::End));
    send(InputEvent::textInput("ñandú<b>"));  // room for four more letters
    // Two letters are present and the limit is six, so "ñand" fits and the rest, tag included, is
    // cut. The result is eight bytes long, so a limit in bytes would have cut it sooner.
    EXPECT_EQ(input.text(), "ãoñand");
    EXPECT_EQ(label.text(), "ãoñand");
    send(InputEvent::keyDown(KeyCode::Enter));
    EXPECT_EQ(submits, std::vector<std::string>{"ãoñand"});
    EXPECT_EQ(ends, std::vector<std::string>{"ãoñand"});
    EXPECT_FALSE(input.isFocused());
    // A whole piece of typed text makes one notification, not one per letter.
    EXPECT_EQ(changes.front(), "Pão");

    // Pressing elsewhere ends editing too.
    click(150, 130);
    EXPECT_TRUE(input.isFocused());
    click(900, 900);
    EXPECT_FALSE(input.isFocused());
    EXPECT_EQ(ends.size(), 2u);
    input.setText("");
    EXPECT_TRUE(placeholder.enabled());
}
