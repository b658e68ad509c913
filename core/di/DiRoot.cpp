#include "core/di/DiRoot.h"

#include "core/di/DiContainer.h"

namespace Blendora::SimpleDI {

void DiRoot::Install() {
    OnInstall();
    PostInstall();
}

void DiRoot::PostInstall() { DiContainer::PostProcess(); }

void DiRoot::awake() {
    // TODO(main-thread dispatcher): call engine::MainThreadDispatcher's ensure-exists here once engine/tasks has it.
    OnInstall();
    PostInstall();
    Run();
}

void DiRoot::update() { DiContainer::Update(); }

void DiRoot::onDestroy() { DiContainer::Clear(); }

}  // namespace Blendora::SimpleDI
