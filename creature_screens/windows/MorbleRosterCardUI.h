#pragma once
// One card of the roster window: the Morble's name, an id line, its level, its class in the
// class colour, a favourite star, its 3D figure (its cell of the roster view's picture) and a
// labour badge that shows whether it idles, works (time left) or has a finished shift waiting.
// The badge is a shortcut: it claims a finished shift on the spot, or spends one energy drink
// when at most 15 minutes remain. A card bound to no Morble is hidden.
#include <functional>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "roster/model/MorbleModel.h"

namespace engine::ui {
class Button;
class Image;
class Label;
}  // namespace engine::ui

namespace Drevikon::Vozerud::UI {

class MorbleRosterCardUI final : public engine::Component {
public:
    using Callback = std::function<void(const Model::MorbleModelPtr&)>;

    // Scene parts (set by the builder before the card wakes):
    engine::Handle<engine::ui::Button> cardButton, favoriteButton, statusButton, infoButton;
    engine::Handle<engine::ui::Image> favoriteStarImage, statusBadgeImage, portraitImage;
    engine::Handle<engine::ui::Label> morbleNameText, morbleIdText, morbleLevelText, morbleClassText, statusText;

    // Builds a card's parts under the object and sets the references.
    static MorbleRosterCardUI& Build(engine::GameObject& object);

    void Bind(Model::MorbleModelPtr morble, bool isFavorite, Callback onCardClick, Callback onFavoriteToggle,
              Callback onInfoClick);
    void RefreshLaborStatus();
    void SetFavoriteVisual(bool isFavorite);
    const Model::MorbleModelPtr& CurrentMorble() const { return _currentMorble; }

    void HandleCardClicked();
    void HandleFavoriteClicked();
    void HandleInfoClicked();
    void HandleStatusBadgeClicked();

protected:
    void awake() override;
    void lateUpdate() override;

private:
    void ArrangeForShape(bool wide);

    Model::MorbleModelPtr _currentMorble;
    Callback _onCardClick, _onFavoriteToggle, _onInfoClick;
    int _arrangedWide = -1;
};

}  // namespace Drevikon::Vozerud::UI
