/*
 * Passes timer requests on to the ring component wired in from the template. The ring is held by a
 * handle, so a view without one ignores both calls.
 */
#include "board/view/elements/FieldElementGeneratorView.h"

#include "engine/scene/GameObject.h"

namespace Blendora::Game::Field::Elements::Generator {

void FieldElementGeneratorView::SetTimerComponent(GeneratorTimerComponent* timer) {
    _timer = timer ? timer->handleAs<GeneratorTimerComponent>() : engine::Handle<GeneratorTimerComponent>();
}

void FieldElementGeneratorView::SetTimer(std::shared_ptr<Core::Utils::Bindable<float>> remaining, float full) {
    if (GeneratorTimerComponent* timer = Timer()) timer->StartTimer(std::move(remaining), full);
}

void FieldElementGeneratorView::HideTimer() {
    // Deactivating the ring's object runs its onDisable, which ends the following.
    if (GeneratorTimerComponent* timer = Timer()) timer->gameObject().setActive(false);
}

}  // namespace Blendora::Game::Field::Elements::Generator
