#include "board/root/GameRoot.h"

#include <vector>

#include "board/effects/EffectsFactory.h"
#include "board/effects/EffectsManager.h"
#include "board/factories/FieldElementFactory.h"
#include "board/factories/FieldElementVisualFactory.h"
#include "board/factories/FieldFactory.h"
#include "board/factories/IconFactory.h"
#include "board/factories/headless/HeadlessBoardTemplates.h"
#include "board/field/FieldLogic.h"
#include "board/field/FieldLogicModel.h"
#include "board/generators/GeneratorService.h"
#include "board/hints/HintsManager.h"
#include "board/messages/BoardMessages.h"
#include "board/panels/BoardInterface.h"
#include "board/panels/InfoPanel/InfoPanelService.h"
#include "board/panels/InventoryPanel/InventoryFactory.h"
#include "board/root/BoardSaveSources.h"
#include "board/root/GameService.h"
#include "board/services/configs/ConfigProcessor.h"
#include "board/services/configs/ConfigsService.h"
#include "board/services/evolutions/EvolutionsService.h"
#include "board/services/field/ElementService.h"
#include "board/services/field/GameFieldActionsService.h"
#include "board/services/field/GameFieldService.h"
#include "board/services/game/GameServiceModel.h"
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
#include "board/windows/WindowTemplates.h"
#include "core/di/DiContainer.h"
#include "core/messages/MessageBus.h"
#include "core/messages/MessageTypes.h"
#include "core/windows/messages/CloseWindowMessage.h"
#include "core/windows/WindowsSystem.h"
#include "core/windows/factory/WindowFactory.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UIBuild.h"

namespace Blendora::Game {

using SimpleDI::DiContainer;

namespace {

std::vector<GameRoot::InterfaceBuilder>& interfaceBuilders() {
    static std::vector<GameRoot::InterfaceBuilder> builders;
    return builders;
}

std::vector<GameRoot::InterfaceBuilder>& interfaceArrangers() {
    static std::vector<GameRoot::InterfaceBuilder> arrangers;
    return arrangers;
}

}  // namespace

void GameRoot::AddInterfaceBuilder(InterfaceBuilder builder) {
    if (builder) interfaceBuilders().push_back(std::move(builder));
}

void GameRoot::AddInterfaceArranger(InterfaceBuilder arranger) {
    if (arranger) interfaceArrangers().push_back(std::move(arranger));
}

void GameRoot::ClearInterfaceBuilders() {
    interfaceBuilders().clear();
    interfaceArrangers().clear();
}

void GameRoot::RegisterScene() {
    // Until the board screen registers its own templates, the board is built without one.
    if (!engine::Templates::has(Factories::Field::FieldFactory::FieldViewPath))
        Field::Headless::HeadlessBoardTemplates::Register();
    UI::BoardInterface::RegisterTemplates();
    engine::SceneManager::registerScene(SceneName, [](engine::Scene& scene) {
        auto& canvas = engine::ui::createCanvas("MainCanvas");
        canvas.setTag(Services::GameServiceModel::MainCanvasTag);
        for (const auto& build : interfaceBuilders()) build(canvas);
        UI::BoardInterface::Build(canvas);
        for (const auto& arrange : interfaceArrangers()) arrange(canvas);
        // The root last: its services may look for the canvas as they are set up.
        engine::GameObject::createIn(scene, "GameRoot").add<GameRoot>();
    });
}

void GameRoot::OnInstall() {
    // The bus's Initialize gives every registered message type a fresh listener list.
    Messages::RegisterBoardMessages();
    Core::Messages::registerMessageTypes<Core::WindowSystem::Messages::CloseWindowMessage>();

    // In this order; every one is made here.
    DiContainer::RegisterInterfacesFor<Core::Messages::MessageBus, Core::Messages::IMessageBus>().AsSingleton();  // 1
    DiContainer::RegisterInterfacesFor<Services::GameService>().AsSingleton();                                   // 2
    DiContainer::RegisterInterfacesFor<Services::GameFieldService>().AsSingleton();                              // 3
    DiContainer::RegisterInterfacesFor<Services::GameFieldActionsService>().AsSingleton();                       // 4
    DiContainer::RegisterInterfacesFor<Services::Saves::GameSaveEveryIntervalService>().AsSingleton();           // 5
    DiContainer::RegisterInterfacesFor<Services::UserService>().AsSingleton();                                   // 6
    DiContainer::RegisterInterfacesFor<Services::UserProgressService>().AsSingleton();                           // 7
    DiContainer::RegisterInterfacesFor<Services::InventoryService>().AsSingleton();                              // 8
    DiContainer::RegisterInterfacesFor<Services::EnergyService>().AsSingleton();                                 // 9
    DiContainer::RegisterInterfacesFor<Services::GeneratorService>().AsSingleton();                              // 10
    DiContainer::RegisterInterfacesFor<Services::InfoPanelService>().AsSingleton();                              // 11
    DiContainer::RegisterInterfacesFor<Services::CurrencyService>().AsSingleton();                               // 12
    DiContainer::RegisterInterfacesFor<Services::ElementService>().AsSingleton();                                // 13
    DiContainer::RegisterInterfacesFor<Services::ElementsStockService>().AsSingleton();                          // 14
    DiContainer::RegisterInterfacesFor<Services::EvolutionsService>().AsSingleton();                             // 15
    DiContainer::RegisterInterfacesFor<Services::LocalizationService>().AsSingleton();                           // 16
    DiContainer::RegisterInterfacesFor<Field::FieldLogic>().AsSingleton();                                       // 17
    DiContainer::RegisterInterfacesFor<Effects::EffectsFactory>().AsSingleton();                                 // 18
    DiContainer::RegisterInterfacesFor<Effects::EffectsManager>().AsSingleton();                                 // 19
    DiContainer::RegisterInterfacesFor<Configs::Services::ConfigsService>().AsSingleton();                       // 20
    DiContainer::RegisterInterfacesFor<Converters::ConfigProcessor>().AsSingleton();                             // 21
    DiContainer::RegisterInterfacesFor<Services::Saves::GameLoadService>().AsSingleton();                        // 22
    DiContainer::RegisterInterfacesFor<Services::ResourcesLoaderService>().AsSingleton();                        // 23
    DiContainer::RegisterInterfacesFor<Factories::FieldElement::FieldElementVisualFactory>().AsSingleton();      // 24
    DiContainer::RegisterInterfacesFor<Factories::FieldElement::FieldElementFactory>().AsSingleton();            // 25
    DiContainer::RegisterInterfacesFor<Factories::Field::FieldFactory>().AsSingleton();                          // 26
    DiContainer::RegisterInterfacesFor<Factories::Inventory::InventoryFactory>().AsSingleton();                  // 27
    DiContainer::RegisterInterfacesFor<Factories::ElementInfo::ElementInfoFactory>().AsSingleton();              // 28
    DiContainer::RegisterInterfacesFor<Factories::Icons::IconFactory>().AsSingleton();                           // 29
    DiContainer::RegisterInterfacesFor<Managers::HintsManager>().AsSingleton();                                  // 30
    DiContainer::Register<Field::FieldLogicModel>().AsSingleton();                                               // 31
    DiContainer::Register<Services::GameServiceModel>().AsSingleton();                                           // 32
    DiContainer::Register<Services::UserServiceModel>().AsSingleton();                                           // 33
    DiContainer::Register<Services::InventoryServiceModel>().AsSingleton();                                      // 34
    DiContainer::Register<Services::ElementsStockServiceModel>().AsSingleton();                                  // 35
    DiContainer::RegisterInterfacesFor<Core::WindowSystem::WindowsSystem>().AsSingleton();                       // 36
    DiContainer::RegisterInterfacesFor<Core::WindowSystem::Factory::WindowFactory,
                                       Core::WindowSystem::Factory::IWindowFactory>()
        .AsSingleton();                                                                                          // 37
    DiContainer::RegisterInterfacesFor<Services::Saves::Strategies::AesEncryptedJsonStrategy>().AsSingleton();   // 38
    // What the savers gather the profile and the board from.
    DiContainer::RegisterInterfacesFor<Services::BoardSaveSources>().AsSingleton();
}

void GameRoot::Run() {
    RegisterWindows();
    if (auto* bus = DiContainer::Get<Core::Messages::IMessageBus>()) bus->Fire<Messages::StartGameMessage>();
}

void GameRoot::RegisterWindows() { Windows::WindowTemplates::RegisterWindows(); }

void GameRoot::onDestroy() {
    // A start-up step may still be working on its worker thread with these services.
    if (DiContainer::Has<Core::Services::IGameService>())
        if (auto* game = dynamic_cast<Services::GameService*>(DiContainer::Get<Core::Services::IGameService>()))
            game->StopStartUp();
    DiRoot::onDestroy();
}

}  // namespace Blendora::Game
