#pragma once
// One order card: the customer's name, one row per ordered item (its icon, "current/required"
// and a check mark once met), the reward (gold in compact form and "+N XP") and, once every
// item is on the board, a ready look whose border glow pulses. A tap on a ready card, or on
// its deliver button, delivers the order; on a card that is not ready it opens the customer
// popover. Names come from other players: every label shows them escaped, never as markup.
//
// Built from code (Build), rows are made as an order needs them. Main thread only.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Color.h"
#include "orders/model/CustomerOrderData.h"

namespace engine {
class GameObject;
}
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

    // A card under parent, filling it until placed.
    static CustomerOrderCardUI& Build(engine::GameObject& parent, const std::string& name);

    // Shows the order (none: keeps the last texts) and its state.
    void Bind(CustomerOrderPtr order);
    // Counts, check marks and the ready look from the order's current counts.
    void UpdateState();
    const CustomerOrderPtr& Order() const { return _order; }
    bool IsReady() const { return _order && _order->IsAllFulfilled(); }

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
    void update() override;

private:
    void ensureRows(size_t count);
    void bindRow(Row& row, const CustomerOrderItemRequirement& requirement);
    void updateGlowPulse();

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
    // Own state (not saved):
    std::vector<Row> _rows;
    CustomerOrderPtr _order;
    bool _isPulsingReady = false;
};

}  // namespace Drevikon::Orders::UI
