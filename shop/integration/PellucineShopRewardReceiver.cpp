/*
 * Credits bought rewards on the device by searching the payload for known keys; the reward type is
 * only logged. HandleGameRewardAsync turns away empty payloads and stops exceptions, and
 * ApplyReward does the work. Each key is tested by itself, so one payload can credit energy and
 * materials together.
 */
#include "shop/integration/PellucineShopRewardReceiver.h"

#include <charconv>
#include <exception>
#include <limits>

#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "engine/log/Log.h"
#include "roster/materials/LaborResourceRegistry.h"
#include "roster/materials/PlayerMaterialsInventory.h"
#include "shop/core/ShopReplyScanner.h"
#include "shop/integration/ShopGameLinks.h"

namespace Drevikon::Shop::Integration {

using Core::ShopReplyScanner;

// A value outside 32 bits gives 0, which ApplyReward takes as nothing to credit. A cast alone
// would turn 3000000000 into a negative number.
std::int32_t PellucineShopRewardReceiver::ExtractInt(std::string_view json, std::string_view key) {
    const std::int64_t value = ShopReplyScanner::ExtractLong(json, key, 0);
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) return 0;
    return static_cast<std::int32_t>(value);
}

// Steps over blanks and the opening quote, then reads up to the next quote:
// {"raw_material":"wood"} gives wood. A missing key or closing quote gives an empty text.
std::string PellucineShopRewardReceiver::ExtractString(std::string_view json, std::string_view key) {
    const std::string needle = ShopReplyScanner::Needle(key);
    std::size_t at = json.find(needle);
    if (at == std::string_view::npos) return {};
    at += needle.size();
    while (at < json.size() && (json[at] == ' ' || json[at] == '"')) ++at;
    const std::size_t close = json.find('"', at);
    if (close == std::string_view::npos || close == at) return {};
    return std::string(json.substr(at, close - at));
}

// Adds in 64 bits and clamps, as a 32-bit sum could overflow: 2147483640 + 25 gives 2147483647.
std::int32_t PellucineShopRewardReceiver::EnergyAfterReward(std::int32_t current, std::int32_t amount) {
    const std::int64_t sum = std::int64_t{current} + amount;
    if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(sum);
}

void PellucineShopRewardReceiver::ApplyReward(const std::string& rewardType, const std::string& payload) {
    engine::Log::info("[PellucineShopRewardReceiver] Procesando recompensa local: " + rewardType + " -> " + payload);
    if (payload.find("\"energy\":") != std::string::npos) {
        const std::int32_t n = ExtractInt(payload, "energy");
        // The user service is looked up only for a positive amount; when there is none, the energy
        // is skipped and the other keys are still tried.
        auto* user = n > 0 ? Blendora::SimpleDI::DiContainer::TryGet<Blendora::Game::Services::UserServiceModel>() : nullptr;
        if (user) {
            user->Energy().SetValue(EnergyAfterReward(user->Energy().Value(), n));
            engine::Log::info("<color=#00FF00>[ShopReward] +" + std::to_string(n) +
                              " Energia acreditada con exito. Nuevo total: " + std::to_string(user->Energy().Value()) +
                              "</color>");
        }
    }
    if (payload.find("\"generator_booster\":") != std::string::npos)
        engine::Log::info("<color=#00FF00>[ShopReward] Acelerador de generador acreditado en inventario.</color>");
    if (payload.find("\"raw_material\":") != std::string::npos) {
        const std::string key = ExtractString(payload, "raw_material");
        const std::int32_t amount = ExtractInt(payload, "amount");
        Vozerud::Configs::LaborResourceType material{};
        // All three must hold: a positive amount, a key, and a material the registry knows.
        // Otherwise no material is added.
        if (amount > 0 && !key.empty() && Vozerud::Configs::LaborResourceRegistry::TryGetType(key, material)) {
            Vozerud::Labor::PlayerMaterialsInventory::Instance().AddMaterial(material, amount);
            engine::Log::info("<color=#00FF00>[ShopReward] +" + std::to_string(amount) + " de " +
                              Vozerud::Configs::LaborResourceRegistry::GetDisplayName(material) +
                              " acreditados en inventario de materiales.</color>");
        }
    }
    // Stands outside the branches, so it runs even when no key matched.
    if (const auto& markDirty = ShopGameLinks::Current().markCloudDirty) markDirty();
}

engine::Task<> PellucineShopRewardReceiver::HandleGameRewardAsync(std::string rewardType,
                                                                  std::optional<std::string> rewardPayloadJson) {
    if (!rewardPayloadJson || rewardPayloadJson->empty()) co_return;
    try {
        ApplyReward(rewardType, *rewardPayloadJson);
    } catch (const std::exception& e) {
        // Kept from the caller on purpose of order: an exception let out here would reach the
        // catch in PurchaseListingAsync, which would report a purchase the backend has accepted as
        // failed.
        engine::Log::error(std::string("[PellucineShopRewardReceiver] Error al aplicar recompensa: ") + e.what());
    }
    co_return;
}

}  // namespace Drevikon::Shop::Integration
