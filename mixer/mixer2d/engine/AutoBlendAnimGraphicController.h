#pragma once
// The idle mix tracks of a figure drawn on a canvas, on the skeleton graphic of the same
// object: at start every part's start mix is queued on tracks 1 to 7; when track 0 starts an
// entry, and only when that changes whether it idles ("action/idle/normal"), the parts' idle
// mixes are queued (idling) or their tracks cleared at once (anything else).
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/widgets/SkeletonGraphic.h"
#include "mixer/mixer2d/engine/IAutoBlendAnimController.h"

namespace Halvane::MorbleMixer::Engine {

class AutoBlendAnimGraphicController final : public engine::Component, public IAutoBlendAnimController {
public:
    void Start() override;
    void HandleEvent(engine::skeleton2d::TrackEntry& trackEntry) override;

    engine::Handle<engine::ui::SkeletonGraphic> skeletonGraphic;
    bool isIdle = false;

protected:
    // Takes the skeleton graphic and listens to its track starts (until it is initialised again).
    void awake() override;
    void start() override { Start(); }
    void onDestroy() override;
};

}  // namespace Halvane::MorbleMixer::Engine
