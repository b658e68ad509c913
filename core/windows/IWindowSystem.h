#pragma once
// Opens windows by presenter type on their registered layer and closes them.
//
//   windowSystem->OpenWindow<ElementInfoPresenter>(false, true, std::make_shared<ElementInfoArgs>(config));
//   windowSystem->CloseWindow(this);
#include <memory>
#include <typeindex>

#include "core/windows/data/IWindowArgs.h"

namespace Blendora::Core::WindowSystem {

namespace Windows {
class IWindowPresenter;
}

class IWindowSystem {
public:
    virtual ~IWindowSystem() = default;

    template <class TPresenter>
    void OpenWindow(bool closePrevious = false, bool enableBlackout = false,
                    std::shared_ptr<Data::IWindowArgs> args = nullptr) {
        OpenWindow(typeid(TPresenter), closePrevious, enableBlackout, std::move(args));
    }
    // The same for a presenter type given at run time.
    virtual void OpenWindow(std::type_index presenterType, bool closePrevious, bool enableBlackout,
                            std::shared_ptr<Data::IWindowArgs> args) = 0;
    virtual void CloseWindow(Windows::IWindowPresenter* presenter) = 0;
};

}  // namespace Blendora::Core::WindowSystem
