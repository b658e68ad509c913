#pragma once
// Builds the window system's scene parts from templates: the root canvas
// "Prefabs/Windows/WindowsRoot", the dimmer "Prefabs/Windows/Blackout", and each window's
// template with the presenter made from the window registry.
//
// A window is built as: presenter made, template instantiated under the root, its view found
// (a component of the registered view type), the view initialised, the presenter initialised
// with it (view, layer, arguments), put on its layer and made inactive. The view holds the
// presenter from then on. Without a view the presenter is returned bare (no view, no layer).
//
// The two templates of the window system itself are registered when the factory is made,
// unless something else is registered under their paths already (a game may restyle them).
#include "core/windows/factory/IWindowFactory.h"

namespace Blendora::Core::WindowSystem::Factory {

class WindowFactory final : public IWindowFactory {
public:
    static constexpr const char* RootPath = "Prefabs/Windows/WindowsRoot";
    static constexpr const char* Blackout = "Prefabs/Windows/Blackout";

    using IWindowFactory::CreateWindow;

    WindowFactory();

    engine::ui::RectTransform* GetRoot() override;
    BlackoutComponent* GetBlackout(engine::ui::RectTransform* parent) override;
    std::shared_ptr<Windows::IWindowPresenter> CreateWindow(std::type_index presenterType,
                                                            const Windows::WindowCreateInfo& info,
                                                            engine::ui::RectTransform* parent,
                                                            std::shared_ptr<Data::IWindowArgs> windowArgs) override;

    // Registers (or replaces) both templates. The root: a full-screen canvas. The dimmer: a
    // stretched, semi-transparent black image with its own canvas and a BlackoutComponent.
    static void RegisterTemplates();
};

}  // namespace Blendora::Core::WindowSystem::Factory
