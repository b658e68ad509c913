/*
 * Shows a customer's details in a small box that closes by itself. Build puts the component on the
 * canvas and the visible box under it, and awake registers the popover as the one Instance
 * returns. Show fills and places the box and starts the timer, update counts it down, and both the
 * timer and the close button end in Hide.
 */
#include "orders/cards/CustomerTooltipPopover.h"

#include <algorithm>

#include "board/windows/UiStyle.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/UI.h"

namespace Drevikon::Orders::UI {

using Blendora::Game::Windows::UiStyle;
using engine::GameObject;
using namespace engine::ui;

namespace {

CustomerTooltipPopover* g_instance = nullptr;

template <class T>
engine::Handle<T> handleOf(T& component) {
    return component.template handleAs<T>();
}

}  // namespace

// A popover already marked destroyed counts as none, even before its onDestroy has cleared the
// pointer.
CustomerTooltipPopover* CustomerTooltipPopover::Instance() {
    return g_instance && !g_instance->destroyed() ? g_instance : nullptr;
}

CustomerTooltipPopover& CustomerTooltipPopover::Build() {
    auto& canvas = createCanvas("CustomerTooltipCanvas", 450);
    auto& box = createChild(canvas, "CustomerTooltipPopover");
    box.get<RectTransform>()->anchor({0.5f, 0.5f}).size(420, 170);
    UiStyle::AddPanel(box, UiStyle::CardColor());
    auto& name = UiStyle::AddLabel(box, "FullName", "", 34, true, TextAnchor::MiddleCenter, UiStyle::DarkTextColor());
    name.rect().top(56).position(0, -10);
    // A long name stays on one line and shrinks from 34 down to 16 to fit.
    name.setWrapping(false).setAutoSize(16, 34);
    auto& id = UiStyle::AddLabel(box, "MorbleId", "", 26, false, TextAnchor::MiddleCenter, UiStyle::DarkTextColor());
    id.rect().top(40).position(0, -70);
    auto& morbleClass = UiStyle::AddLabel(box, "Class", "", 26, false, TextAnchor::MiddleCenter, UiStyle::DarkTextColor());
    morbleClass.rect().top(40).position(0, -110);
    auto& close = UiStyle::AddButton(box, "CloseButton", UiStyle::ButtonKind::Grey, "X", 24);
    close.rect().setAnchors({1, 1}, {1, 1}).setPivot({1, 1}).setSizeDelta({44, 44}).setAnchoredPosition({-6, -6});

    // Sits on the canvas, not on the box, because Hide switches the box off and the component has
    // to outlast that.
    auto& popover = canvas.add<CustomerTooltipPopover>();
    popover._container = box.handle();
    popover._fullName = handleOf(name);
    popover._morbleId = handleOf(id);
    popover._class = handleOf(morbleClass);
    // The listener holds a handle, so a click that comes after the popover is gone does nothing.
    close.onClick().addListener([h = popover.handleAs<CustomerTooltipPopover>()] {
        if (auto* p = h.lock()) p->Hide();
    });
    box.setActive(false);
    return popover;
}

// The first popover keeps its place; a later one destroys its own object, canvas included.
void CustomerTooltipPopover::awake() {
    if (Instance() && Instance() != this) {
        gameObject().destroy();
        return;
    }
    g_instance = this;
}

void CustomerTooltipPopover::onDestroy() {
    // A duplicate on its way out must not clear the registration of the popover that stays.
    if (g_instance == this) g_instance = nullptr;
}

// On a 1080 x 1920 screen a card at (100, 150) first gives (100, 70), then the margins move it to
// (160, 100).
glm::vec2 CustomerTooltipPopover::PlacementFor(glm::vec2 p, glm::vec2 screen) {
    // Clamped on each side on its own: a screen narrower than the margins keeps the low bound.
    const auto clamp = [](float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); };
    return {clamp(p.x, 160.0f, screen.x - 160.0f), clamp(p.y - 80.0f, 100.0f, screen.y - 100.0f)};
}

void CustomerTooltipPopover::Show(const CustomerModel& customer, glm::vec2 cardScreenPoint) {
    GameObject* box = _container.lock();
    if (!box) return;
    box->setActive(true);
    if (auto* rect = box->get<RectTransform>()) rect->setScreenPosition(PlacementFor(cardScreenPoint, UISystem::screenSize()));
    // Name and class are escaped so that tags inside them show as plain text; the id is a number
    // and needs none of this.
    if (auto* name = _fullName.lock()) name->setText(EscapeRichText(customer.CleanName()));
    if (auto* id = _morbleId.lock()) id->setText("ID: #" + std::to_string(customer.MorbleId));
    if (auto* morbleClass = _class.lock()) morbleClass->setText("Class: " + EscapeRichText(customer.Class));
    // Set anew on each call, so a second tap while the box is open starts the full time again.
    _hideTimer = AutoHideDuration;
}

void CustomerTooltipPopover::Hide() {
    _hideTimer = 0.0f;
    if (GameObject* box = _container.lock()) box->setActive(false);
}

bool CustomerTooltipPopover::IsShown() const {
    const GameObject* box = _container.lock();
    return box && box->activeSelf();
}

void CustomerTooltipPopover::update() {
    // Zero means no countdown is running, which is also how Hide leaves the timer.
    if (_hideTimer <= 0.0f) return;
    _hideTimer -= engine::Time::deltaTime();
    if (_hideTimer <= 0.0f) Hide();
}

}  // namespace Drevikon::Orders::UI
