/*
 * Makes templates whose root carries this view, and passes a reset on to the listeners, which is
 * how the presenter's state returns to Idle.
 */
#include "board/field/headless/HeadlessFieldElementView.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace Blendora::Game::Field::Headless {

void HeadlessFieldElementView::RegisterTemplate(const std::string& path) {
    engine::Templates::registerTemplate(path, [](engine::GameObject& root) { root.add<HeadlessFieldElementView>(); });
}

void HeadlessFieldElementView::ResetState() {
    if (!ResetStateEvent.empty()) ResetStateEvent.raise();
}

}  // namespace Blendora::Game::Field::Headless
