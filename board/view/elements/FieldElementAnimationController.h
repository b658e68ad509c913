#pragma once
// Drives the element's animator between its "Idle" and "Hint" states: Hint fires the Hint
// trigger (the merge-hint pulse), Idle plays Idle at once. When the component is disabled
// (its object hidden) the listener hears that the animation went back to rest.
#include <map>

#include "core/animations/AnimationControllerBase.h"
#include "core/services/FieldElementState.h"
#include "engine/scene/Handle.h"

namespace engine {
class Animator;
}

namespace Blendora::Game::Field::Elements::Animations {

class FieldElementAnimationController final : public Core::Animations::AnimationControllerBase {
public:
    using AnimationControllerBase::SetState;

    // The animator graph's name hash of the state; 0 when the table has none.
    static int GetFieldElementState(Core::FieldElements::FieldElementState state);
    static const std::map<Core::FieldElements::FieldElementState, int>& StatesHash();

    void Initialize(Core::Animations::IAnimationListener* listener) override;
    // A FieldElementState value; any other value changes nothing.
    void SetState(const Core::Animations::AnimationStateValue& value) override;

protected:
    void awake() override;
    void onDisable() override;

private:
    Core::Animations::IAnimationListener* _listener = nullptr;
    engine::Handle<engine::Animator> _animator;
};

}  // namespace Blendora::Game::Field::Elements::Animations
