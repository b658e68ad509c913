#pragma once
// The developer cheats as the command bridge calls them. Amounts are 32-bit; nothing answers.
// Built only with the developer tools, and every cheat acts only in the developer sandbox.
#include <cstdint>
#include <string>

namespace Drevikon::DebugSystem {

class IDebugCheatService {
public:
    virtual ~IDebugCheatService() = default;

    virtual void AddGold(std::int32_t amount) = 0;
    virtual void AddVTarnel(std::int32_t amount) = 0;
    virtual void SetEnergy(std::int32_t amount) = 0;
    virtual void AddPlayerLevel(std::int32_t amount) = 0;
    virtual void AddAllMaterials(std::int32_t amount) = 0;
    virtual void ResetAllGeneratorCooldowns() = 0;
    virtual void FulfillFrontOrder() = 0;
    virtual void InstaFulfillAllOrders() = 0;
    virtual void AddPotions(std::int32_t amount) = 0;
    virtual void EquipStarterMorble(const std::string& morbleId) = 0;
    virtual void ApplyCheckpointLevel5() = 0;
    virtual void ApplyCheckpointLevel15() = 0;
    virtual void GrantStarterEquipmentAndDrinks() = 0;
};

}  // namespace Drevikon::DebugSystem
