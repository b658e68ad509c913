/*
 * Swaps the model on a plot when its level changes. UpgradeToLevel looks up the template and
 * passes it to UpgradeVisual, which removes the old model, creates the new one under the mount
 * point, and records it through AttachBuilding. The root handle and the view handle are kept
 * separately, because a model may have no view.
 */
#include "mall/plots/MallBuildingPlot.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace Drevikon::Mall {

// Only records the values; no model is created or removed here.
void MallBuildingPlot::SetupPlot(std::string buildingId, int buildingIndex, int level) {
    _buildingId = std::move(buildingId);
    _buildingIndex = buildingIndex;
    _currentLevel = level;
}

void MallBuildingPlot::SetLevelPrefabs(std::vector<std::string> prefabs) { _levelPrefabs = std::move(prefabs); }

void MallBuildingPlot::SetMountPoint(engine::GameObject* mountPoint) {
    _mountPoint = mountPoint ? mountPoint->handle() : engine::Handle<engine::GameObject>{};
}

// Falls back to the plot's own object when no mount point is set or it no longer exists.
engine::GameObject& MallBuildingPlot::MountPoint() const {
    auto* mount = _mountPoint.lock();
    return mount ? *mount : gameObject();
}

std::string MallBuildingPlot::GetPrefabForLevel(int level) const {
    if (level <= 0 || static_cast<size_t>(level) > _levelPrefabs.size()) return {};
    return _levelPrefabs[static_cast<size_t>(level - 1)];
}

void MallBuildingPlot::UpgradeToLevel(int newLevel) { UpgradeVisual(GetPrefabForLevel(newLevel), newLevel); }

void MallBuildingPlot::removeShownModel() {
    if (auto* root = _currentModelRoot.lock()) root->destroy();
    // The view may sit on a different object than the tracked root, so both are destroyed.
    if (auto* view = _currentBuildingInstance.lock()) view->gameObject().destroy();
    _currentModelRoot = {};
    _currentBuildingInstance = {};
}

void MallBuildingPlot::UpgradeVisual(const std::string& newPrefabVariant, int newLevel) {
    removeShownModel();
    if (newLevel <= 0 || newPrefabVariant.empty() || !engine::Templates::has(newPrefabVariant)) {
        // The level is recorded even when there is nothing to show, and the plot stays empty
        // because the old model is already gone.
        _currentLevel = newLevel;
        return;
    }
    auto* instance = engine::Templates::instantiate(newPrefabVariant, &MountPoint());
    if (!instance) {
        _currentLevel = newLevel;
        return;
    }
    instance->transform().setLocalPosition({0.0f, 0.0f, 0.0f});
    instance->transform().setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Set before AttachBuilding, which keeps a live root; a template without a view thus stays
    // tracked.
    _currentModelRoot = instance->handle();
    auto* view = instance->get<MallBuildingView>();
    AttachBuilding(view, newLevel);
    if (view) view->PlayBounceEffect();
}

void MallBuildingPlot::AttachBuilding(MallBuildingView* buildingView, int level) {
    _currentBuildingInstance = buildingView ? buildingView->handleAs<MallBuildingView>() : engine::Handle<MallBuildingView>{};
    _currentLevel = level;
    // A null view still updates the level and clears the old view handle.
    if (!buildingView) return;
    auto& object = buildingView->gameObject();
    if (object.parent() != &MountPoint()) object.setParent(&MountPoint(), false);
    object.transform().setLocalPosition({0.0f, 0.0f, 0.0f});
    object.transform().setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Reached without a live root when an existing view is adopted, whose object then becomes the
    // root.
    if (!_currentModelRoot.lock()) _currentModelRoot = object.handle();
}

void MallBuildingPlot::awake() {
    // A plot saved at level 0 in the scene shows nothing.
    if (_currentLevel == 0 && (_currentModelRoot.lock() || _currentBuildingInstance.lock())) removeShownModel();
}

}  // namespace Drevikon::Mall
