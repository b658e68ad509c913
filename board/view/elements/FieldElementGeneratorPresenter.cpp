/*
 * Connects a generator's parameters to the timer ring of its view. Update takes the parameters
 * from the element, then Check and CheckOpening decide whether a countdown is handed to the view.
 * The two bus messages run the same checks again for the cell held in the model.
 */
#include "board/view/elements/FieldElementGeneratorPresenter.h"

#include "core/config/elements/ElementConfig.h"
#include "core/di/DiContainer.h"
#include "core/field/IConfigParameters.h"

namespace Blendora::Game::Field::Elements::Generator {

using SimpleDI::DiContainer;

FieldElementGeneratorPresenter::FieldElementGeneratorPresenter() {
    if (DiContainer::Has<Core::Messages::IMessageBus>()) _messageBus = DiContainer::Get<Core::Messages::IMessageBus>();
    // Without a bus no message can trigger a re-check; the ring is then set from Update alone.
    if (!_messageBus) return;
    _subscriptions += _messageBus->AddListener<Messages::CheckGeneratorMessage>(
        this, &FieldElementGeneratorPresenter::OnCheckGenerator);
    _subscriptions += _messageBus->AddListener<Messages::GeneratorOpenStartMessage>(
        this, &FieldElementGeneratorPresenter::OnGeneratorOpenStart);
}

void FieldElementGeneratorPresenter::Update(const Core::FieldElements::FieldElementPtr& fieldElement) {
    Base::Update(fieldElement);
    _generatorParameters = fieldElement ? fieldElement->GeneratorParameters() : nullptr;
    _generatorOpenParameters = fieldElement ? fieldElement->GeneratorOpenParameters() : nullptr;
    // Cleared first, so an element without a config does not inherit the previous generator's
    // time. With 0 as the full time the ring shows full while it counts.
    _openTime = 0.0f;
    if (fieldElement && fieldElement->ConfigParameters())
        if (const auto& config = fieldElement->ConfigParameters()->ElementConfig())
            _openTime = static_cast<float>(config->GeneratorSettings.OpenTime);
    Check();
    CheckOpening();
}

// The ring is switched off here, which also makes the timer let go of the value it followed.
void FieldElementGeneratorPresenter::Release() {
    Base::Release();
    if (FieldElementGeneratorView* view = View()) view->HideTimer();
}

void FieldElementGeneratorPresenter::OnDispose() {
    Base::OnDispose();
    // The bus holds callbacks into this object, so they are dropped on dispose.
    _subscriptions.Clear();
}

void FieldElementGeneratorPresenter::Check() {
    FieldElementGeneratorView* view = View();
    if (!view || !_generatorParameters || _generatorParameters->AvailableToDrop() != 0) return;
    // Shares the parameters' life, so the ring never follows a freed value.
    std::shared_ptr<Core::Utils::Bindable<float>> remaining(_generatorParameters,
                                                            &_generatorParameters->MinDropChargeTime());
    view->SetTimer(std::move(remaining), _generatorParameters->MinDropFullChargeTime());
}

void FieldElementGeneratorPresenter::CheckOpening() {
    FieldElementGeneratorView* view = View();
    if (!view || !_generatorOpenParameters || !_generatorOpenParameters->IsOpening()) return;
    std::shared_ptr<Core::Utils::Bindable<float>> remaining(_generatorOpenParameters,
                                                            &_generatorOpenParameters->RemainingTime());
    view->SetTimer(std::move(remaining), _openTime);
}

void FieldElementGeneratorPresenter::OnCheckGenerator(const Messages::CheckGeneratorMessage& message) {
    // Every generator presenter on the bus hears the message; the model's cell picks out the one
    // it is meant for.
    if (message.GeneratorPoint == Model().Point()) Check();
}

void FieldElementGeneratorPresenter::OnGeneratorOpenStart(const Messages::GeneratorOpenStartMessage& message) {
    if (message.GeneratorPoint == Model().Point()) CheckOpening();
}

}  // namespace Blendora::Game::Field::Elements::Generator
