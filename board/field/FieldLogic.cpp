/*
 * Applies the board messages to the element map, keeping each entry's key equal to the position
 * stored in its element. Creations and swaps take the target point from the message and write it
 * into the element; splits and merges trust the position the new element already carries.
 * Initialize must succeed before any handler runs, since the handlers use the model unchecked.
 */
#include "board/field/FieldLogic.h"

#include "engine/log/Log.h"

namespace Blendora::Game::Field {

using Core::FieldElements::FieldElementPtr;
using Core::FieldElements::GridPoint;

namespace {

// Overwrites whatever stands at the element's own position without asking. Splits and merges need
// this, as a new element may take the place of an old one.
void placeAt(FieldLogicModel& model, const FieldElementPtr& element) {
    if (!element || !element->InfoParameters()) {
        engine::Log::error("[FieldLogic] An element without a cell was sent to the board; it was not placed.");
        return;
    }
    model.FieldElements[element->InfoParameters()->LogicPosition()] = element;
}

// Changes only the element; the caller must write the matching map entry, or key and position
// drift apart.
void moveTo(const FieldElementPtr& element, GridPoint point) {
    if (element && element->InfoParameters()) element->InfoParameters()->SetLogicPosition(point);
}

}  // namespace

void FieldLogic::Initialize() {
    if (!_messageBus || !_fieldLogicModel) {
        engine::Log::error("[FieldLogic] No message bus or board model; the board will not follow its messages.");
        return;
    }
    _subscriptions += _messageBus->AddListener(this, &FieldLogic::OnCreateElement);
    _subscriptions += _messageBus->AddListener(this, &FieldLogic::OnRemoveElement);
    _subscriptions += _messageBus->AddListener(this, &FieldLogic::OnSwapElements);
    _subscriptions += _messageBus->AddListener(this, &FieldLogic::OnSplitElement);
    _subscriptions += _messageBus->AddListener(this, &FieldLogic::OnMergeElements);
}

void FieldLogic::Dispose() { _subscriptions.Clear(); }

void FieldLogic::OnCreateElement(const Messages::CreateElementMessage& message) {
    if (!message.NewElement) {
        engine::Log::error("[FieldLogic] A creation without an element was sent for " + message.ToPoint.ToString() +
                           "; nothing was placed.");
        return;
    }
    // Replacing would silently drop the element already standing there.
    if (_fieldLogicModel->IsOccupiedByOther(message.ToPoint, message.NewElement)) {
        engine::Log::error("[FieldLogic] Cell " + message.ToPoint.ToString() +
                           " already holds an element; the new element was not placed.");
        return;
    }
    moveTo(message.NewElement, message.ToPoint);
    _fieldLogicModel->FieldElements[message.ToPoint] = message.NewElement;
}

// Erasing a point without an entry does nothing, so a repeated removal is harmless.
void FieldLogic::OnRemoveElement(const Messages::RemoveElementMessage& message) {
    _fieldLogicModel->FieldElements.erase(message.RemoveAtPoint);
}

void FieldLogic::OnSwapElements(const Messages::SwapElementsMessage& message) {
    auto& elements = _fieldLogicModel->FieldElements;
    auto from = elements.find(message.From);
    // An empty source cell leaves the board as it is.
    if (from == elements.end()) return;
    // Held by its own pointer, because the entry it came from is overwritten or erased below.
    FieldElementPtr dragged = from->second;

    auto to = elements.find(message.To);
    // With A on (2, 2) and B on (3, 4), a swap from the first to the second leaves B on (2, 2) and
    // A on (3, 4). Equal points also end here and change nothing.
    if (to != elements.end()) {
        FieldElementPtr other = to->second;
        moveTo(other, message.From);
        moveTo(dragged, message.To);
        elements[message.From] = other;
        elements[message.To] = dragged;
        return;
    }
    moveTo(dragged, message.To);
    elements[message.To] = dragged;
    // From and To differ here, since equal points would have taken the branch above; the erase
    // can't hit the entry just written.
    elements.erase(message.From);
}

void FieldLogic::OnSplitElement(const Messages::SplitElementMessage& message) {
    placeAt(*_fieldLogicModel, message.SplitElement1);
    placeAt(*_fieldLogicModel, message.SplitElement2);
}

// Writes the new element's cell only; no other entry is cleared here.
void FieldLogic::OnMergeElements(const Messages::MergeElementsMessage& message) {
    placeAt(*_fieldLogicModel, message.NewElement);
}

}  // namespace Blendora::Game::Field
