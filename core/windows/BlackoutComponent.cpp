/*
 * Switches the dimmer's whole game object on or off, and moves the canvas on that same object
 * between sorting layers.
 */
#include "core/windows/BlackoutComponent.h"

#include <string>

#include "core/windows/configs/SortingLayers.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace Blendora::Core::WindowSystem {

void BlackoutComponent::SetActive(bool active) { gameObject().setActive(active); }

void BlackoutComponent::SetLayer(std::string_view layer) {
    auto* canvas = gameObject().get<engine::ui::Canvas>();
    // A missing canvas costs only the layering: the object stays shown or hidden as SetActive left
    // it.
    if (!canvas) {
        engine::Log::warning("[BlackoutComponent] " + gameObject().name() + " has no canvas to put on a layer.");
        return;
    }
    canvas->setOverrideSorting(true);
    canvas->setSortingLayerName(layer.empty() ? std::string(Configs::Windows::SortingLayers::Default)
                                              : std::string(layer));
}

}  // namespace Blendora::Core::WindowSystem
