#pragma once
// Makes the window system's scene parts: the root canvas, the dimmer, and windows with
// their presenters.
#include <memory>
#include <typeindex>

#include "core/windows/data/IWindowArgs.h"
#include "core/windows/windows/WindowCreateInfo.h"

namespace engine::ui {
class RectTransform;
}

namespace Blendora::Core::WindowSystem {
class BlackoutComponent;
namespace Windows {
class IWindowPresenter;
}
}  // namespace Blendora::Core::WindowSystem

namespace Blendora::Core::WindowSystem::Factory {

class IWindowFactory {
public:
    virtual ~IWindowFactory() = default;

    // A new root canvas at the scene's top level; null without its template.
    virtual engine::ui::RectTransform* GetRoot() = 0;
    // A new dimmer stretched over parent, drawn behind its siblings; null without its template.
    virtual BlackoutComponent* GetBlackout(engine::ui::RectTransform* parent) = 0;
    // A new window of a registered presenter type, built under parent and left inactive; null
    // when info has no template path.
    virtual std::shared_ptr<Windows::IWindowPresenter> CreateWindow(std::type_index presenterType,
                                                                    const Windows::WindowCreateInfo& info,
                                                                    engine::ui::RectTransform* parent,
                                                                    std::shared_ptr<Data::IWindowArgs> windowArgs) = 0;

    template <class TPresenter>
    std::shared_ptr<Windows::IWindowPresenter> CreateWindow(const Windows::WindowCreateInfo& info,
                                                            engine::ui::RectTransform* parent,
                                                            std::shared_ptr<Data::IWindowArgs> windowArgs) {
        return CreateWindow(typeid(TPresenter), info, parent, std::move(windowArgs));
    }
};

}  // namespace Blendora::Core::WindowSystem::Factory
