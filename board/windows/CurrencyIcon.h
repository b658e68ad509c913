#pragma once
// Shows a currency's icon (the template at the sprite path the configs name) inside a
// container, replacing what it showed before. An unknown path leaves the container empty.
#include <optional>
#include <string>

namespace engine {
class GameObject;
}

namespace Blendora::Game::Windows {

class CurrencyIcon {
public:
    static void Show(engine::GameObject& container, const std::optional<std::string>& iconPath);
};

}  // namespace Blendora::Game::Windows
