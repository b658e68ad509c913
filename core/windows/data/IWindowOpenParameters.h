#pragma once
// How a window was asked to open: whether it closes the windows before it, whether it wants
// the dimmer behind it, and its presenter.
#include <memory>

namespace Blendora::Core::WindowSystem::Windows {
class IWindowPresenter;
}

namespace Blendora::Core::WindowSystem::Data {

class IWindowOpenParameters {
public:
    virtual ~IWindowOpenParameters() = default;

    virtual bool ClosePrevious() const = 0;
    virtual void SetClosePrevious(bool value) = 0;
    virtual bool NeedBlackout() const = 0;
    virtual void SetNeedBlackout(bool value) = 0;
    virtual const std::shared_ptr<Windows::IWindowPresenter>& Presenter() const = 0;
    virtual void SetPresenter(std::shared_ptr<Windows::IWindowPresenter> presenter) = 0;
};

}  // namespace Blendora::Core::WindowSystem::Data
