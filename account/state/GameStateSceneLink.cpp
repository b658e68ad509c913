/*
 * Passes a main scene's dirty marks and its end on to the save manager, doing nothing when no
 * manager exists.
 */
#include "account/state/GameStateSceneLink.h"

#include "account/state/GameStateSaveManager.h"

namespace Drevikon::Core::Saves {

void GameStateSceneLink::MarkDirty() {
    if (auto* manager = GameStateSaveManager::Instance()) manager->MarkDirty();
}

void GameStateSceneLink::onDestroy() {
    if (auto* manager = GameStateSaveManager::Instance()) manager->OnMainSceneGone();
}

}  // namespace Drevikon::Core::Saves
