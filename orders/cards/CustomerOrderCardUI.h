#pragma once
// One order card: the customer's name, one row per ordered item (its icon, "current/required"
// and a check mark once met), the reward (gold in compact form and "+N XP") and, once every
// item is on the board, a ready look whose border glow pulses. A tap on a ready card, or on
// its deliver button, delivers the order; on a card that is not ready it opens the customer
// popover. Names come from other players: every label shows them escaped, never as markup.
//
// Over the queue a card follows its customer sideways, pops in when the customer stands at
// its slot and fades out when the customer leaves; a hidden card keeps its place but shows
// nothing and takes no taps.
//
// Built from code (Build), rows are made as an order needs them. Main thread only.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Tasks.h"
#include "engine/ui/Color.h"
#include "orders/model/CustomerOrderData.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
namespace engine::ui {
class Button;
class CanvasGroup;
class Image;
class Label;
}  // namespace engine::ui

namespace Drevikon::Orders::UI {

class CustomerOrderCardUI final : public engine::Component {
public:
    static constexpr engine::ui::Color BgNormalColor{0.0f, 0.0f, 0.0f, 0.0f};
    static constexpr engine::ui::Color BgReadyColor{0.1f, 0.22f, 0.15f, 0.65f};
    static constexpr engine::ui::Color BorderNormalColor{0.0f, 0.0f, 0.0f, 0.0f};
    static constexpr engine::ui::Color BorderReadyColor{0.18f, 0.95f, 0.35f, 1.0f};
    static constexpr engine::ui::Color FulfilledColor{0.25f, 0.9f, 0.35f, 1.0f};
    static constexpr engine::ui::Color UnfulfilledColor{0.9f, 0.35f, 0.35f, 1.0f};
    static constexpr engine::ui::Color ButtonReadyColor{0.18f, 0.95f, 0.35f, 1.0f};
    static constexpr engine::ui::Color ButtonDisabledColor{0.5f, 0.5f, 0.5f, 0.6f};

    // Sizes in canvas units. No text under LeastFontUnits: 11 px on the smallest canvas scale
    // the game runs at (0.5, a 540 x 960 phone). Height: the card's rows and their gaps.
    static constexpr float LeastFontUnits = 22.0f;
    static constexpr float NameFontUnits = 26.0f;
    static constexpr float NameRowHeight = 30.0f;
    static constexpr float RequirementRowHeight = 36.0f;
    static constexpr float RewardRowHeight = 28.0f;
    static constexpr float DeliverRowHeight = 36.0f;
    static constexpr float BubbleInset = 7.0f;
    static constexpr float Height = 2 * BubbleInset + 4 + NameRowHeight + 4 + RequirementRowHeight + 4 +
                                    RewardRowHeight + 4 + DeliverRowHeight + 6;
    // The pop-in grows from this scale; the exit shrinks by a quarter while it fades.
    static constexpr float PopInSeconds = 0.22f;
    static constexpr float PopInStartScale = 0.75f;
    static constexpr float FulfillExitSeconds = 0.15f;
    // Alpha above which the card counts as shown.
    static constexpr float VisibleAlpha = 0.05f;

    // A card under parent, filling it until placed.
    static CustomerOrderCardUI& Build(engine::GameObject& parent, const std::string& name);

    // Shows the order (none: keeps the last texts) and its state.
    void Bind(CustomerOrderPtr order);
    // Counts, check marks and the ready look from the order's current counts.
    void UpdateState();
    const CustomerOrderPtr& Order() const { return _order; }
    bool IsReady() const { return _order && _order->IsAllFulfilled(); }

    // The customer figure the card stands over (none: it stays where it is). Each frame the
    // card's x is the figure's world x in the queue's interface units.
    void SetTargetMorble(engine::Transform* target);
    bool HasTarget() const { return _target.alive(); }
    // Shown: opaque, taking taps, the bubble on. Hidden: transparent, no taps, no bubble.
    void SetCardVisible(bool visible);
    void SetBubbleVisible(bool visible) { SetCardVisible(visible); }
    bool IsVisible() const;
    // Shown, then grown from 0.75 to full size over 0.22 s of game time.
    void PlayPopIn();
    // Shrunk by a quarter and faded over 0.15 s of game time, then hidden at full size.
    void PlayFulfillExit();
    // The scale of the pop-in and of the exit at `elapsed` seconds into them.
    static float PopInScaleAt(float elapsed);
    static float FulfillExitScaleAt(float elapsed);

    // The parts a test or a layout reads.
    engine::ui::Label* NameText() const;
    engine::ui::Label* RewardGoldText() const;
    engine::ui::Label* RewardExpText() const;
    engine::ui::Image* BubbleBorder() const;
    engine::ui::Image* BubbleBackground() const;
    engine::ui::Button* DeliverButton() const;
    struct Row {
        engine::Handle<engine::GameObject> root;
        engine::Handle<engine::ui::Image> icon;
        engine::Handle<engine::ui::Label> count;
        engine::Handle<engine::GameObject> checkmark;
        std::string iconKindId;  // the kind whose sprite the icon shows
    };
    const std::vector<Row>& Rows() const { return _rows; }

    // "current/required" and whether the check mark shows, for one requirement.
    static std::string CountText(const CustomerOrderItemRequirement& requirement);

    void OnCardClicked();
    void OnDeliverClicked();

protected:
    void lateUpdate() override;

private:
    void ensureRows(size_t count);
    void bindRow(Row& row, const CustomerOrderItemRequirement& requirement);
    void updateFollowerPosition();
    void updateGlowPulse();
    // Calls pose with the game time elapsed once per frame until `seconds` have passed, then done.
    engine::Task<> animateFor(float seconds, std::function<void(float)> pose, std::function<void()> done);
    void startAnimation(engine::Task<> animation);

    // Parts (made by Build):
    engine::Handle<engine::ui::Image> _frame;
    engine::Handle<engine::ui::Image> _bubbleBg;
    engine::Handle<engine::ui::Image> _bubbleBorder;
    engine::Handle<engine::ui::Label> _name;
    engine::Handle<engine::ui::Label> _rewardGold;
    engine::Handle<engine::ui::Label> _rewardExp;
    engine::Handle<engine::ui::Button> _cardButton;
    engine::Handle<engine::ui::Button> _deliverButton;
    engine::Handle<engine::ui::Image> _deliverBg;
    engine::Handle<engine::GameObject> _requirements;
    engine::Handle<engine::GameObject> _bubbleContainer;
    engine::Handle<engine::ui::CanvasGroup> _group;
    // Own state (not saved):
    engine::Handle<engine::GameObject> _target;
    engine::TaskHandle _animation;
    std::vector<Row> _rows;
    CustomerOrderPtr _order;
    bool _isPulsingReady = false;
};

}  // namespace Drevikon::Orders::UI
