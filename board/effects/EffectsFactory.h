#pragma once
// The container's effect maker: hands every effect it makes to the effects manager.
#include "board/effects/IEffectsFactory.h"
#include "board/effects/IEffectsManager.h"
#include "core/di/DiContainer.h"
#include "core/di/Inject.h"

namespace Blendora::Game::Effects {

class EffectsFactory final : public IEffectsFactory {
public:
    using Interfaces = SimpleDI::InterfaceList<IEffectsFactory>;
    static constexpr auto Inject() { return SimpleDI::injectList(&EffectsFactory::_effectsManager); }

    EffectsFactory() = default;
    // For code that builds one by hand (tests, tools).
    explicit EffectsFactory(IEffectsManager* manager) : _effectsManager(manager) {}

protected:
    void AddToManager(std::shared_ptr<IEffect> effect) override;

private:
    // From the container:
    IEffectsManager* _effectsManager = nullptr;
};

}  // namespace Blendora::Game::Effects
