#pragma once
// The mystic id display of a figure drawn on a canvas: on the skeleton graphic of the same
// object, the class badge and up to six id digits, shown on the first frame after Init and
// again whenever the object's world x scale changes sign (mirrored digits from the other end).
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/widgets/SkeletonGraphic.h"
#include "mixer/mixer2d/engine/IMysticIdController.h"

namespace Halvane::MorbleMixer::Engine {

class MysticIdGraphicController final : public engine::Component, public IMysticIdController {
public:
    void Init(const std::string& bodyClass, const std::string& bodyId) override;
    void Update() override;
    void SyncId(bool flipped) override;

    engine::Handle<engine::ui::SkeletonGraphic> skeletonGraphic;
    std::string bodyId;
    std::string bodyClass;
    bool isStarted = false;
    bool isFlipped = false;

protected:
    void awake() override;
    // After the skeleton graphic's own step when added after it.
    void update() override { Update(); }
};

}  // namespace Halvane::MorbleMixer::Engine
