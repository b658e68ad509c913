#pragma once
// Per chain, how far the player has discovered it, and the element-info window's questions
// about chains: which kinds a generator drops and which generators drop a kind.
// Discovery only rises: when a merge produces a kind, and at every start-up for every kind
// on the board. The table is one of the five saved board records.
//
// Called on the start-up worker thread while the start-up runs, afterwards on the main loop.
#include "board/services/evolutions/EvolutionsServiceModel.h"
#include "core/di/DiContainer.h"
#include "core/di/Inject.h"
#include "core/services/IConfigsService.h"
#include "core/services/IEvolutionsService.h"
#include "core/services/IGameSaveService.h"

namespace Blendora::Game::Services {

class EvolutionsService final : public Core::Services::IEvolutionsService {
public:
    using Interfaces = SimpleDI::InterfaceList<Core::Services::IEvolutionsService>;
    static constexpr auto Inject() {
        return SimpleDI::injectList(&EvolutionsService::_configsService, &EvolutionsService::_gameSaveService);
    }

    std::vector<Core::Configs::Elements::ElementConfigPtr> GetEvolutionChain(
        const Core::Configs::Data::EvolutionDataPtr& evolutionData) override;
    // Every kind, in configs order, whose drop table lists config (itself included).
    std::vector<Core::Configs::Elements::ElementConfigPtr> GetGeneratedBy(
        const Core::Configs::Elements::ElementConfigPtr& config) override;
    // The kinds of config's drop table, in table order.
    std::vector<Core::Configs::Elements::ElementConfigPtr> GetGenerates(
        const Core::Configs::Elements::ElementConfigPtr& config) override;
    // Takes the record's entries; chains not in the record keep their progress, and a chain of
    // the level that neither holds starts as it would for a new player.
    void SetupEvolutionsProgress(const Core::Evolutions::IEvolutionsProgressData& data) override;
    std::shared_ptr<Core::Evolutions::IEvolutionsProgressData> GetData() override;
    // A new player's table (a discovered chain whole, any other at its first kind), then a save.
    void CreateEvolutionsProgress() override;
    // Raises the kind's chain to include it; never adds a chain and never lowers progress.
    void UpdateProgress(const Core::Configs::Elements::ElementConfigPtr& elementId) override;
    // 0 for a chain the table does not hold.
    std::int32_t GetEvolutionProgress(std::string_view id) override;

private:
    // The chains of the level's scheme; none without a scheme.
    const std::vector<Core::Configs::Data::EvolutionDataPtr>* LevelChains() const;
    // A discovered chain whole, any other at its first kind.
    static std::int32_t StartingProgress(const Core::Configs::Data::EvolutionData& chain);

    // From the container:
    Core::Services::IConfigsService* _configsService = nullptr;
    Core::Services::IGameSaveService* _gameSaveService = nullptr;
    // Own state, saved as EvolutionsProgressData:
    EvolutionsServiceModel _model;
};

}  // namespace Blendora::Game::Services
