/*
 * Registers the board scene and drives its life from canvas to teardown. Outer subsystems leave
 * callbacks in two process-wide lists, and the scene's build function runs them around the board's
 * own panels before it adds the root component. The root then registers message types, binds the
 * services, registers windows and fires the start message. On destruction the order reverses: the
 * start-up run is stopped before the container is let go.
 */
#include "board/root/GameRoot.h"

#include <vector>

#include "board/factories/FieldFactory.h"
#include "board/factories/headless/HeadlessBoardTemplates.h"
#include "board/messages/BoardMessages.h"
#include "board/panels/BoardInterface.h"
#include "board/root/BoardBindings.h"
#include "board/root/GameService.h"
#include "board/services/game/GameServiceModel.h"
#include "board/windows/WindowTemplates.h"
#include "core/di/DiContainer.h"
#include "core/messages/MessageBus.h"
#include "core/messages/MessageTypes.h"
#include "core/windows/messages/CloseWindowMessage.h"
#include "engine/globals/GlobalResets.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UIBuild.h"

namespace Blendora::Game {

using SimpleDI::DiContainer;

namespace {

// A static inside the function is built on first use, so a builder may be added during static
// initialisation of another source file without depending on the order of those files.
std::vector<GameRoot::InterfaceBuilder>& interfaceBuilders() {
    static std::vector<GameRoot::InterfaceBuilder> builders;
    return builders;
}

std::vector<GameRoot::InterfaceBuilder>& interfaceArrangers() {
    static std::vector<GameRoot::InterfaceBuilder> arrangers;
    return arrangers;
}

}  // namespace

// An empty function is dropped here, because calling one while the scene is built would throw
// std::bad_function_call.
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
    // The function runs when the scene is built, not now, so it sees callbacks added after this
    // registration as long as they arrive before the scene starts.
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

    BindBoardServices();
}

// Windows come first, since the message sets off the start-up run and whatever follows from it.
void GameRoot::Run() {
    RegisterWindows();
    if (auto* bus = DiContainer::Get<Core::Messages::IMessageBus>()) bus->Fire<Messages::StartGameMessage>();
}

void GameRoot::RegisterWindows() { Windows::WindowTemplates::RegisterWindows(); }

// Has is asked before Get because the root may go away without a game service bound. The cast is
// needed as StopStartUp is declared on GameService, and the base call comes last because it clears
// the services a step may be using.
void GameRoot::onDestroy() {
    // A start-up step may still be working on its worker thread with these services.
    if (DiContainer::Has<Core::Services::IGameService>())
        if (auto* game = dynamic_cast<Services::GameService*>(DiContainer::Get<Core::Services::IGameService>()))
            game->StopStartUp();
    DiRoot::onDestroy();
}

}  // namespace Blendora::Game

namespace {
// Exists for its side effect at static initialisation: it enrols the clearing of both callback
// lists in the Services stage of the global reset. The scene's registration isn't touched by it.
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Services, "Blendora::Game::GameRoot", &Blendora::Game::GameRoot::ClearInterfaceBuilders);
}  // namespace
