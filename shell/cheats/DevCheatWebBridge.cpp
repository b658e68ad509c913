/*
 * Takes developer commands, as text or as direct calls, and hands them to the cheat service, the
 * HUD or the navigation tabs. ExecuteCheat splits a command into name and argument and looks the
 * name up in a table whose entries call the methods here; those put in a default where an amount
 * or id is missing, and then act. Commands given with the scene wait until the message bus exists
 * and the game reports itself loaded, and run once. Outside the sandbox session the component
 * destroys its object on awake.
 */
#include "shell/cheats/DevCheatWebBridge.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "account/auth/PlayerSessionData.h"
#include "board/messages/LoadedGameMessage.h"
#include "core/di/DiContainer.h"
#include "core/messages/IMessageBus.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/text/AsciiCase.h"
#include "roster/equipment/MorbleEquipmentSlotType.h"
#include "roster/services/MorbleInventoryService.h"
#include "shell/cheats/DebugCheatService.h"
#include "shell/cheats/DevCheatCommand.h"
#include "shell/hud/DrevikonHudController.h"
#include "shell/navigation/NavigationTabManager.h"
#include "shell/navigation/NavigationTabType.h"

namespace Drevikon::DebugSystem {

namespace {

constexpr const char* Tag = "[DevCheatWebBridge] ";

// Set in awake only after the session test. The destructor clears it only when it still points to
// the bridge being destroyed, so an older bridge going away does not unset a newer one.
DevCheatWebBridge* g_instance = nullptr;

std::optional<Vozerud::Equipment::MorbleEquipmentSlotType> slotNamed(std::string_view name) {
    const std::string wanted = engine::asciiLower(name);
    for (const auto slot : Vozerud::Equipment::AllEquipmentSlots)
        if (engine::asciiLower(Vozerud::Equipment::ToString(slot)) == wanted) return slot;
    return std::nullopt;
}

void invoked(const std::string& what) { engine::Log::info(std::string(Tag) + "HTML invoco " + what); }

}  // namespace

bool DevCheatWebBridge::ExtendScene(const std::string& sceneName, std::vector<std::string> startCommands) {
    // The lambda owns the commands, as it may run after this call has returned, and gives the
    // component a copy, so its own list stays whole for a further run.
    return engine::SceneManager::extendScene(sceneName, [commands = std::move(startCommands)](engine::Scene& scene) {
        engine::GameObject::createIn(scene, ObjectName).add<DevCheatWebBridge>(commands);
    });
}

DevCheatWebBridge* DevCheatWebBridge::Instance() { return g_instance; }

DevCheatWebBridge::DevCheatWebBridge(std::vector<std::string> startCommands, std::unique_ptr<IDebugCheatService> service)
    : _cheatService(std::move(service)), _startCommands(std::move(startCommands)) {}

DevCheatWebBridge::~DevCheatWebBridge() {
    if (g_instance == this) g_instance = nullptr;
}

// The object is destroyed before the bridge is registered, so Instance() does not hand out a
// bridge that awoke outside the sandbox.
void DevCheatWebBridge::awake() {
    if (!DebugCheatService::CheatsAllowed()) {
        engine::Log::warning(std::string(Tag) + "Not a developer sandbox session: the cheat bridge removes itself.");
        gameObject().destroy();
        return;
    }
    g_instance = this;
}

// Asks for the bus each frame until the container has one, then subscribes once: _listening stops
// a second subscription. With no start commands there is nothing to wait for, and it does not
// subscribe.
void DevCheatWebBridge::update() {
    if (_listening || _startCommands.empty()) return;
    auto* bus = Blendora::SimpleDI::DiContainer::TryGet<Blendora::Core::Messages::IMessageBus>();
    if (!bus) return;
    _subscriptions += bus->AddListener(this, &DevCheatWebBridge::OnLoadedGame);
    _listening = true;
}

void DevCheatWebBridge::OnLoadedGame(const Blendora::Game::Messages::LoadedGameMessage&) { RunStartCommands(); }

// The list is emptied before the first command runs, so a second loaded-game message, even one
// fired by a command, finds nothing left to repeat.
void DevCheatWebBridge::RunStartCommands() {
    const auto commands = std::move(_startCommands);
    _startCommands.clear();
    for (const auto& command : commands) ExecuteCheat(command);
}

// A service passed to the constructor is used as it is; otherwise a DebugCheatService is made on
// first use and kept.
IDebugCheatService& DevCheatWebBridge::EnsureService() {
    if (!_cheatService) _cheatService = std::make_unique<DebugCheatService>();
    return *_cheatService;
}

// Zero or less means the default amount: "gold" alone and "gold:abc" both arrive as 0 and ask for
// 50000, while "gold:250" asks for 250. The log line shows the amount as it came in, so a default
// appears there as 0. The other amount methods work the same way with their own defaults.
void DevCheatWebBridge::AddGold(std::int32_t amount) {
    EnsureService().AddGold(amount <= 0 ? 50000 : amount);
    invoked("AddGold: " + std::to_string(amount));
}

void DevCheatWebBridge::AddVTarnel(std::int32_t amount) {
    EnsureService().AddVTarnel(amount <= 0 ? 500 : amount);
    invoked("AddVTarnel: " + std::to_string(amount));
}

void DevCheatWebBridge::SetEnergy(std::int32_t amount) {
    EnsureService().SetEnergy(amount <= 0 ? 100 : amount);
    invoked("SetEnergy: " + std::to_string(amount));
}

// Anything below 2 is one level up, which covers a missing number, a negative one and 1 itself.
void DevCheatWebBridge::AddPlayerLevel(std::int32_t amount) {
    EnsureService().AddPlayerLevel(amount < 2 ? 1 : amount);
    invoked("AddPlayerLevel: " + std::to_string(amount));
}

void DevCheatWebBridge::AddAllMaterials(std::int32_t amount) {
    EnsureService().AddAllMaterials(amount <= 0 ? 500 : amount);
    invoked("AddAllMaterials: " + std::to_string(amount));
}

void DevCheatWebBridge::ResetAllGeneratorCooldowns() {
    EnsureService().ResetAllGeneratorCooldowns();
    engine::Log::info(std::string(Tag) + "HTML invoked ResetAllGeneratorCooldowns");
}

void DevCheatWebBridge::FulfillFrontOrder() {
    EnsureService().FulfillFrontOrder();
    engine::Log::info(std::string(Tag) + "HTML invoked FulfillFrontOrder");
}

void DevCheatWebBridge::InstaFulfillAllOrders() {
    EnsureService().FulfillFrontOrder();
    engine::Log::info(std::string(Tag) + "HTML invoked InstaFulfillAllOrders (forwarded to FulfillFrontOrder)");
}

void DevCheatWebBridge::AddPotions(std::int32_t amount) {
    EnsureService().AddPotions(amount <= 0 ? 20 : amount);
    invoked("AddPotions: " + std::to_string(amount));
}

// An empty id, as "equip:" gives, falls back to the default Morble here; ExecuteCheat does so only
// when the argument is absent altogether.
void DevCheatWebBridge::EquipStarterMorble(const std::string& morbleId) {
    const std::string id = morbleId.empty() ? DefaultMorbleId : morbleId;
    EnsureService().EquipStarterMorble(id);
    invoked("EquipStarterMorble: " + id);
}

void DevCheatWebBridge::ApplyCheckpointLv5() {
    EnsureService().ApplyCheckpointLevel5();
    invoked("ApplyCheckpointLv5");
}

void DevCheatWebBridge::ApplyCheckpointLv15() {
    EnsureService().ApplyCheckpointLevel15();
    invoked("ApplyCheckpointLv15");
}

void DevCheatWebBridge::GrantStarterEquipmentAndDrinks() {
    EnsureService().GrantStarterEquipmentAndDrinks();
    invoked("GrantStarterEquipmentAndDrinks");
}

// Calls the HUD's own click handler, so the cheat service is not involved; without a HUD it does
// nothing and logs nothing.
void DevCheatWebBridge::OpenHubMenu() {
    auto* hud = UI::DrevikonHudController::Instance();
    if (!hud) return;
    hud->OnHubMenuClicked();
    engine::Log::info(std::string(Tag) + "HTML invoked OpenHubMenu");
}

void DevCheatWebBridge::OpenMaterialsModal() {
    auto* hud = UI::DrevikonHudController::Instance();
    if (!hud) return;
    hud->OnMaterialsClicked();
    engine::Log::info(std::string(Tag) + "HTML invoked OpenMaterialsModal");
}

void DevCheatWebBridge::SwitchToTab(const std::string& tabName) {
    auto* tabs = UI::NavigationTabManager::Instance();
    // An unknown name, or no tab manager, leaves the current tab as it is without a log line.
    const auto tab = UI::ParseNavigationTabType(tabName);
    if (!tabs || !tab) return;
    tabs->SwitchTab(*tab);
    engine::Log::info(std::string(Tag) + "HTML invoked SwitchToTab: " + UI::NavigationTabTypeName(*tab));
}

void DevCheatWebBridge::ToggleWorldBoard() {
    auto* tabs = UI::NavigationTabManager::Instance();
    if (!tabs) return;
    tabs->ToggleWorldBoard();
    engine::Log::info(std::string(Tag) + "HTML invoked ToggleWorldBoard");
}

// The tab is switched before the Morble is looked up, so an unknown id still brings up the Vozerud
// tab and then logs a warning.
void DevCheatWebBridge::OpenMorbleInspector(const std::string& morbleId) {
    const std::string id = morbleId.empty() ? DefaultMorbleId : morbleId;
    if (auto* tabs = UI::NavigationTabManager::Instance(); tabs && tabs->CurrentTab() != UI::NavigationTabType::Vozerud)
        tabs->SwitchTab(UI::NavigationTabType::Vozerud);
    auto* roster = Vozerud::Services::MorbleInventoryService::Instance();
    if (!roster || !roster->GetMorble(id)) {
        engine::Log::warning(std::string(Tag) + "Morble '" + id + "' not found in MorbleInventoryService.");
        return;
    }
    // The roster window and the inspector open it once the creature screens are in the game;
    // until then the Vozerud tab is as far as this goes.
}

void DevCheatWebBridge::OpenSlotModal(const std::string& slotName) {
    // Without an inspector showing a Morble there is no slot to open.
    if (!slotNamed(slotName)) return;
}

void DevCheatWebBridge::CloseMorbleInspector() { engine::Log::info(std::string(Tag) + "HTML invoked CloseMorbleInspector"); }

void DevCheatWebBridge::ExecuteCheat(std::string_view command) {
    const auto parsed = DevCheatCommand::Parse(command);
    if (!parsed) return;
    // Stands before the lookup so that it also covers commands that do not reach the cheat
    // service, such as "hub" and "tab_board", whose methods make no session test of their own.
    if (!DebugCheatService::CheatsAllowed()) {
        engine::Log::warning(std::string(Tag) + "Commands run only in the developer sandbox session.");
        return;
    }
    const std::int32_t number = parsed->number;
    const std::string text = parsed->text.value_or("");
    // No argument and an empty one differ: "slot" gives the fallback, "slot:" the empty text.
    const auto textOr = [&](const char* fallback) { return parsed->text ? text : std::string(fallback); };
    using Action = std::function<void()>;
    // Built anew on each call, as the entries refer to the locals above and must not outlive them.
    // Keys must be lower case because Parse lowers the name: "GOLD : 1000" is found as "gold" with
    // the number 1000.
    const std::map<std::string, Action, std::less<>> actions{
        {"gold", [&] { AddGold(number); }},
        {"vtarnel", [&] { AddVTarnel(number); }},
        {"energy", [&] { SetEnergy(number); }},
        {"level", [&] { AddPlayerLevel(number); }},
        {"materials", [&] { AddAllMaterials(number); }},
        {"cooldowns", [&] { ResetAllGeneratorCooldowns(); }},
        {"orders", [&] { FulfillFrontOrder(); }},
        {"fulfill_order", [&] { FulfillFrontOrder(); }},
        {"fulfill_front_order", [&] { FulfillFrontOrder(); }},
        {"potions", [&] { AddPotions(number); }},
        {"equip", [&] { EquipStarterMorble(textOr(DefaultMorbleId)); }},
        {"checkpoint_lv5", [&] { ApplyCheckpointLv5(); }},
        {"checkpoint5", [&] { ApplyCheckpointLv5(); }},
        {"checkpoint_lv15", [&] { ApplyCheckpointLv15(); }},
        {"checkpoint15", [&] { ApplyCheckpointLv15(); }},
        {"equipment", [&] { GrantStarterEquipmentAndDrinks(); }},
        {"get_equipment", [&] { GrantStarterEquipmentAndDrinks(); }},
        {"hub", [&] { OpenHubMenu(); }},
        {"hub_menu", [&] { OpenHubMenu(); }},
        {"materials_menu", [&] { OpenMaterialsModal(); }},
        {"materials_modal", [&] { OpenMaterialsModal(); }},
        {"tab_board", [&] { SwitchToTab("Board"); }},
        {"tab_vozerud", [&] { SwitchToTab("Vozerud"); }},
        {"tab_mall", [&] { SwitchToTab("Mall3D"); }},
        {"toggle_world", [&] { ToggleWorldBoard(); }},
        {"inspect_morble", [&] { OpenMorbleInspector(textOr(DefaultMorbleId)); }},
        {"paperdoll", [&] { OpenMorbleInspector(textOr(DefaultMorbleId)); }},
        {"open_slot", [&] { OpenSlotModal(textOr("Helmet")); }},
        {"slot", [&] { OpenSlotModal(textOr("Helmet")); }},
        {"close_inspector", [&] { CloseMorbleInspector(); }},
    };
    const auto action = actions.find(parsed->name);
    if (action == actions.end()) {
        engine::Log::warning(std::string(Tag) + "Comando desconocido: " + std::string(command));
        return;
    }
    action->second();
}

}  // namespace Drevikon::DebugSystem
