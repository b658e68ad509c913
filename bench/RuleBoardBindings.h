#pragma once
// Shared by the rule and snapshot benches: the shipped content and the board's rule services
// bound as the board's root binds them, with no saving. A bench registers its own
// extras before calling DiContainer::PostProcess.
#include <cstdlib>
#include <memory>

#include "board/factories/headless/HeadlessBoardTemplates.h"
#include "board/messages/BoardMessages.h"
#include "board/root/BoardBindings.h"
#include "board/services/configs/ConfigsService.h"
#include "core/config/ConfigsLoader.h"
#include "core/di/DiContainer.h"
#include "core/services/IGameSaveService.h"
#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Time.h"

namespace bench {

class NoSaves final : public Blendora::Core::Services::IGameSaveService {
public:
    engine::Task<> Save(Blendora::Core::Saves::GameSaveType) override { co_return; }
};

// A quiet log, the shipped resources, the bench's clock, an empty scene and container, the
// board messages and headless templates, the shipped configs loaded, and the bindings.
inline void startRuleBoard(const std::shared_ptr<engine::ManualClock>& clock,
                           const std::shared_ptr<Blendora::Game::Configs::Services::ConfigsService>& configs) {
    using namespace Blendora::Game;
    namespace Core = Blendora::Core;
    using Blendora::SimpleDI::DiContainer;
    engine::Log::setConsoleEnabled(false);
    if (!std::getenv("PELLUCINE_RESOURCES_DIR")) engine::Resources::setRoot("resources");
    engine::GlobalResets::resetAll();
    engine::Time::setClock(clock);
    Messages::RegisterBoardMessages();
    Field::Headless::HeadlessBoardTemplates::Register();
    configs->StoreContainer(Core::Configs::ConfigsLoader::LoadContainer());

    BindBoardServices({.rulesOnly = true,
                       .effects = false,
                       .saves = std::make_shared<NoSaves>(),
                       .configs = configs});
}

}  // namespace bench
