#pragma once
// The presenter of a generator's view: besides what every element view does, it shows the
// timer ring of the wait for the next batch of drops, or of the opening countdown while the
// generator opens, and re-reads them when the rules say this generator changed.
#include <memory>

#include "board/messages/CheckGeneratorMessage.h"
#include "board/messages/GeneratorOpenStartMessage.h"
#include "board/view/elements/FieldElementGeneratorModel.h"
#include "board/view/elements/FieldElementGeneratorView.h"
#include "board/view/elements/FieldElementPresenterBase.h"
#include "core/field/IGeneratorOpenParameters.h"
#include "core/field/IGeneratorParameters.h"
#include "core/messages/IMessageBus.h"
#include "core/messages/Subscriptions.h"

namespace Blendora::Game::Field::Elements::Generator {

class FieldElementGeneratorPresenter final
    : public FieldElementPresenterBase<FieldElementGeneratorView, FieldElementGeneratorModel> {
    using Base = FieldElementPresenterBase<FieldElementGeneratorView, FieldElementGeneratorModel>;

public:
    // Subscribes to the generator messages of the container's bus.
    FieldElementGeneratorPresenter();

    void Update(const Core::FieldElements::FieldElementPtr& fieldElement) override;
    void Release() override;

protected:
    void OnDispose() override;

private:
    // No drop ready: the ring shows the wait for the next batch.
    void Check();
    // Opening: the ring shows the opening countdown (it runs after Check, so it wins).
    void CheckOpening();
    void OnCheckGenerator(const Messages::CheckGeneratorMessage& message);
    void OnGeneratorOpenStart(const Messages::GeneratorOpenStartMessage& message);

    // From the container:
    Core::Messages::IMessageBus* _messageBus = nullptr;
    // Of the shown element:
    std::shared_ptr<Core::FieldElements::IGeneratorParameters> _generatorParameters;
    std::shared_ptr<Core::FieldElements::IGeneratorOpenParameters> _generatorOpenParameters;
    float _openTime = 0.0f;
    Core::Messages::Subscriptions _subscriptions;
};

}  // namespace Blendora::Game::Field::Elements::Generator
