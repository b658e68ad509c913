#pragma once
// Contract of window presenters: a window's layer and state, its initialisation with its view,
// and the transitions the window commands start (Show, Hide, Close).
#include <memory>
#include <string>

#include "core/mvp/IPresenter.h"
#include "core/windows/data/IWindowArgs.h"
#include "core/windows/windows/IWindow.h"
#include "core/windows/windows/WindowState.h"

namespace Blendora::Core::WindowSystem::Windows {

class IWindowPresenter : public MVP::IPresenter {
public:
    using MVP::IPresenter::Initialize;

    virtual const std::string& Layer() const = 0;
    virtual WindowState State() const = 0;
    virtual void Initialize(IWindow* view, const std::string& layer, std::shared_ptr<Data::IWindowArgs> windowArgs) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Close() = 0;
    virtual void SetWindowActive(bool active) = 0;
    virtual void SetWindowLayer() = 0;
    // Whether its view still exists; a presenter without one can never finish a transition.
    virtual bool HasView() const = 0;
};

}  // namespace Blendora::Core::WindowSystem::Windows
