/*
 * Keeps a list of options and a chosen index, mirrors the choice in a caption label, and builds
 * the popup list from scratch each time it opens. show() creates a blocker under the root canvas
 * and a scrolling list under this object; a click on a row sets the value and closes the list, and
 * a click on the blocker just closes it. Handles to both objects tell whether the list is open,
 * and hide() destroys them and clears the handles.
 */
#include "engine/ui/widgets/Dropdown.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/events/PointerEventData.h"
#include "engine/ui/layout/ContentSizeFitter.h"
#include "engine/ui/layout/LayoutElement.h"
#include "engine/ui/layout/VerticalLayoutGroup.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Label.h"
#include "engine/ui/widgets/ScrollRect.h"

namespace engine::ui {

// Fits the current choice to the new options without notifying: value 4 with three options becomes
// 2.
Dropdown& Dropdown::setOptions(std::vector<OptionData> options) {
    _options = std::move(options);
    set(_value, false);
    refreshShownValue();
    return *this;
}

Dropdown& Dropdown::addOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts) _options.push_back({t, std::nullopt});
    refreshShownValue();
    return *this;
}

Dropdown& Dropdown::clearOptions() {
    _options.clear();
    // Index 0 stands for "nothing chosen" while there are no options. Otherwise the value stays a
    // valid index, which refreshShownValue() relies on.
    _value = 0;
    refreshShownValue();
    return *this;
}

Dropdown& Dropdown::setCaptionText(Label* label) {
    _caption = label ? label->handleAs<Label>() : Handle<Label>();
    refreshShownValue();
    return *this;
}

void Dropdown::refreshShownValue() {
    Label* c = _caption.lock();
    if (!c) return;
    c->setText(_options.empty() ? std::string() : _options[static_cast<size_t>(_value)].text);
}

void Dropdown::set(int value, bool notify) {
    int v = _options.empty() ? 0 : std::clamp(value, 0, static_cast<int>(_options.size()) - 1);
    if (v == _value) {
        refreshShownValue();
        return;
    }
    // Stored and shown before the listeners run, so they see the new state. Setting the same value
    // again notifies nobody.
    _value = v;
    refreshShownValue();
    if (notify) _onValueChanged.invoke(_value);
}

void Dropdown::onPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !isInteractable()) return;
    if (isExpanded())
        hide();
    else
        show();
}

std::vector<GameObject*> Dropdown::listItems() const {
    std::vector<GameObject*> out;
    GameObject* list = _list.lock();
    if (!list) return out;
    // This path must match the object names given in show().
    if (GameObject* content = list->find("Viewport/Content"))
        for (auto& c : content->children())
            if (!c->destroyed()) out.push_back(c.get());
    return out;
}

void Dropdown::show() {
    // The isExpanded() check keeps a second list and blocker from being made while one is open.
    if (isExpanded() || _options.empty() || !isActiveAndEnabled() || !isInteractable()) return;
    Canvas* canvas = gameObject().getInParent<Canvas>();
    if (!canvas) return;
    GameObject& rootObject = canvas->rootCanvas()->gameObject();

    // The blocker: the whole screen, just below the list, closes it.
    auto& blocker = GameObject::create("Blocker", &rootObject);
    blocker.add<Canvas>(kListSortingOrder - 1).setOverrideSorting(true);
    blocker.add<Image>(Color::clear()).rect().stretch();
    blocker.add<Button>().setTransition(Selectable::Transition::None);
    // The listeners hold a handle rather than this, so a click that comes after the dropdown is
    // gone does nothing.
    Handle<Dropdown> self = handleAs<Dropdown>();
    blocker.get<Button>()->onClick().addListener([self] {
        if (Dropdown* d = self.lock()) d->hide();
    });
    _blocker = blocker.handle();

    const ListStyle& st = _style;
    // Five options of 64 make a list 320 high; ten would need 640, so the list stops at 480 and
    // the rest is reached by scrolling.
    float height = std::min(st.itemHeight * static_cast<float>(_options.size()), st.maxHeight);
    auto& list = GameObject::create("Dropdown List", &gameObject());
    list.add<Canvas>(kListSortingOrder).setOverrideSorting(true);
    auto& lrt = list.getOrAdd<RectTransform>();
    // Hangs from the bottom edge of the dropdown at its full width.
    lrt.setAnchors({0, 0}, {1, 0}).setPivot({0.5f, 1}).setAnchoredPosition({0, 0}).setSizeDelta({0, height});
    // No room below: open upward.
    UISystem::ensureLayout();
    // The layout is brought up to date first, as the screen rectangle is read right after the
    // anchors were set. Screen y grows downward here, so a bottom beyond the screen height means
    // the list sticks out.
    if (lrt.screenRect().bottom() > UISystem::screenSize().y)
        lrt.setAnchors({0, 1}, {1, 1}).setPivot({0.5f, 0});
    list.add<Image>(st.background);
    _list = list.handle();

    auto& viewport = GameObject::create("Viewport", &list);
    viewport.add<Image>(Color::clear());
    viewport.add<Mask>(false);
    viewport.get<RectTransform>()->stretch();
    auto& content = GameObject::create("Content", &viewport);
    auto& crt = content.add<RectTransform>();
    // Pinned to the top of the viewport, so the fitted height grows downward from the first row.
    crt.setAnchors({0, 1}, {1, 1}).setPivot({0.5f, 1}).setSizeDelta({0, 0});
    content.add<VerticalLayoutGroup>().setChildForceExpand(true, false);
    content.add<ContentSizeFitter>().setVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    auto& scroll = list.add<ScrollRect>();
    scroll.setContent(&crt).setViewport(viewport.get<RectTransform>()).setMovementType(ScrollRect::MovementType::Clamped);

    for (size_t i = 0; i < _options.size(); ++i) {
        auto& item = GameObject::create("Item " + std::to_string(i), &content);
        item.add<Image>(static_cast<int>(i) == _value ? st.selectedItem : st.item);
        item.add<LayoutElement>(-1.f, st.itemHeight);
        int index = static_cast<int>(i);
        // The value is set before hiding, so value listeners run while the list is still open.
        item.add<Button>().onClick().addListener([self, index] {
            if (Dropdown* d = self.lock()) {
                d->setValue(index);
                d->hide();
            }
        });
        auto& text = GameObject::create("Text", &item).add<Label>(_options[i].text, st.fontSize);
        // Option text is shown as written, tags included, on one line.
        text.setRichText(false).setWrapping(false).setOverflow(TextOverflow::Ellipsis);
        text.setAlignment(TextAnchor::MiddleLeft).setColor(st.text).setRaycastTarget(false);
        text.setMargins(Padding(st.textInset, st.textInset, 0, 0));
        text.rect().stretch();
    }
}

void Dropdown::hide() {
    // Out of sight and out of reach now; gone at the end of the frame.
    for (Handle<GameObject>* h : {&_list, &_blocker})
        if (GameObject* o = h->lock()) {
            o->setActive(false);
            o->destroy();
        }
    // Cleared at once so that isExpanded() is false within this frame and show() can open a new
    // list.
    _list = {};
    _blocker = {};
}

// The blocker lives under the root canvas, not under this object, so it has to be removed
// explicitly or it would go on covering the screen.
void Dropdown::onDisable() {
    hide();
    Selectable::onDisable();
}

void Dropdown::onDestroy() { hide(); }

}  // namespace engine::ui
