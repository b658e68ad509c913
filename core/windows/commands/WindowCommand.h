#pragma once
// What the three window commands share. A window command acts when it is made, not when its
// batch runs (Execute is the empty base one): it joins the per-frame relay, then either finds
// the window already in its transitional or target state (and finishes at once, which no
// batch hears yet) or starts the transition. Every frame after, while it holds the window,
// it finishes once the window has reached the target state, or when the target can no longer
// be reached: another transition took the window elsewhere, or its view is gone.
//
// The command holds its presenter (shared) until it finishes, so the window it acts on cannot
// be freed under it; the presenter itself never touches a destroyed view. Disposing or
// destroying the command takes it off the relay.
#include <memory>

#include "core/commands/Command.h"
#include "core/helpers/IMonoUpdateHandler.h"
#include "core/windows/windows/IWindowPresenter.h"

namespace Blendora::Core::WindowSystem::Commands {

class WindowCommand : public Core::Commands::Command, public Helpers::IMonoUpdateHandler {
public:
    ~WindowCommand() override;

    void Update() override;
    // The window it still waits for; null once finished.
    const std::shared_ptr<Windows::IWindowPresenter>& Presenter() const { return _presenter; }

protected:
    WindowCommand(std::shared_ptr<Windows::IWindowPresenter> presenter, Windows::WindowState transitional,
                  Windows::WindowState target);
    // Subclasses call it at the end of their constructor; it calls Begin when needed.
    void Start();
    virtual void Begin(Windows::IWindowPresenter& presenter) = 0;
    void OnDispose() override;

private:
    std::shared_ptr<Windows::IWindowPresenter> _presenter;
    Windows::WindowState _transitional;
    Windows::WindowState _target;
    bool _subscribed = false;
};

}  // namespace Blendora::Core::WindowSystem::Commands
