#pragma once
// The shared dimmer behind the top window that asked for one: shown or hidden, and put on a
// window layer through its own canvas (sorting override on; "" puts it on "Default").
#include <string_view>

#include "engine/scene/Component.h"

namespace Blendora::Core::WindowSystem {

class BlackoutComponent final : public engine::Component {
public:
    void SetActive(bool active);
    void SetLayer(std::string_view layer);
};

}  // namespace Blendora::Core::WindowSystem
