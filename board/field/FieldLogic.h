#pragma once
// Keeps the board's element map in step with the board messages: creations, removals,
// swaps, splits and merges reach FieldLogicModel.FieldElements only through here during
// play. It changes nothing else, requests no save and fires nothing; whoever fires a
// changing message asks for the save.
//
// It subscribes while the container sets it up, before the board view does, so the map has
// always changed before the view redraws for the same message.
#include "board/field/FieldLogicModel.h"
#include "board/field/IFieldLogic.h"
#include "board/messages/CreateElementMessage.h"
#include "board/messages/MergeElementsMessage.h"
#include "board/messages/RemoveElementMessage.h"
#include "board/messages/SplitElementMessage.h"
#include "board/messages/SwapElementsMessage.h"
#include "core/di/DiContainer.h"
#include "core/di/IInitializable.h"
#include "core/di/Inject.h"
#include "core/messages/IMessageBus.h"
#include "core/messages/Subscriptions.h"
#include "core/utils/IDisposable.h"

namespace Blendora::Game::Field {

class FieldLogic final : public IFieldLogic,
                         public SimpleDI::ReservedInterfaces::IInitializable,
                         public Core::Utils::IDisposable {
public:
    using Interfaces = SimpleDI::InterfaceList<IFieldLogic>;
    static constexpr auto Inject() {
        return SimpleDI::injectList(&FieldLogic::_messageBus, &FieldLogic::_fieldLogicModel);
    }

    // Subscribes to creations, removals, swaps, splits and merges, in that order.
    void Initialize() override;
    void Dispose() override;

private:
    void OnCreateElement(const Messages::CreateElementMessage& message);
    void OnRemoveElement(const Messages::RemoveElementMessage& message);
    void OnSwapElements(const Messages::SwapElementsMessage& message);
    void OnSplitElement(const Messages::SplitElementMessage& message);
    void OnMergeElements(const Messages::MergeElementsMessage& message);

    // From the container:
    Core::Messages::IMessageBus* _messageBus = nullptr;
    FieldLogicModel* _fieldLogicModel = nullptr;
    // Own state:
    Core::Messages::Subscriptions _subscriptions;
};

}  // namespace Blendora::Game::Field
