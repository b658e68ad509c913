#include "shell/feedback/ButtonClickSound.h"

#include <utility>

namespace Drevikon::UI {

namespace {

std::function<void()>& bound() {
    static std::function<void()> play;
    return play;
}

}  // namespace

void ButtonClickSound::Bind(std::function<void()> play) { bound() = std::move(play); }
void ButtonClickSound::Unbind() { bound() = nullptr; }
bool ButtonClickSound::IsBound() { return static_cast<bool>(bound()); }

void ButtonClickSound::Play() {
    if (auto& play = bound()) play();
}

}  // namespace Drevikon::UI
