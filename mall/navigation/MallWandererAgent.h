#pragma once
// A walking character of the mall. It loops while enabled: wait, pick a goal (customers now
// and then a shop's entrance, everyone else a point nearby), walk there, stop, turn to the
// shop and speak there or rest and maybe speak, and rest again. A walk that cannot finish ends
// after 25 s, after 2.5 s without progress, or at once when no path is found. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Tasks.h"
#include "mall/bubbles/MallCharacterCategory.h"
#include "mall/bubbles/MallDialogueSetSO.h"
#include "mall/navigation/MallShopDestination.h"

namespace engine {
class PathFollower;
class AvoidanceAgent;
}
namespace Blendora::Core::Services {
class ILocalizationService;
}
namespace Drevikon::Mall::Speech {
class MallSpeechBubbleController;
}

namespace Drevikon::Mall::Navigation {

class MallWandererAgent final : public engine::Component {
public:
    static constexpr float BubbleSeconds = 3.5f;
    static constexpr float WalkTimeout = 25.0f;
    static constexpr float StuckSeconds = 2.5f;

    WandererState CurrentState() const { return _currentState; }
    Speech::MallCharacterCategory Category() const { return _category; }
    const Speech::MallDialogueSetSO* DialogueSet() const { return _dialogueSet.get(); }
    int WalksFinished() const { return _walksFinished; }
    int ShopVisits() const { return _shopVisits; }

    void ConfigureIdentity(Speech::MallCharacterCategory category, std::shared_ptr<const Speech::MallDialogueSetSO> dialogueSet);
    void AssignCustomerOrder(std::string orderIcon, std::string orderLocalizationKey);
    void SetupSpeechBubble(Speech::MallSpeechBubbleController* bubble);
    void SetWaitTimes(float minSeconds, float maxSeconds);
    void ShowCategoryBubble(const MallShopDestination* shop);
    std::string Localize(const std::string& key);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    engine::Task<> wanderLoop();
    engine::Task<> rotateTowards(glm::vec3 direction, float duration);

    engine::Handle<engine::PathFollower> _pathFollower;
    engine::Handle<engine::AvoidanceAgent> _avoidanceAgent;
    engine::Handle<Speech::MallSpeechBubbleController> _speechBubble;
    Speech::MallCharacterCategory _category = Speech::MallCharacterCategory::AmbientNpc;
    std::shared_ptr<const Speech::MallDialogueSetSO> _dialogueSet;
    float _minWaitTime = 3.5f;
    float _maxWaitTime = 7.0f;
    WandererState _currentState = WandererState::Idle;
    std::optional<MallShopDestination> _currentShopTarget;
    engine::TaskHandle _behaviorRoutine;
    std::string _customerOrderIcon;
    std::string _customerOrderKey;
    int _walksFinished = 0;
    int _shopVisits = 0;
};

// Turns a walker to look along a direction on the ground over `duration` seconds.
engine::Task<> TurnTowards(engine::Handle<engine::GameObject> walker, glm::vec3 direction, float duration);

}  // namespace Drevikon::Mall::Navigation
