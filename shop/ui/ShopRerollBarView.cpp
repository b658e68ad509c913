/*
 * Shows the state of the reroll offer and reports taps on its button. Bind stores the callback,
 * rewires the button and redraws the count and the cost. SetInteractable locks or frees the button
 * separately, since Bind leaves that state alone.
 */
#include "shop/ui/ShopRerollBarView.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/tasks/Tasks.h"
#include "engine/text/NumberFormat.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Label.h"
#include "shop/ui/ShopCardView.h"

namespace Drevikon::Shop::UI {

void ShopRerollBarView::Bind(std::int32_t rerollCountToday, std::int64_t nextCostGold, std::function<void()> onRerollClick) {
    _onRerollClick = std::move(onRerollClick);
    if (auto* button = rerollButton.lock()) {
        button->onClick().removeAllListeners();
        auto self = handleAs<ShopRerollBarView>();
        auto target = button->gameObject().handle();
        button->onClick().addListener([self, target] {
            auto* bar = self.lock();
            if (!bar) return;
            engine::Tasks::run(ShopCardView::PlayPunchAnimation(target), self);
            bar->onRerollClickedEvent.invoke();
            if (bar->_onRerollClick) {
                // Called through a copy, since the callback may bind this bar again and so replace
                // the stored function while it runs.
                const auto callback = bar->_onRerollClick;
                callback();
            }
        });
    }
    if (auto* count = rerollCountText.lock()) count->setText("Rerolls today: " + std::to_string(rerollCountToday));
    auto* cost = costText.lock();
    auto* icon = currencyIcon.lock();
    // A cost of zero or less reads FREE with no icon; a cost of 1500 reads 1,500 beside the gold
    // icon.
    if (nextCostGold <= 0) {
        if (cost) cost->setText("FREE");
        if (icon) icon->gameObject().setActive(false);
    } else {
        if (cost) cost->setText(engine::formatNumber(nextCostGold, "N0"));
        if (icon) {
            icon->gameObject().setActive(true);
            if (goldIconSprite) icon->setSprite(goldIconSprite);
        }
    }
}

void ShopRerollBarView::SetInteractable(bool interactable) {
    if (auto* button = rerollButton.lock()) button->setInteractable(interactable);
}

}  // namespace Drevikon::Shop::UI
