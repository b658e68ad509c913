#pragma once
// A merge produced NewElement, which already carries its cell (the drop cell); From is
// the cell the dragged element came from. Two RemoveElementMessages came just before.
#include "core/field/GridPoint.h"
#include "core/field/IFieldElement.h"
#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct MergeElementsMessage : Core::Messages::IMessage {
    Core::FieldElements::GridPoint From;
    Core::FieldElements::FieldElementPtr NewElement;
};

}  // namespace Blendora::Game::Messages
