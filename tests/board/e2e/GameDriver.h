#pragma once
// What the end-to-end tests drive the game with: the start-up the executable does, and a
// finger on the screen whose events go straight into the interface's event system, with
// frames played between them.
#include <glm/glm.hpp>

#include "board/root/GameRoot.h"
#include "board/view/BoardScreen.h"
#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"

#include "engine/platform/InputEvents.h"
#include "engine/render/Rect.h"
#include "engine/ui/UI.h"

namespace e2e_tests {

// The game as the executable starts it: the board screen's templates, then the scene.
inline bool loadTheGame() {
    Blendora::Game::Field::BoardScreen::Register();
    Blendora::Game::GameRoot::RegisterScene();
    return engine::SceneManager::loadSceneNow(Blendora::Game::GameRoot::SceneName);
}

inline void send(const engine::InputEvent& event) { engine::ui::EventSystem::current().handle(event); }

inline glm::vec2 centreOf(const engine::RectF& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// After a test: no templates, no interface, the data folder and the console log as by default.
inline void resetAfterTheGame() {
    engine::Templates::clear();
    engine::ui::UISystem::reset();
    engine::io::setDataDirectory({});
    engine::Log::setConsoleEnabled(true);
}

// Presses at from, moves to to in `moves` even steps with a frame before each, one more
// frame, then lets go at to. step() plays one frame.
template <class Step>
void drag(glm::vec2 from, glm::vec2 to, int moves, Step&& step) {
    send(engine::InputEvent::pointerDown(0, from.x, from.y));
    for (int i = 1; i <= moves; ++i) {
        step();
        const glm::vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves));
        send(engine::InputEvent::pointerMove(0, p.x, p.y));
    }
    step();
    send(engine::InputEvent::pointerUp(0, to.x, to.y));
}

}  // namespace e2e_tests
