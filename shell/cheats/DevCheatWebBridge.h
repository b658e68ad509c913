#pragma once
// The entry point of the developer cheats from outside the game: each operation takes at most
// one number or text, forwards to the cheat service with its default amount, or opens a
// screen of the shell; ExecuteCheat runs one command text, "name" or "name:argument".
//
// The developer tools build puts one bridge into the board scene, and only in the developer
// sandbox session; a bridge that wakes in any other session removes its own object at once,
// so no launch link, reply or online session ever reaches a cheat. The commands it is given
// at start (the developer's command line) run once the board has loaded. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/messages/Subscriptions.h"
#include "engine/scene/Component.h"
#include "shell/cheats/IDebugCheatService.h"

namespace Blendora::Game::Messages {
struct LoadedGameMessage;
}

namespace Drevikon::DebugSystem {

class DevCheatWebBridge final : public engine::Component {
public:
    static constexpr const char* ObjectName = "DevCheatWebBridge";
    static constexpr const char* DefaultMorbleId = "starter-tobbo";

    // Every load of that scene in a sandbox session gets a bridge that runs these commands
    // once its board has loaded. False (logged) for an unknown scene.
    static bool ExtendScene(const std::string& sceneName, std::vector<std::string> startCommands);
    // The live bridge; none outside a sandbox board scene.
    static DevCheatWebBridge* Instance();

    // A null service: the game's own, made on first use.
    explicit DevCheatWebBridge(std::vector<std::string> startCommands = {},
                               std::unique_ptr<IDebugCheatService> service = nullptr);
    ~DevCheatWebBridge() override;

    // Forwarding operations; the log line names the argument as received.
    void AddGold(std::int32_t amount);                // 50,000 when 0 or less
    void AddVTarnel(std::int32_t amount);             // 500 when 0 or less
    void SetEnergy(std::int32_t amount);              // 100 when 0 or less
    void AddPlayerLevel(std::int32_t amount);         // 1 when less than 2
    void AddAllMaterials(std::int32_t amount);        // 500 when 0 or less
    void ResetAllGeneratorCooldowns();
    void FulfillFrontOrder();
    void InstaFulfillAllOrders();                     // the front order only
    void AddPotions(std::int32_t amount);             // 20 when 0 or less
    void EquipStarterMorble(const std::string& morbleId);  // DefaultMorbleId when empty
    void ApplyCheckpointLv5();
    void ApplyCheckpointLv15();
    void GrantStarterEquipmentAndDrinks();

    // Screen operations; each skips what is not on screen.
    void OpenHubMenu();
    void OpenMaterialsModal();
    void SwitchToTab(const std::string& tabName);
    void ToggleWorldBoard();
    void OpenMorbleInspector(const std::string& morbleId);
    void OpenSlotModal(const std::string& slotName);
    void CloseMorbleInspector();

    // One command; an unknown name is only warned about.
    void ExecuteCheat(std::string_view command);

protected:
    void awake() override;
    void update() override;

private:
    IDebugCheatService& EnsureService();
    void OnLoadedGame(const Blendora::Game::Messages::LoadedGameMessage& message);
    void RunStartCommands();

    // Own state (not saved):
    std::unique_ptr<IDebugCheatService> _cheatService;
    std::vector<std::string> _startCommands;
    Blendora::Core::Messages::Subscriptions _subscriptions;
    bool _listening = false;
};

}  // namespace Drevikon::DebugSystem
