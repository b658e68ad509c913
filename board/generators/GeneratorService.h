#pragma once
// Keeps the board's list of generators (FieldLogicModel.AllGenerators) in step with the board
// messages, counts every generator's timers down each frame on real time, lets one generator
// open at a time and sells skips of opening and charging. A generator that charges while it
// opens counts both down; a generator that is not open yet is not refilled.
//
// The lists are rebuilt from the board at LoadedGameMessage and then follow creations,
// merges, splits and removals. It requests no save: its changes reach the record with the
// next board save another part asks for. Main loop only.
#include "board/field/FieldLogicModel.h"
#include "board/messages/CreateElementMessage.h"
#include "board/messages/LoadedGameMessage.h"
#include "board/messages/MergeElementsMessage.h"
#include "board/messages/RemoveElementMessage.h"
#include "board/messages/SkipTimeMessage.h"
#include "board/messages/SplitElementMessage.h"
#include "core/di/DiContainer.h"
#include "core/di/IInitializable.h"
#include "core/di/IUpdatable.h"
#include "core/di/Inject.h"
#include "core/messages/IMessageBus.h"
#include "core/messages/Subscriptions.h"
#include "core/services/ICurrencyService.h"
#include "core/services/IGeneratorsService.h"
#include "core/utils/IDisposable.h"

namespace Blendora::Game::Services {

class GeneratorService final : public Core::Services::IGeneratorsService,
                               public SimpleDI::ReservedInterfaces::IInitializable,
                               public Core::Utils::IDisposable,
                               public SimpleDI::ReservedInterfaces::IUpdatable {
public:
    using Interfaces = SimpleDI::InterfaceList<Core::Services::IGeneratorsService>;
    static constexpr auto Inject() {
        return SimpleDI::injectList(&GeneratorService::_messageBus, &GeneratorService::_fieldLogicModel,
                                    &GeneratorService::_currencyService);
    }

    // Starts opening a generator that waits to be opened; refused (logged) while another opens.
    void TryOpen(const Core::FieldElements::FieldElementPtr& generator) override;
    // Pays the kind's opening skip and opens it at once.
    void TrySkipOpening(const Core::FieldElements::FieldElementPtr& generator) override;
    // Pays the kind's charging skip for a minimum batch ready at once; refused (logged) while
    // the generator is not open.
    void TrySkipCharging(const Core::FieldElements::FieldElementPtr& generator) override;

    void Initialize() override;
    void Dispose() override;
    // Counts charge and opening timers down by the real time of the frame.
    void Update() override;

private:
    void OnLoadedGame(const Messages::LoadedGameMessage& message);
    void OnRemoveElement(const Messages::RemoveElementMessage& message);
    void OnMergeElements(const Messages::MergeElementsMessage& message);
    void OnSplitElement(const Messages::SplitElementMessage& message);
    void OnCreateElement(const Messages::CreateElementMessage& message);
    void OnSkipTime(const Messages::SkipTimeMessage& message);

    // The charge timers of a charging generator, dt seconds on.
    void CountChargeDown(const Core::FieldElements::FieldElementPtr& generator, double dt);
    // Catches a new generator up with the clock and lists it; other elements are ignored.
    void AddGenerator(const Core::FieldElements::FieldElementPtr& element);
    // Ends the opening: no opening state, and no generator counts as opening.
    void ClearOpenableGenerator(const Core::FieldElements::FieldElementPtr& generator);
    template <class Message>
    void FireAt(const Core::FieldElements::FieldElementPtr& generator);

    // From the container:
    Core::Messages::IMessageBus* _messageBus = nullptr;
    Field::FieldLogicModel* _fieldLogicModel = nullptr;
    Core::Services::ICurrencyService* _currencyService = nullptr;
    // Own state (not saved; the board record carries the charges):
    Core::Messages::Subscriptions _subscriptions;
};

}  // namespace Blendora::Game::Services
