#pragma once
// A generator's view: an element view with the timer ring of its charge or its opening.
#include <memory>

#include "board/view/elements/FieldElementView.h"
#include "board/view/elements/GeneratorTimerComponent.h"

namespace Blendora::Game::Field::Elements::Generator {

class FieldElementGeneratorView final : public FieldElementView {
public:
    void SetTimer(std::shared_ptr<Core::Utils::Bindable<float>> remaining, float full);
    void HideTimer();

    // Template wiring.
    void SetTimerComponent(GeneratorTimerComponent* timer);
    GeneratorTimerComponent* Timer() const { return _timer.lock(); }

private:
    engine::Handle<GeneratorTimerComponent> _timer;
};

}  // namespace Blendora::Game::Field::Elements::Generator
