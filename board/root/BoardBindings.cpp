/*
 * Fills the container with the board's services, their factories and the models they share, taking
 * one fixed path down a single function. Two switches shape the result: rulesOnly leaves out the
 * parts a bare rules run has no use for, and effects decides on the movement effects. Three
 * supplied objects (saves, configs, evolutions) can each stand in for the game's own service at
 * that service's place in the order. Registering also constructs, so a binding moved up or down
 * changes when its object comes into being. With default options 39 bindings are made.
 */
#include "board/root/BoardBindings.h"

#include "board/effects/EffectsFactory.h"
#include "board/effects/EffectsManager.h"
#include "board/factories/FieldElementFactory.h"
#include "board/factories/FieldElementVisualFactory.h"
#include "board/factories/IconFactory.h"
#include "board/field/FieldLogic.h"
#include "board/field/FieldLogicModel.h"
#include "board/generators/GeneratorService.h"
#include "board/hints/HintsManager.h"
#include "board/panels/InfoPanel/InfoPanelService.h"
#include "board/panels/InventoryPanel/InventoryFactory.h"
#include "board/root/BoardSaveSources.h"
#include "board/services/configs/ConfigProcessor.h"
#include "board/services/configs/ConfigsService.h"
#include "board/services/evolutions/EvolutionsService.h"
#include "board/services/field/ElementService.h"
#include "board/services/field/GameFieldActionsService.h"
#include "board/services/field/GameFieldService.h"
#include "board/services/game/ResourcesLoaderService.h"
#include "board/services/inventory/InventoryService.h"
#include "board/services/inventory/InventoryServiceModel.h"
#include "board/services/localization/LocalizationService.h"
#include "board/services/progress/UserProgressService.h"
#include "board/services/saves/GameLoadService.h"
#include "board/services/saves/GameSaveEveryIntervalService.h"
#include "board/services/saves/strategies/AesEncryptedJsonStrategy.h"
#include "board/services/stock/ElementsStockService.h"
#include "board/services/stock/ElementsStockServiceModel.h"
#include "board/services/user/CurrencyService.h"
#include "board/services/user/EnergyService.h"
#include "board/services/user/UserService.h"
#include "board/services/user/UserServiceModel.h"
#include "board/windows/ElementInfo/ElementInfoFactory.h"
#include "core/windows/WindowsSystem.h"
#include "core/windows/factory/WindowFactory.h"
#include "board/factories/FieldFactory.h"
#include "board/root/GameService.h"
#include "board/services/game/GameServiceModel.h"
#include "core/di/DiContainer.h"
#include "core/messages/MessageBus.h"
#include "core/services/IConfigsService.h"
#include "core/services/IEvolutionsService.h"
#include "core/services/IGameSaveService.h"

namespace Blendora::Game {

using SimpleDI::DiContainer;

// Expects to run once per filled container, before the services are set up. With rulesOnly true,
// effects false and no evolution table it makes 17 bindings; effects add two, a supplied evolution
// table one more.
void BindBoardServices(const BoardBindingOptions& options) {
    // Read throughout as "the full game"; a binding without this condition belongs to the rules
    // part too and must not lean on one that has it.
    const bool all = !options.rulesOnly;
    // In this order; every one is made here.
    DiContainer::RegisterInterfacesFor<Core::Messages::MessageBus, Core::Messages::IMessageBus>().AsSingleton();
    // Bound for the full game only, since it answers StartGameMessage with the start-up run; a
    // rules run has to fill the models itself.
    if (all) DiContainer::RegisterInterfacesFor<Services::GameService>().AsSingleton();
    DiContainer::RegisterInterfacesFor<Services::GameFieldService>().AsSingleton();
    DiContainer::RegisterInterfacesFor<Services::GameFieldActionsService>().AsSingleton();
    // Chosen by options.saves alone, whatever rulesOnly says: a rules run that passes no saver
    // gets the interval saver. The supplied object is bound under IGameSaveService, the type the
    // start-up steps ask the container for.
    if (options.saves) {
        DiContainer::RegisterInstance<Core::Services::IGameSaveService>(options.saves);
    } else {
        DiContainer::RegisterInterfacesFor<Services::Saves::GameSaveEveryIntervalService>().AsSingleton();
    }
    // Profile, inventory, energy, generators and the info panel go together; code shared with a
    // rules run has to cope without them.
    if (all) {
        DiContainer::RegisterInterfacesFor<Services::UserService>().AsSingleton();
        DiContainer::RegisterInterfacesFor<Services::UserProgressService>().AsSingleton();
        DiContainer::RegisterInterfacesFor<Services::InventoryService>().AsSingleton();
        DiContainer::RegisterInterfacesFor<Services::EnergyService>().AsSingleton();
        DiContainer::RegisterInterfacesFor<Services::GeneratorService>().AsSingleton();
        DiContainer::RegisterInterfacesFor<Services::InfoPanelService>().AsSingleton();
    }
    // Outside the condition above, because the rules need currency and the element service even
    // without a profile service.
    DiContainer::RegisterInterfacesFor<Services::CurrencyService>().AsSingleton();
    DiContainer::RegisterInterfacesFor<Services::ElementService>().AsSingleton();
    if (all) DiContainer::RegisterInterfacesFor<Services::ElementsStockService>().AsSingleton();
    // Three outcomes: a supplied table is bound in either mode, the full game falls back to its
    // own service, and a rules run without a table has no IEvolutionsService bound here. Code that
    // runs under the rules part therefore has to treat that service as optional.
    if (options.evolutions) {
        DiContainer::RegisterInstance<Core::Services::IEvolutionsService>(options.evolutions);
    } else if (all) {
        DiContainer::RegisterInterfacesFor<Services::EvolutionsService>().AsSingleton();
    }
    if (all) DiContainer::RegisterInterfacesFor<Services::LocalizationService>().AsSingleton();
    DiContainer::RegisterInterfacesFor<Field::FieldLogic>().AsSingleton();
    // Independent of rulesOnly and on by default, so a test that wants no movement effects has to
    // switch them off itself.
    if (options.effects) {
        DiContainer::RegisterInterfacesFor<Effects::EffectsFactory>().AsSingleton();
        DiContainer::RegisterInterfacesFor<Effects::EffectsManager>().AsSingleton();
    }
    // Either branch binds a configs service, so unlike the evolution table this one is present in
    // both modes. Binding doesn't load the configs: in the full game the first start-up step does
    // that.
    if (options.configs) {
        DiContainer::RegisterInstance<Core::Services::IConfigsService>(options.configs);
    } else {
        DiContainer::RegisterInterfacesFor<Configs::Services::ConfigsService>().AsSingleton();
    }
    DiContainer::RegisterInterfacesFor<Converters::ConfigProcessor>().AsSingleton();
    // Shares its condition with GameService, whose start-up steps read the saved records through
    // the load service.
    if (all) DiContainer::RegisterInterfacesFor<Services::Saves::GameLoadService>().AsSingleton();
    DiContainer::RegisterInterfacesFor<Services::ResourcesLoaderService>().AsSingleton();
    DiContainer::RegisterInterfacesFor<Factories::FieldElement::FieldElementVisualFactory>().AsSingleton();
    DiContainer::RegisterInterfacesFor<Factories::FieldElement::FieldElementFactory>().AsSingleton();
    DiContainer::RegisterInterfacesFor<Factories::Field::FieldFactory>().AsSingleton();
    if (all) {
        DiContainer::RegisterInterfacesFor<Factories::Inventory::InventoryFactory>().AsSingleton();
        DiContainer::RegisterInterfacesFor<Factories::ElementInfo::ElementInfoFactory>().AsSingleton();
    }
    DiContainer::RegisterInterfacesFor<Factories::Icons::IconFactory>().AsSingleton();
    if (all) DiContainer::RegisterInterfacesFor<Managers::HintsManager>().AsSingleton();
    // Register without interfaces binds a model under its own class, which is how the start-up
    // steps fetch it, as in Get<Field::FieldLogicModel>(). As singletons the models are the shared
    // state: the steps write into the same objects that the savers later read.
    DiContainer::Register<Field::FieldLogicModel>().AsSingleton();
    DiContainer::Register<Services::GameServiceModel>().AsSingleton();
    DiContainer::Register<Services::UserServiceModel>().AsSingleton();
    // What follows serves the full game only. A binding the rules need has to go above this line,
    // or a rules run will miss it.
    if (!all) return;
    DiContainer::Register<Services::InventoryServiceModel>().AsSingleton();
    DiContainer::Register<Services::ElementsStockServiceModel>().AsSingleton();
    DiContainer::RegisterInterfacesFor<Core::WindowSystem::WindowsSystem>().AsSingleton();
    // The interface is named here as a second argument, as for the message bus at the top; classes
    // such as GameService list theirs in an Interfaces alias instead.
    DiContainer::RegisterInterfacesFor<Core::WindowSystem::Factory::WindowFactory,
                                       Core::WindowSystem::Factory::IWindowFactory>()
        .AsSingleton();
    DiContainer::RegisterInterfacesFor<Services::Saves::Strategies::AesEncryptedJsonStrategy>().AsSingleton();
    // What the savers gather the profile and the board from.
    DiContainer::RegisterInterfacesFor<Services::BoardSaveSources>().AsSingleton();
}

}  // namespace Blendora::Game
