#pragma once
// Base of window views: a View with a close button (required) and an optional button over
// the area outside the window, its own canvas (sorting override on its layer) and an
// animation controller that plays its open and close transitions.
//
// Show wires the buttons to raise InitiateCloseEvent and plays the open transition; Close
// unwires them and plays the close transition. The controller is the component on this
// object that implements IWindowAnimationController, else an instant one of its own; it is
// found and initialised on first use. Destroying the window raises DestroyEvent and unwires
// the buttons.
//
// Ownership: the window factory gives the view its presenter to hold, so a presenter lives
// at least as long as its view (the window system and the window commands may hold it
// longer); the presenter in turn holds its view only weakly.
#include <memory>
#include <string_view>

#include "core/animations/IWindowAnimationController.h"
#include "core/animations/IWindowAnimationListener.h"
#include "core/animations/WindowDefaultAnimationController.h"
#include "core/mvp/View.h"
#include "core/windows/windows/IWindow.h"
#include "engine/scene/Handle.h"

namespace engine::ui {
class Button;
class Canvas;
}  // namespace engine::ui

namespace Blendora::Core::WindowSystem::Windows {

class IWindowPresenter;

class WindowBase : public MVP::View, public IWindow, public Animations::IWindowAnimationListener {
public:
    Utils::Event<>& InitiateCloseEvent() override { return _initiateCloseEvent; }
    Utils::Event<>& ShowStartEvent() override { return _showStartEvent; }
    Utils::Event<>& ShowEndEvent() override { return _showEndEvent; }
    Utils::Event<>& CloseStartEvent() override { return _closeStartEvent; }
    Utils::Event<>& CloseEndEvent() override { return _closeEndEvent; }

    void Show() override;
    void Close() override;
    void SetLayer(std::string_view layer) override;

    void OnOpenStarted() override { _showStartEvent.raise(); }
    void OnOpenFinished() override { _showEndEvent.raise(); }
    void OnCloseStarted() override { _closeStartEvent.raise(); }
    void OnCloseFinished() override { _closeEndEvent.raise(); }

    // Template data.
    engine::ui::Button* CloseButton() const { return _closeButton.lock(); }
    void SetCloseButton(engine::ui::Button* button);
    engine::ui::Button* ClickOutsideArea() const { return _clickOutsideArea.lock(); }
    void SetClickOutsideArea(engine::ui::Button* button);

    // The controller that plays this window's transitions (found on first use).
    Animations::IWindowAnimationController& AnimationController();

    // Keeps the presenter alive while this view lives (the window factory calls it).
    void HoldPresenter(std::shared_ptr<IWindowPresenter> presenter) { _presenter = std::move(presenter); }

protected:
    WindowBase() = default;
    void onDestroy() override;

private:
    engine::ui::Canvas* canvas();
    void wireButtons();
    void unwireButtons();
    void raiseInitiateClose() { _initiateCloseEvent.raise(); }

    // Template data:
    engine::Handle<engine::ui::Button> _closeButton;
    engine::Handle<engine::ui::Button> _clickOutsideArea;
    // Found on first use:
    engine::Handle<engine::ui::Canvas> _canvas;
    Animations::IWindowAnimationController* _animationController = nullptr;
    std::weak_ptr<void> _animationControllerLife;  // set when the controller is a component
    std::unique_ptr<Animations::WindowDefaultAnimationController> _defaultController;
    // Button listeners while shown (0: none):
    int _closeListener = 0;
    int _outsideListener = 0;

    Utils::Event<> _initiateCloseEvent;
    Utils::Event<> _showStartEvent;
    Utils::Event<> _showEndEvent;
    Utils::Event<> _closeStartEvent;
    Utils::Event<> _closeEndEvent;

    std::shared_ptr<IWindowPresenter> _presenter;
};

}  // namespace Blendora::Core::WindowSystem::Windows
