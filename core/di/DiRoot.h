#pragma once
// Base of a scene's composition root. When its component wakes it makes sure the main-thread
// dispatcher exists, lets the subclass register its bindings (OnInstall), sets every binding
// up (PostInstall) and starts the scene's work (Run). Every frame it ticks the container.
//
// When the root is destroyed it clears the container: the services it registered die with
// it, and so does their per-frame membership, so nothing is left calling into freed objects.
// Subclasses that override awake, update or onDestroy call the base version.
#include "engine/scene/Component.h"

namespace Blendora::SimpleDI {

class DiRoot : public engine::Component {
public:
    // OnInstall, then PostInstall.
    void Install();

protected:
    DiRoot() = default;

    virtual void OnInstall() = 0;
    virtual void Run() {}
    void PostInstall();

    void awake() override;
    void update() override;
    void onDestroy() override;
};

}  // namespace Blendora::SimpleDI
