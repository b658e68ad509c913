#pragma once
// What the shop's end-to-end tests share: the screen's controller and cards found in the
// running game, and waits on them with a wall-clock time-out.
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Label.h"
#include "shop/ui/ShopCardView.h"
#include "shop/ui/ShopRerollBarView.h"
#include "shop/ui/ShopViewController.h"

namespace shop_tests {

inline Drevikon::Shop::UI::ShopViewController* shopView() {
    return engine::SceneManager::findObjectOfType<Drevikon::Shop::UI::ShopViewController>(true);
}

// The view holds its cards weakly, and those already destroyed are skipped, so an index counts
// living cards only.
inline std::vector<Drevikon::Shop::UI::ShopCardView*> shopCards() {
    std::vector<Drevikon::Shop::UI::ShopCardView*> cards;
    if (auto* view = shopView())
        for (const auto& card : view->SpawnedCards())
            if (auto* c = card.lock()) cards.push_back(c);
    return cards;
}

// A card without a listing gives an empty string, which keeps the positions equal to those in
// shopCards().
inline std::vector<std::string> shopCardIds() {
    std::vector<std::string> ids;
    for (auto* card : shopCards()) ids.push_back(card->Listing() ? card->Listing()->id : std::string());
    return ids;
}

inline std::string shopText(const std::string& pathUnderScreen) {
    auto* view = shopView();
    engine::GameObject* object = view ? view->gameObject().find(pathUnderScreen) : nullptr;
    auto* label = object ? object->get<engine::ui::Label>() : nullptr;
    return label ? label->text() : std::string("<none>");
}

inline engine::GameObject* shopObject(const std::string& pathUnderScreen) {
    auto* view = shopView();
    return view ? view->gameObject().find(pathUnderScreen) : nullptr;
}

}  // namespace shop_tests
