#pragma once
// Makes the icon object of an element kind from the kind's icon template, inside the given
// parent and behind its siblings; an icon smaller than 118 units on a side is shown at
// 120 × 120. One pool per kind, never given back to, so every request makes a new icon.
#include <map>
#include <memory>
#include <set>

#include "board/factories/ElementPool.h"
#include "board/factories/IIconFactory.h"
#include "core/di/DiContainer.h"
#include "engine/scene/Handle.h"

namespace Blendora::Game::Factories::Icons {

class IconFactory final : public IIconFactory {
public:
    using Interfaces = SimpleDI::InterfaceList<IIconFactory>;

    static constexpr float MinimumSide = 118.0f;
    static constexpr float DefaultSide = 120.0f;

    engine::GameObject* CreateIcon(const Core::Configs::Elements::ElementConfigPtr& config,
                                   engine::Transform* parent) override;

private:
    using IconPool = ElementPool<engine::Handle<engine::GameObject>>;
    IconPool& PoolOf(const Core::Configs::Elements::ElementConfigPtr& config);

    // Own state (not saved):
    // Keyed by the kind itself (kept alive), so a kind made later never inherits a pool.
    std::map<Core::Configs::Elements::ElementConfigPtr, std::unique_ptr<IconPool>> _icons;
    // Kinds whose missing template was already reported.
    std::set<Core::Configs::Elements::ElementConfigPtr> _reported;
};

}  // namespace Blendora::Game::Factories::Icons
