#pragma once
// Contract of window views: they raise InitiateCloseEvent when the player asks to close
// (the close button, the area outside), and the start and end of their open and close
// transitions; Show and Close play those transitions; SetLayer puts the window on a sorting
// layer ("" for none).
#include <string_view>

#include "core/mvp/IView.h"
#include "core/utils/Event.h"

namespace Blendora::Core::WindowSystem::Windows {

class IWindow : public virtual MVP::IView {
public:
    virtual Utils::Event<>& InitiateCloseEvent() = 0;
    virtual Utils::Event<>& ShowStartEvent() = 0;
    virtual Utils::Event<>& ShowEndEvent() = 0;
    virtual Utils::Event<>& CloseStartEvent() = 0;
    virtual Utils::Event<>& CloseEndEvent() = 0;
    virtual void Show() = 0;
    virtual void Close() = 0;
    virtual void SetLayer(std::string_view layer) = 0;
};

}  // namespace Blendora::Core::WindowSystem::Windows
