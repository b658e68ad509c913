#pragma once
#include "engine/scene/Component.h"

namespace Blendora::Game::Windows::ElementInfo {

// Marks the element info window's content object in its template.
class ElementInfoWindowContent final : public engine::Component {};

}  // namespace Blendora::Game::Windows::ElementInfo
