#pragma once
// The developer cheats: currencies, energy, levels, materials, potions, drinks and tools, a
// full recharge of every generator, the front customer order fulfilled, a Morble dressed in
// a test set, and the two showcase checkpoints that jump the whole game to player level 5 or
// 15. Each cheat changes the live game through the services and messages the game uses
// itself and writes one log line.
//
// A plain object made by the command bridge. It acts only in the developer sandbox session:
// a cheat asked for in an online session is refused (logged) and changes nothing, so no
// cheated balance can reach a synchronisation with the backend. It keeps no references:
// the board's services are looked up in the container at each call, as they come and go
// with the board scene. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/tasks/Task.h"
#include "shell/cheats/IDebugCheatService.h"

namespace Blendora::Core::Messages {
class IMessageBus;
}
namespace Blendora::Game::Field {
class FieldLogicModel;
}
namespace Blendora::Game::Services {
class UserServiceModel;
}

namespace Drevikon::DebugSystem {

class DebugCheatService final : public IDebugCheatService {
public:
    // One prepared showcase state.
    struct Checkpoint {
        const char* levelAsset;
        std::int32_t playerLevel;
        std::int32_t goldAtLeast;
        std::int32_t vTarnelAtLeast;
        const char* curtainTitle;
        const char* curtainSubtitle;
        const char* closingLog;
    };
    static const Checkpoint Level5;
    static const Checkpoint Level15;

    // Whether the cheats may act now: only in the developer sandbox session.
    static bool CheatsAllowed();

    void AddGold(std::int32_t amount) override;
    void AddVTarnel(std::int32_t amount) override;
    // Energy to the amount and the restore timer stopped; the board's energy service then
    // adds its restored point, up to the cap.
    void SetEnergy(std::int32_t amount) override;
    void AddPlayerLevel(std::int32_t amount) override;
    void AddAllMaterials(std::int32_t amount) override;
    void ResetAllGeneratorCooldowns() override;
    void FulfillFrontOrder() override;
    // The front order only, as FulfillFrontOrder.
    void InstaFulfillAllOrders() override;
    void AddPotions(std::int32_t amount) override;
    void EquipStarterMorble(const std::string& morbleId) override;
    // Started without waiting: under the scene's transition curtain when there is one.
    void ApplyCheckpointLevel5() override;
    void ApplyCheckpointLevel15() override;
    void GrantStarterEquipmentAndDrinks() override;

    // The text a tool key is matched against chain names with: a leading run of digits and
    // its "_" removed, every other "_" a blank, lower case ("02_hook_to_rod" -> "hook to rod").
    static std::string CleanToolKey(std::string_view key);

private:
    static engine::Task<> ExecuteCheckpointAsync(const Checkpoint* checkpoint);
    static engine::Task<> ApplyUnderCurtain(const Checkpoint* checkpoint);
    static void DoApplyCheckpoint(const Checkpoint& checkpoint);
    // The player's profile and the whole board replaced by the level asset's; cells inside the
    // showcase square (or all, from level 15) open, the others locked at their price.
    static void ApplyBoardSnapshot(std::string_view levelAsset, std::int32_t playerLevel, std::int32_t gold,
                                   std::int32_t vTarnel);

    // The container's, when it has them now (none otherwise).
    static Blendora::Game::Services::UserServiceModel* UserModel();
    static Blendora::Game::Field::FieldLogicModel* FieldModel();
    static Blendora::Core::Messages::IMessageBus* MessageBus();
};

}  // namespace Drevikon::DebugSystem
