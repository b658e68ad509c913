#pragma once
// Base of presenters: makes its model at construction, drives one view of contract TView and
// disposes itself once when that view is destroyed. Disposing by hand first unsubscribes
// from the view, so the view's later destruction does not dispose it again; a second
// Dispose does nothing. The view is held weakly: View() answers null once it is gone, and
// the presenter never touches a destroyed view.
//
// Initialize with a view that is not a TView is a programming fault (std::invalid_argument).
// The owner of a presenter keeps it alive; destroying it unsubscribes it from its view.
#include <stdexcept>
#include <type_traits>

#include "core/mvp/IPresenter.h"
#include "core/mvp/IView.h"
#include "core/utils/TypeName.h"
#include "engine/scene/Handle.h"

namespace Blendora::Core::MVP {

template <class TView, class TModel>
class Presenter : public IPresenter {
    static_assert(std::is_base_of_v<IView, TView>, "TView is a view contract");
    static_assert(std::is_default_constructible_v<TModel>, "TModel has a parameterless constructor");

public:
    Presenter() = default;
    ~Presenter() override { unsubscribe(); }
    Presenter(const Presenter&) = delete;
    Presenter& operator=(const Presenter&) = delete;

    void Initialize(IView* view) override {
        auto* typed = dynamic_cast<TView*>(view);
        if (!typed)
            throw std::invalid_argument("Presenter of " + Utils::typeName<TView>() + " was given another view");
        unsubscribe();  // a presenter moved to another view stops following the old one
        SetView(typed);
        _disposed = false;
        _destroyToken = typed->DestroyEvent().add([this] { Dispose(); });
        OnInitialize(typed);
    }

    void Dispose() override {
        if (_disposed) return;
        _disposed = true;
        unsubscribe();
        OnDispose();
    }

    // Null once the view is destroyed.
    TView* View() const { return _view.lock(); }
    TModel& Model() { return _model; }
    const TModel& Model() const { return _model; }

protected:
    virtual void OnInitialize(TView* /*view*/) {}
    virtual void OnDispose() {}

    void SetView(TView* view) {
        _view = view ? engine::Handle<TView>(view, view->lifeToken()) : engine::Handle<TView>();
    }

private:
    void unsubscribe() {
        if (_destroyToken == 0) return;
        if (TView* view = _view.lock()) view->DestroyEvent().remove(_destroyToken);
        _destroyToken = 0;
    }

    engine::Handle<TView> _view;
    TModel _model;
    Utils::EventToken _destroyToken = 0;
    bool _disposed = false;
};

}  // namespace Blendora::Core::MVP
