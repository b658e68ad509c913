/*
 * Reads the recipe pools from JSON text and finds a building's pool in them. Only text that is no
 * JSON object fails the whole read; below that level, unusable members are left out and the rest
 * is kept. Element ids are resolved through the caller's lookup while reading, so the finished
 * config holds element pointers and needs no lookup.
 */
#include "orders/model/CustomerOrderPoolConfig.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/text/AsciiCase.h"

namespace Drevikon::Orders {

namespace {

std::vector<Blendora::Core::Configs::Elements::ElementConfigPtr> kindsOf(const nlohmann::json& ids, const ElementLookup& lookup) {
    std::vector<Blendora::Core::Configs::Elements::ElementConfigPtr> out;
    if (!ids.is_array()) return out;
    for (const auto& id : ids) {
        if (!id.is_string()) continue;
        // Calling an empty lookup would throw, so it counts as knowing no id.
        auto kind = lookup ? lookup(id.get<std::string>()) : nullptr;
        if (kind)
            out.push_back(std::move(kind));
        else
            engine::Log::warning("[CustomerOrderPoolConfig] Unknown element id " + id.get<std::string>() + " dropped.");
    }
    return out;
}

}  // namespace

const BuildingRecipePool* CustomerOrderPoolConfig::GetPoolForBuilding(std::string_view buildingId) const {
    // The result points into BuildingPools and is valid only until that vector changes.
    for (const auto& pool : BuildingPools)
        if (engine::equalsIgnoringAsciiCase(pool.buildingId, buildingId)) return &pool;
    return nullptr;
}

std::optional<CustomerOrderPoolConfig> ReadCustomerOrderPoolConfig(std::string_view text, const ElementLookup& lookup) {
    // The last argument turns parse exceptions off; bad text comes back as a discarded value.
    const auto parsed = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        engine::Log::error("[CustomerOrderPoolConfig] The recipe pools are not a JSON object.");
        return std::nullopt;
    }
    CustomerOrderPoolConfig config;
    if (const auto it = parsed.find("AllowedOrderRecipes"); it != parsed.end())
        config.AllowedOrderRecipes = kindsOf(*it, lookup);
    if (const auto it = parsed.find("BuildingPools"); it != parsed.end() && it->is_array()) {
        for (const auto& entry : *it) {
            if (!entry.is_object()) continue;
            BuildingRecipePool pool;
            if (const auto id = entry.find("buildingId"); id != entry.end() && id->is_string()) pool.buildingId = *id;
            if (const auto recipes = entry.find("recipes"); recipes != entry.end()) pool.recipes = kindsOf(*recipes, lookup);
            // Kept even without a usable id or recipes, so a pool that is found can still be
            // empty.
            config.BuildingPools.push_back(std::move(pool));
        }
    }
    return config;
}

}  // namespace Drevikon::Orders
