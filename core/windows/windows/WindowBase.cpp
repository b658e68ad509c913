/*
 * Plays a window's open and close through an animation controller and turns button clicks into the
 * close request. Show and Close set or clear the button listeners before starting the animation,
 * and the controller is handed this object at initialisation, so it can report back through the
 * callbacks that raise the start and end events. Buttons, canvas and a component controller are
 * not owned, because each may be destroyed before the window.
 */
#include "core/windows/windows/WindowBase.h"

#include <string>

#include "core/windows/configs/SortingLayers.h"
#include "core/windows/windows/IWindowPresenter.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/widgets/Button.h"

namespace Blendora::Core::WindowSystem::Windows {

void WindowBase::SetCloseButton(engine::ui::Button* button) {
    // Must run before the handle changes: the listener ids belong to the old buttons. Both buttons
    // then stay unwired until the next Show.
    unwireButtons();
    _closeButton = button ? button->handleAs<engine::ui::Button>() : engine::Handle<engine::ui::Button>();
}

void WindowBase::SetClickOutsideArea(engine::ui::Button* button) {
    unwireButtons();
    _clickOutsideArea = button ? button->handleAs<engine::ui::Button>() : engine::Handle<engine::ui::Button>();
}

void WindowBase::Show() {
    wireButtons();
    AnimationController().OpenWindow();
}

void WindowBase::Close() {
    unwireButtons();
    AnimationController().CloseWindow();
}

void WindowBase::SetLayer(std::string_view layer) {
    engine::ui::Canvas* own = canvas();
    if (!own) {
        engine::Log::warning("[WindowBase] " + gameObject().name() + " has no canvas to put on layer " +
                             std::string(layer) + ".");
        return;
    }
    if (layer.empty()) {
        own->setOverrideSorting(false);
        own->setSortingLayerName(Configs::Windows::SortingLayers::Default);
    } else {
        own->setOverrideSorting(true);
        own->setSortingLayerName(std::string(layer));
    }
}

Animations::IWindowAnimationController& WindowBase::AnimationController() {
    // The default controller is owned here and cannot expire; a component one is looked up again
    // once its life token has.
    const bool componentGone = _animationController && !_defaultController && _animationControllerLife.expired();
    if (_animationController && !componentGone) return *_animationController;
    _animationController = nullptr;
    if (auto* found = gameObject().get<Animations::IWindowAnimationController>()) {
        _animationController = found;
        // The token tells when the component dies, since the raw pointer cannot; the reference
        // cast throws std::bad_cast if found is not a Component.
        _animationControllerLife = dynamic_cast<engine::Component&>(*found).lifeToken();
    } else {
        _defaultController = std::make_unique<Animations::WindowDefaultAnimationController>();
        _animationController = _defaultController.get();
    }
    _animationController->Initialize(this);
    return *_animationController;
}

engine::ui::Canvas* WindowBase::canvas() {
    if (engine::ui::Canvas* live = _canvas.lock()) return live;
    engine::ui::Canvas* found = gameObject().get<engine::ui::Canvas>();
    _canvas = found ? found->handleAs<engine::ui::Canvas>() : engine::Handle<engine::ui::Canvas>();
    return found;
}

void WindowBase::wireButtons() {
    // Keeps a second Show from adding the listeners twice and losing the first ids.
    unwireButtons();
    if (engine::ui::Button* close = CloseButton())
        _closeListener = close->onClick().addListener([this] { raiseInitiateClose(); });
    else
        engine::Log::error("[WindowBase] " + gameObject().name() + " has no close button.");
    if (engine::ui::Button* outside = ClickOutsideArea())
        _outsideListener = outside->onClick().addListener([this] { raiseInitiateClose(); });
}

void WindowBase::unwireButtons() {
    if (_closeListener)
        if (engine::ui::Button* close = CloseButton()) close->onClick().removeListener(_closeListener);
    if (_outsideListener)
        if (engine::ui::Button* outside = ClickOutsideArea()) outside->onClick().removeListener(_outsideListener);
    _closeListener = _outsideListener = 0;
}

void WindowBase::onDestroy() {
    View::onDestroy();
    // The listeners capture this, so they must not outlive the window.
    unwireButtons();
}

}  // namespace Blendora::Core::WindowSystem::Windows
