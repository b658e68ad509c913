/*
 * Tracks discovery as a count of kinds from the start of each chain, so 1 means only the first
 * kind is known. The table is filled either from a saved record or with starting values, and only
 * then can updates raise it, because an update ignores chains the table lacks. Questions about
 * drops are answered from the configs alone and don't touch the table.
 */
#include "board/services/evolutions/EvolutionsService.h"

#include <algorithm>

#include "board/saves/EvolutionsProgressData.h"
#include "engine/log/Log.h"
#include "engine/tasks/Tasks.h"

namespace Blendora::Game::Services {

using Core::Configs::Elements::ElementConfigPtr;

std::vector<ElementConfigPtr> EvolutionsService::GetEvolutionChain(
    const Core::Configs::Data::EvolutionDataPtr& evolutionData) {
    if (!evolutionData) return {};
    return evolutionData->Chain;
}

// any_of stops at the first matching drop, so a generator that lists the kind several times is
// added once for each place it has in the configs list. Kinds are matched by pointer, not by id.
std::vector<ElementConfigPtr> EvolutionsService::GetGeneratedBy(const ElementConfigPtr& config) {
    std::vector<ElementConfigPtr> generators;
    if (!config || !_configsService) return generators;
    for (const auto& candidate : _configsService->GetConfigs()) {
        const auto& items = candidate->GeneratorSettings.GenerateItems;
        if (std::any_of(items.begin(), items.end(), [&config](const auto& item) { return item.Element() == config; }))
            generators.push_back(candidate);
    }
    return generators;
}

std::vector<ElementConfigPtr> EvolutionsService::GetGenerates(const ElementConfigPtr& config) {
    std::vector<ElementConfigPtr> drops;
    if (!config) return drops;
    // Items whose element is null are left out, and a kind listed twice in the table appears
    // twice.
    for (const auto& item : config->GeneratorSettings.GenerateItems)
        if (auto element = item.Element()) drops.push_back(std::move(element));
    return drops;
}

void EvolutionsService::SetupEvolutionsProgress(const Core::Evolutions::IEvolutionsProgressData& data) {
    // Entries without an id are skipped. Set overwrites, so a recorded value replaces the current
    // one even when it is lower, and the last of two entries for one chain counts.
    for (const auto& entry : data.EvolutionsProgress())
        if (entry.EvolutionId) _model.Set(*entry.EvolutionId, entry.Progress);
    // A chain the level gained since the record was written starts as it would for a new
    // player; left out, merges could never raise it.
    if (const auto* chains = LevelChains())
        for (const auto& chain : *chains)
            if (chain && !_model.Find(chain->Id)) _model.Set(chain->Id, StartingProgress(*chain));
}

std::shared_ptr<Core::Evolutions::IEvolutionsProgressData> EvolutionsService::GetData() {
    auto data = std::make_shared<Evolutions::EvolutionsProgressData>();
    for (const auto& [id, progress] : _model.EvolutionsProgress())
        data->EvolutionsProgress().push_back(Core::Evolutions::EvolutionProgressData{id, progress});
    return data;
}

const std::vector<Core::Configs::Data::EvolutionDataPtr>* EvolutionsService::LevelChains() const {
    // The local level pointer is released on return, so the result relies on the configs service
    // still holding the level.
    auto level = _configsService ? _configsService->LevelConfig() : nullptr;
    return level && level->EvolutionsScheme ? level->EvolutionsScheme->Evolution() : nullptr;
}

std::int32_t EvolutionsService::StartingProgress(const Core::Configs::Data::EvolutionData& chain) {
    return chain.Discovered ? static_cast<std::int32_t>(chain.Chain.size()) : 1;
}

void EvolutionsService::CreateEvolutionsProgress() {
    if (const auto* chains = LevelChains()) {
        for (const auto& chain : *chains)
            if (chain) _model.Set(chain->Id, StartingProgress(*chain));
    } else {
        engine::Log::error("[EvolutionsService] No evolution scheme loaded; the evolution progress starts empty.");
    }
    // The save is started after the table is filled and isn't awaited here. Without a save service
    // the new table stays in memory only.
    if (_gameSaveService) engine::Tasks::run(_gameSaveService->Save(Core::Saves::GameSaveType::EvolutionsProgress));
}

void EvolutionsService::UpdateProgress(const ElementConfigPtr& elementId) {
    if (!elementId || !_configsService) return;
    auto chain = _configsService->GetEvolutionByElement(elementId.get());
    // A discovered chain already starts at its full length, so there is nothing to raise.
    if (!chain || chain->Discovered) return;
    auto stored = _model.Find(chain->Id);
    if (!stored) return;
    auto it = std::find(chain->Chain.begin(), chain->Chain.end(), elementId);
    if (it == chain->Chain.end()) return;
    // Turns the index into a count: the kind at index 2 gives 3, which raises a stored 2 to 3 but
    // leaves a stored 4 alone.
    const auto reached = static_cast<std::int32_t>(it - chain->Chain.begin()) + 1;
    if (*stored < reached) _model.Set(chain->Id, reached);
}

std::int32_t EvolutionsService::GetEvolutionProgress(std::string_view id) { return _model.Find(id).value_or(0); }

}  // namespace Blendora::Game::Services
