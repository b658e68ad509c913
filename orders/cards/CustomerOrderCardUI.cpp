/*
 * Builds an order card's object tree in code, fills it from an order and animates it. Build wires
 * the parts and keeps handles to them; Bind then stores an order and writes its fixed texts, and
 * UpdateState redraws whatever depends on the counts, so it has to be called again when those
 * change. Each late update moves the card to its customer and pulses the ready border. Parts are
 * reached through handles that are locked at each use, so a part that is gone is skipped. Taps end
 * in OrderDelivery, either to show the customer or to deliver.
 */
#include "orders/cards/CustomerOrderCardUI.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "board/windows/UiStyle.h"
#include "core/helpers/NumberFormatter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/Awaiters.h"
#include "engine/time/Time.h"
#include "engine/ui/UI.h"
#include "orders/cards/OrderDelivery.h"
#include "orders/queue/CustomerOrderQueue3DController.h"

namespace Drevikon::Orders::UI {

using Blendora::Game::Windows::UiStyle;
using engine::GameObject;
using namespace engine::ui;

namespace {

template <class T>
engine::Handle<T> handleOf(T& component) {
    // The template keyword is required because the component's type depends on T; without it the <
    // would be read as a comparison.
    return component.template handleAs<T>();
}

// The sprite of the first image with one in the kind's icon template; none without.
std::optional<engine::Sprite> iconSpriteOf(const Blendora::Core::Configs::Elements::ElementConfigPtr& kind) {
    if (!kind) return std::nullopt;
    const std::string& path = kind->GetIconComponent();
    if (path.empty() || !engine::Templates::has(path)) return std::nullopt;
    // The template is instantiated only to read its sprite and destroyed again below, which is
    // costly enough that bindRow calls this only when the kind changes.
    GameObject* icon = engine::Templates::instantiate(path);
    if (!icon) return std::nullopt;
    std::optional<engine::Sprite> sprite;
    for (Image* image : icon->getAllInChildren<Image>(true))
        if (image->sprite()) {
            sprite = image->sprite();
            break;
        }
    icon->destroy();
    return sprite;
}

}  // namespace

CustomerOrderCardUI& CustomerOrderCardUI::Build(GameObject& parent, const std::string& name) {
    auto& card = createChild(parent, name);
    card.get<RectTransform>()->stretch();
    // Invisible, and its raycast setting is left alone, while the decorative images below turn
    // theirs off so that they do not catch taps meant for the buttons.
    auto& frame = card.add<Image>(Color::clear());
    auto& cardButton = card.add<Button>();
    auto& group = card.add<CanvasGroup>();

    // The bubble: a ready border, inside it the ready background as a glowing margin, and
    // the light panel with the texts on top (they stay on light whatever the state). All of
    // it shows and hides with the card.
    auto& bubbleContainer = createChild(card, "BubbleContainer");
    bubbleContainer.get<RectTransform>()->stretch();
    auto& border = createChild(bubbleContainer, "BubbleBorder");
    border.get<RectTransform>()->stretch();
    auto& borderImage = UiStyle::AddPanel(border, BorderNormalColor);
    borderImage.setRaycastTarget(false);
    auto& readyBack = createChild(bubbleContainer, "ReadyBackground");
    // Inset 3 against the panel's 7: from the edge inwards 3 units of border show, then 4 units of
    // ready background, then the panel.
    readyBack.get<RectTransform>()->stretch().inset(3);
    auto& bubbleBg = readyBack.add<Image>(BgNormalColor);
    bubbleBg.setRaycastTarget(false);
    auto& bubble = createChild(bubbleContainer, "Bubble");
    bubble.get<RectTransform>()->stretch().inset(BubbleInset);
    UiStyle::AddPanel(bubble, UiStyle::CardColor()).setRaycastTarget(false);
    // A card narrower than its texts clips them rather than spilling over its neighbours.
    bubble.add<Mask>(true);

    // Four rows from the top: name, ordered items, reward, deliver button.
    auto& nameText = UiStyle::AddLabel(bubble, "CustomerName", "", NameFontUnits, true, TextAnchor::MiddleCenter,
                                       UiStyle::DarkTextColor());
    nameText.rect().top(NameRowHeight).position(0, -4);
    // Sets side margins of 6 and reads the vertical offsets back unchanged, so it must come after
    // the height and position are set. The requirements row below does the same.
    nameText.rect().setOffsetMin({6, nameText.rect().offsetMin().y}).setOffsetMax({-6, nameText.rect().offsetMax().y});
    nameText.setWrapping(false).setAutoSize(LeastFontUnits, NameFontUnits).setRaycastTarget(false);

    auto& rows = createChild(bubble, "Requirements");
    // Rows are 4 units apart. In a card of the full Height, 166, the panel is 166 - 2 * 7 = 152
    // high: name 4 to 34, requirements 38 to 74, reward 78 to 106, button 110 to 146. A changed
    // row height must also go into Height.
    rows.get<RectTransform>()->top(RequirementRowHeight).position(0, -(8 + NameRowHeight));
    rows.get<RectTransform>()->setOffsetMin({6, rows.get<RectTransform>()->offsetMin().y})
        .setOffsetMax({-6, rows.get<RectTransform>()->offsetMax().y});
    auto& rowLayout = rows.add<HorizontalLayoutGroup>(4.0f);
    rowLayout.setChildControlSize(true, true).setChildForceExpand(true, true);

    auto& reward = createChild(bubble, "Reward");
    reward.get<RectTransform>()->top(RewardRowHeight).position(0, -(12 + NameRowHeight + RequirementRowHeight));
    auto& gold = UiStyle::AddLabel(reward, "RewardGold", "", LeastFontUnits, true, TextAnchor::MiddleLeft,
                                   Color::hex("#B07A00"));
    // Gold gets the left 45% of the row and experience the remaining 55%, so the two texts have
    // separate areas.
    gold.rect().setAnchors({0, 0}, {0.45f, 1}).setOffsetMin({8, 0}).setOffsetMax({0, 0});
    gold.setWrapping(false).setRaycastTarget(false);
    auto& exp = UiStyle::AddLabel(reward, "RewardExp", "", LeastFontUnits, true, TextAnchor::MiddleRight,
                                  Color::hex("#1E8C86"));
    exp.rect().setAnchors({0.45f, 0}, {1, 1}).setOffsetMin({0, 0}).setOffsetMax({-8, 0});
    exp.setWrapping(false).setRaycastTarget(false);

    auto& deliver = UiStyle::AddButton(bubble, "DeliverButton", UiStyle::ButtonKind::Green, "Deliver", 26);
    UiStyle::LocalizeCaption(deliver, "ORDERS_DELIVER");
    // The caption is found by its child name; if there is none, the button simply keeps its text
    // size.
    if (GameObject* caption = deliver.gameObject().find("Caption"))
        if (auto* label = caption->get<Label>()) label->setAutoSize(LeastFontUnits, 26);
    deliver.rect().setAnchors({0, 0}, {1, 0}).setPivot({0.5f, 0}).setSizeDelta({-12, DeliverRowHeight})
        .setAnchoredPosition({0, 6});
    auto* deliverBg = deliver.gameObject().get<Image>();

    auto& component = card.add<CustomerOrderCardUI>();
    component._frame = handleOf(frame);
    component._bubbleBg = handleOf(bubbleBg);
    component._bubbleBorder = handleOf(borderImage);
    component._name = handleOf(nameText);
    component._rewardGold = handleOf(gold);
    component._rewardExp = handleOf(exp);
    component._cardButton = handleOf(cardButton);
    component._deliverButton = handleOf(deliver);
    // Without a background image the handle stays empty and UpdateState leaves out the button's
    // tint.
    if (deliverBg) component._deliverBg = handleOf(*deliverBg);
    component._requirements = rows.handle();
    component._bubbleContainer = bubbleContainer.handle();
    component._group = handleOf(group);
    cardButton.onClick().removeAllListeners();
    // The listener holds a handle, not a pointer, so a click that arrives after the component is
    // gone does nothing.
    cardButton.onClick().addListener([h = component.handleAs<CustomerOrderCardUI>()] {
        if (auto* c = h.lock()) c->OnCardClicked();
    });
    deliver.onClick().removeAllListeners();
    deliver.onClick().addListener([h = component.handleAs<CustomerOrderCardUI>()] {
        if (auto* c = h.lock()) c->OnDeliverClicked();
    });
    return component;
}

// These getters return null when the part no longer exists, so callers must check.
Label* CustomerOrderCardUI::NameText() const { return _name.lock(); }
Label* CustomerOrderCardUI::RewardGoldText() const { return _rewardGold.lock(); }
Label* CustomerOrderCardUI::RewardExpText() const { return _rewardExp.lock(); }
Image* CustomerOrderCardUI::BubbleBorder() const { return _bubbleBorder.lock(); }
Image* CustomerOrderCardUI::BubbleBackground() const { return _bubbleBg.lock(); }
Button* CustomerOrderCardUI::DeliverButton() const { return _deliverButton.lock(); }

// The current count is not capped: 5 present for 3 required reads "5/3".
std::string CustomerOrderCardUI::CountText(const CustomerOrderItemRequirement& requirement) {
    return std::to_string(requirement.CurrentCount) + "/" + std::to_string(requirement.RequiredCount);
}

void CustomerOrderCardUI::Bind(CustomerOrderPtr order) {
    _order = std::move(order);
    // Without an order the rows and the ready look also stay as they were, but taps and the pulse
    // stop, since both check the order.
    if (!_order) return;
    if (auto* name = _name.lock()) name->setText(EscapeRichText(_order->Customer ? _order->Customer->TruncatedName() : ""));
    if (auto* gold = _rewardGold.lock()) gold->setText(Core::NumberFormatter::FormatCompact(_order->RewardGold) + " G");
    if (auto* exp = _rewardExp.lock()) exp->setText("+" + std::to_string(_order->RewardExp) + " XP");
    UpdateState();
}

// Rows are only ever added, never removed, so a later order reuses them and UpdateState switches
// off the surplus. Without a container no row is made, which is why UpdateState loops over the
// rows and not the requirements.
void CustomerOrderCardUI::ensureRows(size_t count) {
    GameObject* container = _requirements.lock();
    if (!container) return;
    while (_rows.size() < count) {
        // An item's icon with its check mark, and "current/required" beside it.
        auto& root = createChild(*container, "Slot_" + std::to_string(_rows.size()));
        auto& iconObject = createChild(root, "ItemIcon");
        iconObject.get<RectTransform>()->setAnchors({0, 0.5f}, {0, 0.5f}).setPivot({0, 0.5f})
            .setSizeDelta({RequirementRowHeight, RequirementRowHeight});
        auto& icon = iconObject.add<Image>(Color::white());
        icon.setPreserveAspect(true).setRaycastTarget(false);
        auto& check = UiStyle::AddLabel(iconObject, "Checkmark", "\u2714", LeastFontUnits, true, TextAnchor::MiddleCenter,
                                        FulfilledColor);
        check.rect().setAnchors({1, 0}, {1, 0}).setPivot({1, 0}).setSizeDelta({24, 24}).setAnchoredPosition({6, -4});
        check.setRaycastTarget(false);
        // This label hides the parameter of the same name inside the loop body; the loop condition
        // still reads the parameter.
        auto& count = UiStyle::AddLabel(root, "Count", "", LeastFontUnits, true, TextAnchor::MiddleLeft, UnfulfilledColor);
        // The left inset of 36 + 4 = 40 keeps the text clear of the icon.
        count.rect().stretch().inset(RequirementRowHeight + 4, 0, 0, 0);
        count.setWrapping(false).setRaycastTarget(false);
        // The values must follow the field order of Row. The kind id starts empty, so the first
        // real kind loads its sprite.
        _rows.push_back({root.handle(), handleOf(icon), handleOf(count), check.gameObject().handle(), {}});
    }
}

void CustomerOrderCardUI::bindRow(Row& row, const CustomerOrderItemRequirement& requirement) {
    const auto& kind = requirement.RequiredElement;
    const std::string kindId = kind ? kind->Id() : std::string();
    if (auto* icon = row.icon.lock(); icon && row.iconKindId != kindId) {
        row.iconKindId = kindId;
        const auto sprite = iconSpriteOf(kind);
        icon->setSprite(sprite);
        // A kind without a sprite switches the image off, so the icon of the row's former kind
        // does not linger.
        icon->setEnabled(sprite.has_value());
    }
    // More than enough also counts: 3 of 3 and 5 of 3 are met, 2 of 3 is not.
    const bool met = requirement.CurrentCount >= requirement.RequiredCount;
    if (auto* count = row.count.lock()) {
        count->setText(CountText(requirement));
        count->setColor(met ? FulfilledColor : UnfulfilledColor);
    }
    if (auto* check = row.checkmark.lock(); check && check->activeSelf() != met) check->setActive(met);
}

void CustomerOrderCardUI::UpdateState() {
    if (!_order) return;
    const auto& requirements = _order->Requirements;
    ensureRows(requirements.size());
    for (size_t i = 0; i < _rows.size(); ++i) {
        GameObject* root = _rows[i].root.lock();
        if (!root) continue;
        // With three rows from an earlier order and two requirements now, rows 0 and 1 are bound
        // and row 2 is switched off.
        const bool used = i < requirements.size();
        if (root->activeSelf() != used) root->setActive(used);
        if (used) bindRow(_rows[i], requirements[i]);
    }
    const bool ready = _order->IsAllFulfilled();
    // Lets updateGlowPulse run; the flag is only as fresh as the last call of this method.
    _isPulsingReady = ready;
    if (auto* frame = _frame.lock()) frame->setColor(Color::clear());
    if (auto* bg = _bubbleBg.lock()) {
        bg->setEnabled(ready && BgReadyColor.a > 0.01f);
        bg->setColor(ready ? BgReadyColor : BgNormalColor);
    }
    if (auto* border = _bubbleBorder.lock()) {
        border->setEnabled(ready);
        // Puts the border at full alpha; while the card is ready the pulse overwrites that alpha
        // in each late update.
        border->setColor(ready ? BorderReadyColor : BorderNormalColor);
    }
    if (auto* deliver = _deliverButton.lock()) deliver->setInteractable(ready);
    if (auto* bg = _deliverBg.lock()) bg->setColor(ready ? ButtonReadyColor : ButtonDisabledColor);
}

void CustomerOrderCardUI::SetTargetMorble(engine::Transform* target) {
    // Kept as a handle, so when the figure is destroyed the card stops following and stays where
    // it is.
    _target = target ? target->gameObject().handle() : engine::Handle<GameObject>{};
}

void CustomerOrderCardUI::SetCardVisible(bool visible) {
    if (auto* group = _group.lock()) {
        group->setAlpha(visible ? 1.0f : 0.0f);
        group->setBlocksRaycasts(visible);
        group->setInteractable(visible);
    }
    // Only the bubble is switched off, not the card's own object, so a hidden card can go on
    // following its customer.
    if (auto* bubble = _bubbleContainer.lock(); bubble && bubble->activeSelf() != visible) bubble->setActive(visible);
}

// Goes by alpha alone, not by the bubble or the tap settings; a card without its group counts as
// shown.
bool CustomerOrderCardUI::IsVisible() const {
    auto* group = _group.lock();
    return !group || group->alpha() > VisibleAlpha;
}

float CustomerOrderCardUI::PopInScaleAt(float elapsed) {
    const float t = std::clamp(elapsed / PopInSeconds, 0.0f, 1.0f);
    const float rest = 1.0f - t;
    // A cubic ease-out, fast at first and slow at the end. Halfway, at 0.11 s, rest is 0.5, so the
    // scale is 0.75 + 0.25 * (1 - 0.125) = 0.96875.
    return PopInStartScale + (1.0f - PopInStartScale) * (1.0f - rest * rest * rest);
}

float CustomerOrderCardUI::FulfillExitScaleAt(float elapsed) {
    // Linear: 0.875 at 0.075 s and 0.75 from 0.15 s on.
    return 1.0f - 0.25f * std::clamp(elapsed / FulfillExitSeconds, 0.0f, 1.0f);
}

void CustomerOrderCardUI::startAnimation(engine::Task<> animation) {
    // One animation at a time: a pop-in during an exit (or the other way) takes over.
    _animation.cancel();
    // The callbacks of both animations hold a raw this, so the task must not outlive the component
    // whose handle is passed here.
    _animation = engine::Tasks::run(std::move(animation), handle());
}

void CustomerOrderCardUI::PlayPopIn() {
    if (!gameObject().activeSelf()) gameObject().setActive(true);
    SetCardVisible(true);
    // The first pose comes only after the next frame, so without this the card would show at its
    // old scale until then. Setting visibility and scale here also clears whatever an interrupted
    // exit left behind.
    transform().setLocalScale(glm::vec3(PopInStartScale));
    startAnimation(animateFor(
        PopInSeconds, [this](float elapsed) { transform().setLocalScale(glm::vec3(PopInScaleAt(elapsed))); },
        [this] { transform().setLocalScale(glm::vec3(1.0f)); }));
}

void CustomerOrderCardUI::PlayFulfillExit() {
    startAnimation(animateFor(
        FulfillExitSeconds,
        [this](float elapsed) {
            transform().setLocalScale(glm::vec3(FulfillExitScaleAt(elapsed)));
            if (auto* group = _group.lock()) group->setAlpha(1.0f - std::clamp(elapsed / FulfillExitSeconds, 0.0f, 1.0f));
        },
        [this] {
            // Must come before the alpha is restored below, because hiding sets the alpha to 0.
            SetCardVisible(false);
            // Back at full size and opacity for its next showing; still taking no taps, bubble off.
            transform().setLocalScale(glm::vec3(1.0f));
            if (auto* group = _group.lock()) group->setAlpha(1.0f);
        }));
}

// The callbacks are taken by value so that they live in the coroutine and outlast the caller's
// temporaries.
engine::Task<> CustomerOrderCardUI::animateFor(float seconds, std::function<void(float)> pose, std::function<void()> done) {
    float elapsed = 0.0f;
    while (elapsed < seconds) {
        auto frame = engine::nextFrame();
        co_await frame;
        elapsed += engine::Time::deltaTime();
        // The last step can pass the end: with frames of 0.1 s a 0.22 s animation gets 0.1, 0.2
        // and 0.3. Pose functions therefore have to clamp.
        pose(elapsed);
    }
    done();
}

void CustomerOrderCardUI::lateUpdate() {
    updateFollowerPosition();
    updateGlowPulse();
}

void CustomerOrderCardUI::updateFollowerPosition() {
    GameObject* target = _target.lock();
    auto* rect = gameObject().get<RectTransform>();
    if (!target || !rect) return;
    // Only x follows the figure, so whoever places the card decides its height. A figure at x =
    // -1.5 puts it at -1.5 * PixelsPerMeter().
    const float x = target->transform().position().x * Orders::CustomerOrderQueue3DController::PixelsPerMeter();
    rect->setAnchoredPosition({x, rect->anchoredPosition().y});
}

void CustomerOrderCardUI::updateGlowPulse() {
    // The order is asked again because its counts may have dropped since the last UpdateState; the
    // pulse then stops at once, though the ready look stays until the next update.
    if (!_isPulsingReady || !_order || !_order->IsAllFulfilled()) return;
    // Alpha swings between 0.5 and 1.0, about once a second (2 * pi / 6 = 1.05 s). Unscaled time
    // keeps it moving when game time is slowed or stopped.
    const float a = 0.75f + 0.25f * static_cast<float>(std::sin(6.0 * engine::Time::unscaledTime()));
    if (auto* border = _bubbleBorder.lock())
        border->setColor({BorderReadyColor.r, BorderReadyColor.g, BorderReadyColor.b, a});
}

void CustomerOrderCardUI::OnCardClicked() {
    if (!_order) return;
    if (!_order->IsAllFulfilled()) {
        OrderDelivery::ShowCustomer(_order, gameObject());
        return;
    }
    // Goes through the button's handler so that a tap on the card also respects the check for a
    // shifting queue.
    OnDeliverClicked();
}

void CustomerOrderCardUI::OnDeliverClicked() {
    // While the customers move up the cards still show where they stood: a tap then waits for
    // the player's next one.
    if (auto* queue = Orders::CustomerOrderQueue3DController::Instance(); queue && queue->IsShiftingQueue()) return;
    // Readiness is not tested here: a card tap has checked it already, and the button takes input
    // only while UpdateState has found the order ready.
    if (_order) OrderDelivery::Deliver(_order, gameObject());
}

}  // namespace Drevikon::Orders::UI
