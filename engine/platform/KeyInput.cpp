/*
 * Remembers, per key, the frame its latest press counts for and compares that with the current
 * frame when polled, so nothing needs clearing as frames pass.
 */
#include "engine/platform/KeyInput.h"

#include <cstdint>
#include <map>

#include "engine/globals/GlobalResets.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

// The frame each key's last press counts for.
std::map<KeyCode, int64_t>& presses() {
    static std::map<KeyCode, int64_t> p;
    return p;
}

}  // namespace

void KeyInput::notifyKeyDown(KeyCode key, bool repeat) {
    if (repeat || key == KeyCode::Unknown) return;
    // A press during frame 10 is stored as 11: getKeyDown is false in 10 and true in 11.
    presses()[key] = Time::frameCount() + 1;
}

bool KeyInput::getKeyDown(KeyCode key) {
    auto it = presses().find(key);
    return it != presses().end() && it->second == Time::frameCount();
}

void KeyInput::reset() { presses().clear(); }

}  // namespace engine

namespace {
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Interface, "engine::KeyInput", &engine::KeyInput::reset);
}  // namespace
