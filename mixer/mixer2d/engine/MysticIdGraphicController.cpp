/*
 * Keeps the mystic id of a canvas figure in step with its mirroring, taking the sign from the
 * object's world scale and leaving the choice of attachments to MysticIdController::ShowId.
 */
#include "mixer/mixer2d/engine/MysticIdGraphicController.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "mixer/mixer2d/engine/MysticIdController.h"

namespace Halvane::MorbleMixer::Engine {

void MysticIdGraphicController::awake() { skeletonGraphic = engine::handleTo(gameObject().get<engine::ui::SkeletonGraphic>()); }

void MysticIdGraphicController::Init(const std::string& klass, const std::string& id) {
    bodyClass = klass;
    bodyId = id;
    isStarted = false;
}

void MysticIdGraphicController::Update() {
    if (bodyClass.empty() || bodyId.empty()) return;
    // World scale counts the parents too, so mirroring a parent also flips the digits.
    const bool flipped = transform().lossyScale().x < 0;
    if (!isStarted || flipped != isFlipped) {
        isStarted = true;
        SyncId(flipped);
    }
}

void MysticIdGraphicController::SyncId(bool flipped) {
    isFlipped = flipped;
    // With the graphic or its skeleton gone, only the flip state is recorded.
    auto* graphic = skeletonGraphic.lock();
    if (auto* skeleton = graphic ? graphic->skeleton() : nullptr) MysticIdController::ShowId(*skeleton, bodyClass, bodyId, flipped);
}

}  // namespace Halvane::MorbleMixer::Engine
