#include "core/di/DiRoot.h"

#include "core/di/DiContainer.h"
#include "engine/tasks/MainThreadDispatcher.h"

namespace Blendora::SimpleDI {

void DiRoot::Install() {
    OnInstall();
    PostInstall();
}

void DiRoot::PostInstall() { DiContainer::PostProcess(); }

void DiRoot::awake() {
    // The dispatcher is process-wide; first use pins the main thread to the one the scene runs on.
    engine::MainThreadDispatcher::isMainThread();
    OnInstall();
    PostInstall();
    Run();
}

void DiRoot::update() { DiContainer::Update(); }

void DiRoot::onDestroy() { DiContainer::Clear(); }

}  // namespace Blendora::SimpleDI
