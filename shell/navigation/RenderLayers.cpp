/*
 * Gives engine layers 8, 9 and 10 their names, skipping a name that already resolves to its
 * number; the header's UI name is not defined here.
 */
#include "shell/navigation/RenderLayers.h"

#include "engine/scene/Layers.h"

namespace Drevikon::UI {

void RenderLayers::Define() {
    if (engine::Layers::nameToLayer(CustomerQueue) != CustomerQueueLayer) engine::Layers::define(CustomerQueueLayer, CustomerQueue);
    if (engine::Layers::nameToLayer(MorbleRoster) != MorbleRosterLayer) engine::Layers::define(MorbleRosterLayer, MorbleRoster);
    if (engine::Layers::nameToLayer(MorblePaperDoll) != MorblePaperDollLayer)
        engine::Layers::define(MorblePaperDollLayer, MorblePaperDoll);
}

}  // namespace Drevikon::UI
