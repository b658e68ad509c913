/*
 * Forwards marks to a single process-wide callback slot, which a later Bind overwrites and a
 * registered reset empties.
 */
#include "roster/state/GameStateDirtyMarker.h"

#include <utility>

#include "engine/globals/GlobalResets.h"

namespace Drevikon::Vozerud {

namespace {
// Main thread only, like everything that marks.
std::function<void()>& bound() {
    // Built on first use, so a call during static initialisation finds a constructed, empty
    // function.
    static std::function<void()> markDirty;
    return markDirty;
}
}  // namespace

void GameStateDirtyMarker::Bind(std::function<void()> markDirty) { bound() = std::move(markDirty); }
void GameStateDirtyMarker::Unbind() { bound() = nullptr; }
bool GameStateDirtyMarker::IsBound() { return static_cast<bool>(bound()); }

void GameStateDirtyMarker::MarkDirty() {
    // Calling an empty std::function throws std::bad_function_call, hence the test.
    if (auto& markDirty = bound()) markDirty();
}

}  // namespace Drevikon::Vozerud

namespace {
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Services, "Drevikon::Vozerud::GameStateDirtyMarker", &Drevikon::Vozerud::GameStateDirtyMarker::Unbind);
}  // namespace
