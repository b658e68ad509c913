#pragma once
// The mall's ten buildings and their levels (0 = not built, 10 = the top). Checks and buys
// upgrades paid in gold, vTARNEL and three labour materials, delivers each level's generator
// to the board's reward stock, shows the level's model on the building's plot, and answers the
// board whether two generators may merge: a generator that a building level gives needs that
// level.
//
// Levels live only in the cloud snapshot (read with GetBuildingLevel, written back with
// SetBuildingLevel); until it is applied every building is at its default (1 for the
// restaurant, 0 for the others).
//
// Board services are looked up in the container when needed, so the service may wake before
// or after the board's root. It binds itself as the board's merge validator and as the
// building levels the orders ask for while it lives, and takes the bindings away when it goes.
// Main thread only.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/processors/IGeneratorMergeValidator.h"
#include "core/services/IBuildingLevelsService.h"
#include "core/utils/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Tasks.h"
#include "mall/config/MallTycoonUnlocksConfig.h"
#include "mall/plots/MallBuildingPlot.h"

namespace Blendora::Game::Services {
class UserServiceModel;
}

namespace Drevikon::Mall {

class MallBuildingService final : public engine::Component,
                                  public Blendora::Game::Services::IGeneratorMergeValidator,
                                  public Blendora::Core::Services::IBuildingLevelsService {
public:
    static constexpr int MaxLevel = 10;
    static constexpr const char* RestaurantId = "Building_01_Restaurant";
    static constexpr const char* LevelPrefsPrefix = "Mall_Level_";

    // The live service, or null.
    static MallBuildingService* Instance();

    static int DefaultLevel(std::string_view buildingId);
    // The first "Lv", "Level" or "Nivel" (any case), blanks or '_', an optional 0 and digits:
    // those digits; 0 without a match or when they do not fit 32 bits.
    static int ExtractLevelFromName(std::string_view name);

    int GetBuildingLevel(std::string_view buildingId) const override;
    const Configs::Progression::TycoonBuildingData* GetBuildingData(std::string_view buildingId) const;
    const Configs::Progression::TycoonBuildingUpgradeData* GetNextUpgrade(std::string_view buildingId) const;
    bool CanUpgradeBuilding(std::string_view buildingId, std::string& failureReason) const;
    bool TryUpgradeBuilding(const std::string& buildingId);
    // Restores a saved level, held to 0..10; no cost, no reward, no save.
    void SetBuildingLevel(const std::string& buildingId, int level);
    void ResetToDefaults();
    // Developer cheat: any level 0..10 without cost; the level's generator when asked.
    void ForceSetBuildingLevel(const std::string& buildingId, int newLevel, bool deliverGenerator);

    bool CanMergeGenerator(const Blendora::Core::Configs::Elements::ElementConfigPtr& currentConfig,
                           const Blendora::Core::Configs::Elements::ElementConfigPtr& nextConfig,
                           std::string& failureReason) override;

    void SetPlots(std::vector<MallBuildingPlot*> plots);
    // A table given here is used at once; without one the shipped table is read once the
    // board's configs have loaded (it names generators by element id).
    void SetUnlocksConfig(std::shared_ptr<const Configs::Progression::MallTycoonUnlocksConfig> config);
    const Configs::Progression::MallTycoonUnlocksConfig* UnlocksConfig() const { return _unlocksConfig.get(); }
    // The levels set so far, by building id (also before the table is loaded).
    const std::map<std::string, int, std::less<>>& BuildingLevels() const { return _buildingLevels; }
    std::vector<MallBuildingPlot*> Plots() const;
    bool IsInitialized() const { return _isInitialized; }

    // (building id, new level): bought or set by a cheat.
    Blendora::Core::Utils::Event<std::string, int> OnBuildingUpgraded;
    // Any level changed.
    Blendora::Core::Utils::Event<> OnMallStateChanged;

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    void resolveServices();
    // Every table building to its default level; with keepSet, a level already set (a snapshot
    // applied before the table loaded) stays.
    void loadDefaultLevels(bool keepSet);
    void showLevelOnPlot(const std::string& buildingId, int level);
    MallBuildingPlot* plotFor(std::string_view buildingId) const;
    void deliverGenerator(const Blendora::Core::Configs::Elements::ElementConfigPtr& generator, bool log);
    bool spendMaterials(const Configs::Progression::TycoonBuildingUpgradeData& entry);
    Blendora::Game::Services::UserServiceModel* userModel() const;
    engine::Task<> loadShippedTableWhenConfigsLoad();

    // Set in the scene:
    std::shared_ptr<const Configs::Progression::MallTycoonUnlocksConfig> _unlocksConfig;
    std::vector<engine::Handle<MallBuildingPlot>> _plots;
    // Not saved here (the cloud snapshot carries the levels):
    std::map<std::string, int, std::less<>> _buildingLevels;
    bool _isInitialized = false;
    bool _registeredAsValidator = false;
    bool _registeredAsLevels = false;
    engine::TaskHandle _tableLoad;
};

}  // namespace Drevikon::Mall
