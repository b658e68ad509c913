#pragma once
// What the end-to-end tests drive the game with: a finger on the screen whose events go
// straight into the interface's event system, with frames played between them.
#include <glm/glm.hpp>

#include "engine/platform/InputEvents.h"
#include "engine/render/Rect.h"
#include "engine/ui/UI.h"

namespace e2e_tests {

inline void send(const engine::InputEvent& event) { engine::ui::EventSystem::current().handle(event); }

inline glm::vec2 centreOf(const engine::RectF& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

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
