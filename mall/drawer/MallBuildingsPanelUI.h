#pragma once
// The drawer's list: one card per building of the unlock table, in table order, made from
// the card template under the cards container. It populates once (on enable with a building
// service, on the first frame a service exists, or on the first focus), then only refreshes,
// on building changes and upgrades. FocusBuilding scrolls the list to a building's card.
// Main thread only.
#include <string>
#include <string_view>
#include <vector>

#include "core/utils/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Tasks.h"
#include "mall/drawer/MallBuildingCardUI.h"

namespace Drevikon::Mall {
class MallBuildingService;
}

namespace Drevikon::Mall::UI {

class MallBuildingsPanelUI final : public engine::Component {
public:
    // Before the panel is enabled. Without a template path a bare "Card_<id>" object is made.
    void SetCardsContainer(engine::GameObject* container);
    void SetCardTemplate(std::string templatePath) { _cardPrefab = std::move(templatePath); }

    void FocusBuilding(const std::string& buildingId);
    void RefreshAllCards();
    bool IsPopulated() const { return _isPopulated; }
    std::vector<MallBuildingCardUI*> Cards() const;
    MallBuildingCardUI* CardFor(std::string_view buildingId) const;
    // The scroll position a card at anchored y with that height needs (1 = top).
    static float ScrollPositionFor(float contentHeight, float viewportHeight, float cardAnchoredY, float cardHeight);

protected:
    void onEnable() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void subscribe(MallBuildingService& service);
    void unsubscribe();
    void populate();
    engine::Task<> focusRoutine(std::string buildingId);

    // Set in the scene:
    engine::Handle<engine::GameObject> _cardsContainer;
    std::string _cardPrefab;
    // Not saved:
    std::vector<engine::Handle<MallBuildingCardUI>> _cards;
    bool _isPopulated = false;
    engine::Handle<MallBuildingService> _subscribed;
    Blendora::Core::Utils::EventToken _stateToken = 0;
    Blendora::Core::Utils::EventToken _upgradeToken = 0;
    engine::TaskHandle _focus;
};

}  // namespace Drevikon::Mall::UI
