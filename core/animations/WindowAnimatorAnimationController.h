#pragma once
// Puts a window's transitions on the animator beside it: opening sets the open trigger,
// closing the close trigger; the graph's "Open" and "Close" states report their ends through
// AnimatorStateMachineBehaviour, which calls OnOpenEnd / OnCloseEnd here.
//
// The trigger names are set when the component is made (the window template's data). The
// listener is held weakly when it is a scene component (the window view is), so a listener
// destroyed first is never called. Without an animator the transitions end at once, after
// an error line, so the window never waits for an animation that cannot play.
#include <memory>
#include <string>

#include "core/animations/IWindowAnimationController.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace Blendora::Core::Animations {

class WindowAnimatorAnimationController final : public engine::Component, public IWindowAnimationController {
public:
    explicit WindowAnimatorAnimationController(std::string openTrigger = "Open", std::string closeTrigger = "Close");

    void Initialize(IWindowAnimationListener* listener) override;
    void OpenWindow() override;
    void CloseWindow() override;
    void OnOpenEnd() override;
    void OnCloseEnd() override;

    const std::string& OpenTrigger() const { return _openTrigger; }
    const std::string& CloseTrigger() const { return _closeTrigger; }

protected:
    void awake() override;

private:
    engine::Animator* animator();
    IWindowAnimationListener* listener() const;

    // Template data:
    std::string _openTrigger;
    std::string _closeTrigger;
    // Derived when made:
    int _openHash = 0;
    int _closeHash = 0;
    engine::Handle<engine::Animator> _animator;
    IWindowAnimationListener* _listener = nullptr;
    std::weak_ptr<void> _listenerLife;
    bool _listenerIsComponent = false;
};

}  // namespace Blendora::Core::Animations
