#pragma once
// Base of window presenters: drives one window view through its states.
//
//   None --Show--> Opening --(view: show end)--> Opened
//   Opened --Hide--> Hiding --(close end)--> Hidden (object stays active) --Show--> Opening ...
//   Opened --Close--> Closing --(close end)--> Closed: object inactive, OnDestroyWindow, the
//                                               view's object is destroyed (at the frame's end)
// The view's show start makes its object active. While Opened, the view's InitiateCloseEvent
// fires CloseWindowMessage for this presenter. The bus and the window system are taken from
// the container at Initialize.
//
// Ownership: presenters are shared. The view holds its presenter (WindowBase::HoldPresenter),
// and the window system and the window commands hold it while they need it; the presenter
// holds its view weakly and never touches it once it is destroyed. Destroying the view
// disposes the presenter (Presenter base); a presenter destroyed first unsubscribes itself
// from the live view.
#include <memory>
#include <string>
#include <type_traits>

#include "core/di/DiContainer.h"
#include "core/messages/IMessageBus.h"
#include "core/mvp/Presenter.h"
#include "core/windows/IWindowSystem.h"
#include "core/windows/messages/CloseWindowMessage.h"
#include "core/windows/windows/IWindowPresenter.h"
#include "engine/scene/GameObject.h"

namespace Blendora::Core::WindowSystem::Windows {

template <class TView, class TModel>
class WindowPresenter : public MVP::Presenter<TView, TModel>, public IWindowPresenter {
    static_assert(std::is_base_of_v<IWindow, TView>, "TView is a window view contract");
    using Base = MVP::Presenter<TView, TModel>;

public:
    using Base::Initialize;
    using Base::View;

    ~WindowPresenter() override { unsubscribeAll(); }

    // The plain presenter contract: the base initialisation only.
    void Initialize(MVP::IView* view) override { Base::Initialize(view); }
    void Dispose() override { Base::Dispose(); }

    const std::string& Layer() const override { return _layer; }
    WindowState State() const override { return _state; }

    void Initialize(IWindow* view, const std::string& layer, std::shared_ptr<Data::IWindowArgs> windowArgs) override {
        Base::Initialize(view);
        MessageBus = SimpleDI::DiContainer::Get<Core::Messages::IMessageBus>();
        WindowSystem = SimpleDI::DiContainer::Get<IWindowSystem>();
        _layer = layer;
        OnInitialize(std::move(windowArgs));
    }

    void Show() override {
        _state = WindowState::Opening;
        TView* view = View();
        if (!view) return;
        listen(view->ShowStartEvent(), _showStartToken, &WindowPresenter::OnWindowStartShowing);
        listen(view->ShowEndEvent(), _showEndToken, &WindowPresenter::OnWindowShown);
        view->Show();
    }

    void Hide() override {
        _state = WindowState::Hiding;
        StartClosing();
    }

    void Close() override {
        _state = WindowState::Closing;
        StartClosing();
    }

    void SetWindowActive(bool active) override {
        if (TView* view = View()) view->gameObject().setActive(active);
    }

    void SetWindowLayer() override {
        if (TView* view = View()) view->SetLayer(_layer);
    }

    bool HasView() const override { return View() != nullptr; }

protected:
    using Base::OnInitialize;

    WindowPresenter() = default;

    virtual void OnInitialize(std::shared_ptr<Data::IWindowArgs> /*args*/) {}
    virtual void OnDestroyWindow() {}

    virtual void OnWindowStartShowing() {
        TView* view = View();
        if (!view) return;
        stopListening(view->ShowStartEvent(), _showStartToken);
        view->gameObject().setActive(true);
    }

    virtual void OnWindowShown() {
        TView* view = View();
        if (!view) return;
        stopListening(view->ShowEndEvent(), _showEndToken);
        listen(view->InitiateCloseEvent(), _initiateCloseToken, &WindowPresenter::OnInitiateClose);
        _state = WindowState::Opened;
    }

    virtual void OnWindowStartClosing() {
        TView* view = View();
        if (!view) return;
        stopListening(view->CloseStartEvent(), _closeStartToken);
        stopListening(view->InitiateCloseEvent(), _initiateCloseToken);
    }

    virtual void OnWindowClosed() {
        TView* view = View();
        if (!view) return;
        stopListening(view->CloseEndEvent(), _closeEndToken);
        if (_state == WindowState::Hiding) {
            _state = WindowState::Hidden;
        } else if (_state == WindowState::Closing) {
            _state = WindowState::Closed;
            SetWindowActive(false);
            OnDestroyWindow();
            if (TView* still = View()) {
                stopListening(still->InitiateCloseEvent(), _initiateCloseToken);
                still->gameObject().destroy();  // disposes this presenter when it happens
            }
        }
    }

    void OnDispose() override {
        Base::OnDispose();
        if (TView* view = View()) stopListening(view->InitiateCloseEvent(), _initiateCloseToken);
    }

    // From the container at Initialize (null when it has none):
    Core::Messages::IMessageBus* MessageBus = nullptr;
    IWindowSystem* WindowSystem = nullptr;

private:
    void StartClosing() {
        TView* view = View();
        if (!view) return;
        listen(view->CloseStartEvent(), _closeStartToken, &WindowPresenter::OnWindowStartClosing);
        listen(view->CloseEndEvent(), _closeEndToken, &WindowPresenter::OnWindowClosed);
        view->Close();
    }

    void OnInitiateClose() {
        if (!MessageBus) return;
        Messages::CloseWindowMessage message;
        message.Presenter = this;
        MessageBus->Fire(message);
    }

    // One subscription per event at most: a second Show or Close while one is pending
    // does not double the handlers.
    void listen(Utils::Event<>& event, Utils::EventToken& token, void (WindowPresenter::*handler)()) {
        if (token != 0) return;
        token = event.add([this, handler] { (this->*handler)(); });
    }
    static void stopListening(Utils::Event<>& event, Utils::EventToken& token) {
        if (token == 0) return;
        event.remove(token);
        token = 0;
    }
    void unsubscribeAll() {
        TView* view = View();
        if (!view) return;
        stopListening(view->ShowStartEvent(), _showStartToken);
        stopListening(view->ShowEndEvent(), _showEndToken);
        stopListening(view->CloseStartEvent(), _closeStartToken);
        stopListening(view->CloseEndEvent(), _closeEndToken);
        stopListening(view->InitiateCloseEvent(), _initiateCloseToken);
    }

    // Not saved: windows are made afresh each session.
    WindowState _state = WindowState::None;
    std::string _layer;
    Utils::EventToken _showStartToken = 0;
    Utils::EventToken _showEndToken = 0;
    Utils::EventToken _closeStartToken = 0;
    Utils::EventToken _closeEndToken = 0;
    Utils::EventToken _initiateCloseToken = 0;
};

}  // namespace Blendora::Core::WindowSystem::Windows
