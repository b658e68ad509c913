#pragma once
// The shop screen built into a panel: the title and the three balances, the five category
// tabs, the reroll bar, the scrolling list of cards, the loading and empty-state covers and
// the toast, wired to a ShopViewController that the game then initialises. The card is a
// template under CardTemplatePath; the icon catalogue maps the listings' icon keys to the
// game's drawn pictures.
#include <memory>

namespace engine {
class GameObject;
}

namespace Drevikon::Shop::Core {
class ShopIconCatalog;
}

namespace Drevikon::Shop::UI {

class ShopViewController;

class ShopScreen {
public:
    static constexpr const char* CardTemplatePath = "Prefabs/Shop/ShopCard";
    static constexpr const char* ScreenName = "ShopScreen";

    // The screen fills the panel (its own title, when it has one, becomes the screen's).
    static ShopViewController& Build(engine::GameObject& panel);
    static void RegisterTemplates();
    // The pictures of every icon key the shop's offers use.
    static std::shared_ptr<Core::ShopIconCatalog> MakeIconCatalog();
};

}  // namespace Drevikon::Shop::UI
