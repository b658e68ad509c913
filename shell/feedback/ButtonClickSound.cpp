/*
 * Two process-wide bind points, one for the button click and one for the tab switch, sit behind
 * the static calls of ButtonClickSound and TabSwitchSound. A bound function is kept until the next
 * Bind or Unbind, and Play runs it or does nothing when none is bound. Both Unbind functions are
 * registered as resets of the Services stage, which drops what was bound.
 */
#include "shell/feedback/ButtonClickSound.h"

#include <utility>

#include "engine/globals/GlobalResets.h"

namespace Drevikon::UI {

void BoundSound::Bind(std::function<void()> play) { _play = std::move(play); }
void BoundSound::Unbind() { _play = nullptr; }
bool BoundSound::IsBound() const { return static_cast<bool>(_play); }

void BoundSound::Play() const {
    // A copy, so a sound that unbinds itself while playing stays alive for the call.
    if (auto play = _play) play();
}

namespace {

// Built on the first call, so a bind during another file's static initialization already finds it
// constructed.
BoundSound& click() {
    static BoundSound sound;
    return sound;
}

BoundSound& tabSwitch() {
    static BoundSound sound;
    return sound;
}

}  // namespace

void ButtonClickSound::Bind(std::function<void()> play) { click().Bind(std::move(play)); }
void ButtonClickSound::Unbind() { click().Unbind(); }
bool ButtonClickSound::IsBound() { return click().IsBound(); }
void ButtonClickSound::Play() { click().Play(); }

void TabSwitchSound::Bind(std::function<void()> play) { tabSwitch().Bind(std::move(play)); }
void TabSwitchSound::Unbind() { tabSwitch().Unbind(); }
bool TabSwitchSound::IsBound() { return tabSwitch().IsBound(); }
void TabSwitchSound::Play() { tabSwitch().Play(); }

}  // namespace Drevikon::UI

namespace {
[[maybe_unused]] const bool kResetRegistered1 =
    engine::GlobalResets::add(engine::ResetStage::Services, "Drevikon::UI::ButtonClickSound", &Drevikon::UI::ButtonClickSound::Unbind);
[[maybe_unused]] const bool kResetRegistered2 =
    engine::GlobalResets::add(engine::ResetStage::Services, "Drevikon::UI::TabSwitchSound", &Drevikon::UI::TabSwitchSound::Unbind);
}  // namespace
