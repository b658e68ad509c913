#pragma once
// A drag of the element from FromPoint ended over ToGameObject (may be none) at the
// pointer's screen Position.
#include <glm/glm.hpp>

#include "core/field/GridPoint.h"
#include "core/messages/IMessage.h"
#include "engine/scene/Handle.h"

namespace engine {
class GameObject;
}

namespace Blendora::Game::Messages {

struct EndDragElementMessage : Core::Messages::IMessage {
    Core::FieldElements::GridPoint FromPoint;
    engine::Handle<engine::GameObject> ToGameObject;
    glm::vec2 Position{0.0f, 0.0f};
};

}  // namespace Blendora::Game::Messages
