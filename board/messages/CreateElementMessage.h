#pragma once
// Put NewElement at ToPoint; with FromPosition its view flies in from that world position.
#include <glm/glm.hpp>
#include <optional>

#include "core/field/GridPoint.h"
#include "core/field/IFieldElement.h"
#include "core/messages/IMessage.h"

namespace Blendora::Game::Messages {

struct CreateElementMessage : Core::Messages::IMessage {
    Core::FieldElements::FieldElementPtr NewElement;
    std::optional<glm::vec3> FromPosition;
    Core::FieldElements::GridPoint ToPoint;
};

}  // namespace Blendora::Game::Messages
