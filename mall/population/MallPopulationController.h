#pragma once
// Who walks the mall besides the characters placed by hand: the ambient characters get their
// category and phrase set, and the player's idle starter creatures (not on a shift) walk as
// wanderers, at most three, in roster order. A starter sent to work leaves the mall; one that
// comes back is spawned afresh. Refreshes every few seconds and on every shift change.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "core/utils/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Tasks.h"
#include "mall/bubbles/MallDialogueSetSO.h"
#include "roster/model/MorbleModel.h"

namespace Drevikon::Mall::Navigation {
class MallWandererAgent;
}

namespace Drevikon::Mall::Population {

struct StarterWorldPrefabEntry {
    std::string NameContains = "Tobbo";
    std::string WorldPrefab;  // template path
    std::shared_ptr<const Speech::MallDialogueSetSO> DialogueSet;
};

class MallPopulationController final : public engine::Component {
public:
    static MallPopulationController* Instance();

    void SetStarterPrefabs(std::vector<StarterWorldPrefabEntry> entries) { _starterPrefabs = std::move(entries); }
    void SetAmbientNpcs(std::vector<Navigation::MallWandererAgent*> npcs);
    void SetDefaultAmbientDialogue(std::shared_ptr<const Speech::MallDialogueSetSO> set) { _defaultAmbientDialogue = std::move(set); }
    void SetPopulationRoot(engine::GameObject* root);
    void SetRefreshInterval(float seconds) { _refreshIntervalSeconds = seconds; }

    int VisibleStarterCount() const { return static_cast<int>(_spawnedStarters.size()); }
    engine::GameObject* SpawnedStarter(const std::string& morbleId) const;
    void RefreshStarters();
    void ConfigureAmbientNpcs();
    const StarterWorldPrefabEntry* ResolvePrefabEntry(const Drevikon::Vozerud::Model::MorbleModel* creature) const;
    glm::vec3 GetSpawnPoint() const;

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    engine::Task<> refreshLoop();
    void subscribeToShifts();

    engine::Handle<engine::GameObject> _populationRoot;
    std::vector<StarterWorldPrefabEntry> _starterPrefabs;
    int _maxStarters = 3;
    std::vector<engine::Handle<Navigation::MallWandererAgent>> _ambientNpcs;
    std::shared_ptr<const Speech::MallDialogueSetSO> _defaultAmbientDialogue;
    float _refreshIntervalSeconds = 10.0f;
    bool _verboseLogs = false;
    std::map<std::string, engine::Handle<engine::GameObject>> _spawnedStarters;
    engine::TaskHandle _refreshRoutine;
    bool _isInstance = false;
    void* _subscribedTo = nullptr;
    Blendora::Core::Utils::EventToken _shiftToken = 0;
};

}  // namespace Drevikon::Mall::Population
