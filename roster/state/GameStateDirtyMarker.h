#pragma once
// How the roster, labour and materials tell the cloud state that the snapshot changed. The
// cloud-state manager lives above the roster: it binds itself here while it exists; with
// nothing bound, marking does nothing.
#include <functional>

namespace Drevikon::Vozerud {

class GameStateDirtyMarker {
public:
    static void Bind(std::function<void()> markDirty);
    static void Unbind();
    static bool IsBound();
    static void MarkDirty();
};

}  // namespace Drevikon::Vozerud
