#pragma once
// The Rotating tab's reroll bar: today's reroll count, the next reroll's cost ("FREE" when
// nothing) and the button. Binding again replaces the button's click listener.
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Event.h"

namespace engine::ui {
class Button;
class Image;
class Label;
}  // namespace engine::ui

namespace Drevikon::Shop::UI {

class ShopRerollBarView final : public engine::Component {
public:
    void Bind(std::int32_t rerollCountToday, std::int64_t nextCostGold, std::function<void()> onRerollClick);
    void SetInteractable(bool interactable);

    // Scene references.
    engine::Handle<engine::ui::Label> titleLabel, costText, rerollCountText;
    engine::Handle<engine::ui::Image> currencyIcon;
    engine::Handle<engine::ui::Button> rerollButton;
    std::optional<engine::Sprite> goldIconSprite;
    engine::ui::Event<> onRerollClickedEvent;

private:
    // Do not save: set by Bind.
    std::function<void()> _onRerollClick;
};

}  // namespace Drevikon::Shop::UI
