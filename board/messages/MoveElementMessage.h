#pragma once
// A declared move of an element view between cells; the board never fires it.
#include "core/field/GridPoint.h"
#include "core/messages/IMessage.h"
#include "engine/scene/Handle.h"

namespace Blendora::Core::FieldElements {
class IFieldElementView;
}

namespace Blendora::Game::Messages {

struct MoveElementMessage : Core::Messages::IMessage {
    engine::Handle<Core::FieldElements::IFieldElementView> FieldElementView;
    Core::FieldElements::GridPoint FromPoint;
    Core::FieldElements::GridPoint ToPoint;
};

}  // namespace Blendora::Game::Messages
