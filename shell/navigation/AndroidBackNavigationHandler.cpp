/*
 * Turns a back key press into one step of navigation. The key is polled every frame, and the
 * reaction tries its steps in a fixed order and ends at the first that applies, so one press never
 * closes a window and changes the tab as well. The static pointer is claimed in awake and marks
 * the one handler in charge.
 */
#include "shell/navigation/AndroidBackNavigationHandler.h"

#include "engine/log/Log.h"
#include "engine/platform/KeyInput.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "shell/layout/ScreenLayoutManager.h"
#include "shell/navigation/NavigationTabManager.h"
#include "shell/windows/BaseModalWindow.h"

namespace Drevikon::UI::Navigation {

AndroidBackNavigationHandler* AndroidBackNavigationHandler::_instance = nullptr;

void AndroidBackNavigationHandler::EnsureInstance() {
    if (_instance) return;
    // Made in the kept scene: it outlives every scene load.
    engine::GameObject& object = engine::GameObject::createIn(engine::SceneManager::persistentScene(), ObjectName);
    object.add<AndroidBackNavigationHandler>();
}

// The first handler to wake keeps the pointer. A later one leaves it alone, and its onDestroy does
// too, because the pointer is not its own.
void AndroidBackNavigationHandler::awake() {
    if (_instance && _instance != this) {
        gameObject().destroy();
        return;
    }
    _instance = this;
    // Only a root object outside the kept scene has to be moved there; one made by EnsureInstance
    // is in it already.
    if (gameObject().scene() != &engine::SceneManager::persistentScene() && !gameObject().parent())
        gameObject().dontDestroyOnLoad();
}

void AndroidBackNavigationHandler::onDestroy() {
    // Only a reset of every scene (tests) gets here; the pointer must not outlive it.
    if (_instance == this) _instance = nullptr;
}

void AndroidBackNavigationHandler::update() {
    if (engine::KeyInput::getKeyDown(engine::KeyCode::Escape)) OnBackPressed();
}

// With a window open on another tab, the first press closes the window, the second returns to the
// board and the third restores the split if the sheet is elsewhere.
void AndroidBackNavigationHandler::OnBackPressed() {
    if (BaseModalWindow::CloseTopmostModal()) {
        engine::Log::info("[AndroidBackNavigationHandler] Modal superior cerrado mediante tecla Atrás.");
        return;
    }
    NavigationTabManager* tabs = NavigationTabManager::Instance();
    if (tabs && tabs->CurrentTab() != NavigationTabType::Board) {
        engine::Log::info("[AndroidBackNavigationHandler] Regresando a la pestaña principal Board.");
        tabs->SwitchTab(NavigationTabType::Board);
        return;
    }
    ScreenLayoutManager* sheet = ScreenLayoutManager::Instance();
    // Nothing is left to go back to, so the press is logged and ends here.
    if (!sheet || sheet->CurrentState() == LayoutState::SplitView55_45) {
        engine::Log::info("[AndroidBackNavigationHandler] Tecla Atrás interceptada en pantalla principal.");
        return;
    }
    engine::Log::info("[AndroidBackNavigationHandler] Restaurando layout equilibrado SplitView55_45.");
    sheet->SetLayoutState(LayoutState::SplitView55_45, true);
}

}  // namespace Drevikon::UI::Navigation
