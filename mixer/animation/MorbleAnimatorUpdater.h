#pragma once
// Sits on a character's root and runs its animation player once a frame.
#include <functional>

#include "engine/scene/Component.h"

namespace Halvane::MorbleMixer3D::Internal {

class MorbleAnimatorUpdater final : public engine::Component {
public:
    std::function<void()> OnUpdate;

protected:
    void update() override {
        if (OnUpdate) OnUpdate();
    }
    void onDestroy() override { OnUpdate = nullptr; }
};

}  // namespace Halvane::MorbleMixer3D::Internal
