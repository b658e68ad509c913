#pragma once
// An element was split into these two elements, each carrying its cell.
#include "core/field/IFieldElement.h"
#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct SplitElementMessage : Core::Messages::IMessage {
    Core::FieldElements::FieldElementPtr SplitElement1;
    Core::FieldElements::FieldElementPtr SplitElement2;
};

}  // namespace Blendora::Game::Messages
