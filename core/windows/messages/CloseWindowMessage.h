#pragma once
// A window asks to be closed (its close button was clicked). The window system closes it as
// CloseWindow would. The presenter names the window; the message is delivered at once, while
// the presenter is alive.
#include "core/messages/IMessage.h"

namespace Blendora::Core::WindowSystem::Windows {
class IWindowPresenter;
}

namespace Blendora::Core::WindowSystem::Messages {

struct CloseWindowMessage : Core::Messages::IMessage {
    Windows::IWindowPresenter* Presenter = nullptr;
};

}  // namespace Blendora::Core::WindowSystem::Messages
