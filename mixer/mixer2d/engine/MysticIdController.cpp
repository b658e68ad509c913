/*
 * Shows a mystic body's class badge and id by choosing slot attachments: Init stores the texts,
 * Update decides when they must be set again, and ShowId, which needs no controller, sets them.
 */
#include "mixer/mixer2d/engine/MysticIdController.h"

#include <cstdio>

namespace Halvane::MorbleMixer::Engine {

void MysticIdController::Init(const std::string& klass, const std::string& id) {
    bodyClass = klass;
    bodyId = id;
    isStarted = false;
}

void MysticIdController::Update() {
    if (bodyClass.empty() || bodyId.empty() || !skeletonAnimation) return;
    const bool flipped = skeletonAnimation->scaleX < 0;
    // isFlipped starts out false, so an unflipped figure would not count as changed; isStarted
    // forces its first sync.
    if (!isStarted || flipped != isFlipped) {
        isStarted = true;
        SyncId(flipped);
    }
}

void MysticIdController::SyncId(bool flipped) {
    isFlipped = flipped;
    if (auto* skeleton = skeletonAnimation ? skeletonAnimation->skeleton() : nullptr) ShowId(*skeleton, bodyClass, bodyId, flipped);
}

void MysticIdController::ShowId(engine::skeleton2d::Skeleton& skeleton, const std::string& bodyClass, const std::string& bodyId,
                                bool flipped) {
    if (skeleton.findSlot("body-class")) skeleton.setAttachment("body-class", "body-class-" + bodyClass);
    for (int i = 0; i < 6; ++i) {
        // For the id "123456", slot f shows 1 and slot a shows 6; flipped, slot a shows 1 and slot
        // f shows 6.
        const char letter = static_cast<char>(flipped ? 'a' + i : 'f' - i);
        const std::string slot = std::string("body-id-") + letter;
        // The first missing slot ends the run.
        if (!skeleton.findSlot(slot)) break;
        // The length is tested before the character is read, so a short id blanks the remaining
        // slots.
        const bool digit = static_cast<size_t>(i) < bodyId.size() && bodyId[static_cast<size_t>(i)] >= '0' &&
                           bodyId[static_cast<size_t>(i)] <= '9';
        if (!digit) {
            skeleton.setAttachment(slot, "");
            continue;
        }
        char number[8];
        // '7' becomes "07", as in "body-id-07-" plus the class.
        std::snprintf(number, sizeof number, "%02d", bodyId[static_cast<size_t>(i)] - '0');
        skeleton.setAttachment(slot, std::string("body-id-") + number + "-" + bodyClass + (flipped ? "-flipx" : ""));
    }
}

}  // namespace Halvane::MorbleMixer::Engine
