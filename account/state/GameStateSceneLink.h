#pragma once
// A small object the save manager puts into each main scene it is armed for: the dirty
// listeners on that scene's bus are bound to it (so they go with it), and when the scene
// unloads it tells the manager to let go of everything bound to that scene.
#include "engine/scene/Component.h"

namespace Drevikon::Core::Saves {

class GameStateSceneLink final : public engine::Component {
public:
    // Marks the manager dirty (bus listeners bound to this object).
    template <class Message>
    void OnMessage(const Message&) {
        MarkDirty();
    }
    void MarkDirty();

protected:
    void onDestroy() override;
};

}  // namespace Drevikon::Core::Saves
