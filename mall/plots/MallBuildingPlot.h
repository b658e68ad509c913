#pragma once
// A building's lot in the mall: a fixed 6 x 6 footprint that shows the model of the
// building's current level, or nothing at level 0. The building service asks it for a
// level's template and has it show that level.
//
// The shown model is tracked by its instance root, not only by its view: a level template
// without a MallBuildingView is still removed when the next level is shown.
#include <array>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "mall/plots/MallBuildingView.h"

namespace Drevikon::Mall {

class MallBuildingPlot : public engine::Component {
public:
    static constexpr float PLOT_WIDTH = 6.0f;
    static constexpr float PLOT_DEPTH = 6.0f;
    static constexpr int LevelSlots = 10;

    void SetupPlot(std::string buildingId, int buildingIndex, int level);
    // Template resource paths; slot L - 1 holds level L (an empty text is an empty slot).
    void SetLevelPrefabs(std::vector<std::string> prefabs);
    void SetMountPoint(engine::GameObject* mountPoint);

    // Empty for a level of 0 or less or past the array; else slot level - 1 (maybe empty).
    std::string GetPrefabForLevel(int level) const;
    void UpgradeToLevel(int newLevel);
    void UpgradeVisual(const std::string& newPrefabVariant, int newLevel);
    // Adopts an existing view as the shown model.
    void AttachBuilding(MallBuildingView* buildingView, int level);

    const std::string& BuildingId() const { return _buildingId; }
    int BuildingIndex() const { return _buildingIndex; }
    int CurrentLevel() const { return _currentLevel; }
    MallBuildingView* CurrentBuilding() const { return _currentBuildingInstance.lock(); }
    // The shown model's root object, with or without a view.
    engine::GameObject* CurrentModel() const { return _currentModelRoot.lock(); }
    engine::GameObject& MountPoint() const;

protected:
    void awake() override;

private:
    void removeShownModel();

    // Set in the scene:
    std::string _buildingId;
    int _buildingIndex = 1;
    int _currentLevel = 1;
    std::vector<std::string> _levelPrefabs = std::vector<std::string>(LevelSlots);
    engine::Handle<engine::GameObject> _mountPoint;
    // Not saved (the building service owns the levels):
    engine::Handle<MallBuildingView> _currentBuildingInstance;
    engine::Handle<engine::GameObject> _currentModelRoot;
};

}  // namespace Drevikon::Mall
