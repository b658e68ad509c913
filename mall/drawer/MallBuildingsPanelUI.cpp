/*
 * Fills the drawer's list from the service's unlock table and keeps its cards current. Enabling,
 * the per-frame update and FocusBuilding() can all trigger populate(), which does nothing until
 * service, container and table are there; _isPopulated then ends the retries. Service events
 * refresh the existing cards but add none. The subscription is dropped on disable, so enabling
 * refreshes to catch up on what was missed.
 */
#include "mall/drawer/MallBuildingsPanelUI.h"

#include <algorithm>

#include "engine/scene/SceneManager.h"
#include "engine/tasks/Awaiters.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/layout/LayoutRebuilder.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "mall/buildings/MallBuildingService.h"

namespace Drevikon::Mall::UI {

void MallBuildingsPanelUI::SetCardsContainer(engine::GameObject* container) {
    _cardsContainer = container ? container->handle() : engine::Handle<engine::GameObject>{};
}

void MallBuildingsPanelUI::subscribe(MallBuildingService& service) {
    // Dropping the old tokens first lets update() call this on successive frames without stacking
    // listeners.
    unsubscribe();
    _stateToken = service.OnMallStateChanged.add([this] { RefreshAllCards(); });
    _upgradeToken = service.OnBuildingUpgraded.add([this](std::string, int) { RefreshAllCards(); });
    _subscribed = service.handleAs<MallBuildingService>();
}

void MallBuildingsPanelUI::unsubscribe() {
    if (auto* service = _subscribed.lock()) {
        service->OnMallStateChanged.remove(_stateToken);
        service->OnBuildingUpgraded.remove(_upgradeToken);
    }
    _subscribed = {};
    _stateToken = _upgradeToken = 0;
}

void MallBuildingsPanelUI::onEnable() {
    if (auto* service = MallBuildingService::Instance()) subscribe(*service);
    if (_isPopulated)
        RefreshAllCards();
    else
        populate();
}

void MallBuildingsPanelUI::update() {
    if (_isPopulated) return;
    auto* service = MallBuildingService::Instance();
    if (!service) return;
    subscribe(*service);
    populate();
}

void MallBuildingsPanelUI::onDisable() { unsubscribe(); }

void MallBuildingsPanelUI::onDestroy() {
    unsubscribe();
    _focus.cancel();
}

void MallBuildingsPanelUI::populate() {
    auto* service = MallBuildingService::Instance();
    auto* container = _cardsContainer.lock();
    if (!service || !container || !service->UnlocksConfig()) return;
    // Clears cards from an earlier fill, so that a building cannot get two.
    for (auto& card : _cards)
        if (auto* c = card.lock()) c->gameObject().destroyImmediate();
    _cards.clear();
    for (const auto& building : service->UnlocksConfig()->Buildings) {
        engine::GameObject* object = nullptr;
        if (!_cardPrefab.empty()) object = engine::Templates::instantiate(_cardPrefab, container);
        if (!object) object = &engine::GameObject::create("Card_" + building.BuildingId, container);
        // An object from the template already has its card component; a bare one gets it here.
        auto& card = object->getOrAdd<MallBuildingCardUI>();
        card.Setup(building.BuildingId);
        _cards.push_back(card.handleAs<MallBuildingCardUI>());
    }
    // Set even for an empty table, which therefore ends the retries too.
    _isPopulated = true;
}

void MallBuildingsPanelUI::RefreshAllCards() {
    for (auto& card : _cards)
        if (auto* c = card.lock()) c->Refresh();
}

std::vector<MallBuildingCardUI*> MallBuildingsPanelUI::Cards() const {
    std::vector<MallBuildingCardUI*> out;
    for (auto& card : _cards)
        if (auto* c = card.lock()) out.push_back(c);
    return out;
}

MallBuildingCardUI* MallBuildingsPanelUI::CardFor(std::string_view buildingId) const {
    for (auto& card : _cards)
        if (auto* c = card.lock(); c && c->BuildingId() == buildingId) return c;
    return nullptr;
}

// Centres the card in the viewport, as far as the ends of the list allow. With content 786,
// viewport 500 and a 250 high card at y -268, the room is 286 and the offset 268 - 125 = 143, so
// the result is 0.5. A list that fits returns 1, which also avoids dividing by a room near zero.
float MallBuildingsPanelUI::ScrollPositionFor(float contentHeight, float viewportHeight, float cardAnchoredY, float cardHeight) {
    if (contentHeight <= viewportHeight + 0.01f) return 1.0f;
    const float room = contentHeight - viewportHeight;
    const float offset = std::clamp(-cardAnchoredY - (viewportHeight - cardHeight) / 2.0f, 0.0f, room);
    return 1.0f - offset / room;
}

void MallBuildingsPanelUI::FocusBuilding(const std::string& buildingId) {
    if (buildingId.empty()) return;
    if (!_isPopulated) populate();
    // A newer request replaces one still waiting, so the last building asked for wins.
    _focus.cancel();
    _focus = engine::Tasks::run(focusRoutine(buildingId), handle());
}

// The id is taken by value because the routine outlives the call that started it; a reference
// could dangle after the wait.
engine::Task<> MallBuildingsPanelUI::focusRoutine(std::string buildingId) {
    co_await engine::nextFrame();
    // Cards made just before the focus have no final position or height until the layout has run.
    engine::ui::UISystem::ensureLayout();
    auto* card = CardFor(buildingId);
    if (!card) co_return;
    auto* scroll = gameObject().getInChildren<engine::ui::ScrollRect>(true);
    if (!scroll || !scroll->content()) co_return;
    auto* cardRect = card->gameObject().get<engine::ui::RectTransform>();
    if (!cardRect) co_return;
    const float contentHeight = scroll->content()->height();
    const float viewportHeight = scroll->viewport().height();
    scroll->setVerticalNormalizedPosition(
        ScrollPositionFor(contentHeight, viewportHeight, cardRect->anchoredPosition().y, cardRect->height()));
}

}  // namespace Drevikon::Mall::UI
