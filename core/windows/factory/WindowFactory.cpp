/*
 * Builds window objects from templates and joins each view to its presenter. The constructor makes
 * sure the root and dimmer templates exist, and GetRoot, GetBlackout and CreateWindow then
 * instantiate by path, returning null or a bare presenter when a piece is missing. WindowsStorage
 * supplies both the presenter for a type and the view found on the new object.
 */
#include "core/windows/factory/WindowFactory.h"

#include "core/windows/BlackoutComponent.h"
#include "core/windows/WindowsStorage.h"
#include "core/windows/windows/IWindowPresenter.h"
#include "core/windows/windows/WindowBase.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Color.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/widgets/Image.h"

namespace Blendora::Core::WindowSystem::Factory {

namespace {

// A missing template is reported by the template store itself.
engine::GameObject* instantiate(const char* path, engine::GameObject* parent) {
    return engine::Templates::instantiate(path, parent);
}

void buildRoot(engine::GameObject& root) {
    root.add<engine::ui::Canvas>();
    root.getOrAdd<engine::ui::RectTransform>();
}

void buildBlackout(engine::GameObject& root) {
    root.add<engine::ui::RectTransform>().stretch();
    root.add<engine::ui::Canvas>();
    root.add<engine::ui::Image>(engine::ui::Color::rgba8(0, 0, 0, 160));
    root.add<BlackoutComponent>();
}

}  // namespace

WindowFactory::WindowFactory() {
    // Each path is tested on its own, so one replaced template does not stop the other from being
    // registered.
    if (!engine::Templates::has(RootPath)) engine::Templates::registerTemplate(RootPath, buildRoot);
    if (!engine::Templates::has(Blackout)) engine::Templates::registerTemplate(Blackout, buildBlackout);
}

void WindowFactory::RegisterTemplates() {
    engine::Templates::registerTemplate(RootPath, buildRoot);
    engine::Templates::registerTemplate(Blackout, buildBlackout);
}

engine::ui::RectTransform* WindowFactory::GetRoot() {
    engine::GameObject* root = instantiate(RootPath, nullptr);
    if (!root) return nullptr;
    // Screen-space canvases draw over every camera; nothing to point at the main one.
    return &root->getOrAdd<engine::ui::RectTransform>();
}

BlackoutComponent* WindowFactory::GetBlackout(engine::ui::RectTransform* parent) {
    engine::GameObject* blackout = instantiate(Blackout, parent ? &parent->gameObject() : nullptr);
    if (!blackout) return nullptr;
    auto* component = blackout->get<BlackoutComponent>();
    if (!component) {
        engine::Log::error("[WindowFactory] The blackout template has no BlackoutComponent.");
        return nullptr;
    }
    // Repeated here because a replaced template may come without a RectTransform or unstretched.
    blackout->getOrAdd<engine::ui::RectTransform>().stretch();
    blackout->setAsFirstSibling();
    return component;
}

std::shared_ptr<Windows::IWindowPresenter> WindowFactory::CreateWindow(std::type_index presenterType,
                                                                       const Windows::WindowCreateInfo& info,
                                                                       engine::ui::RectTransform* parent,
                                                                       std::shared_ptr<Data::IWindowArgs> windowArgs) {
    if (info.PrefabPath.empty()) return nullptr;
    // Made before the template is instantiated, so an unregistered type leaves no stray object in
    // the scene.
    std::shared_ptr<Windows::IWindowPresenter> presenter = WindowsStorage::CreatePresenter(presenterType);
    if (!presenter) {
        engine::Log::error("[WindowFactory] No presenter is registered for " + info.PrefabPath + ".");
        return nullptr;
    }
    engine::GameObject* object = instantiate(info.PrefabPath.c_str(), parent ? &parent->gameObject() : nullptr);
    // info.Type selects the view on the new object; a failed instantiation skips the search and
    // counts as no view.
    Windows::IWindow* view = object ? WindowsStorage::FindView(info.Type, *object) : nullptr;
    if (!view) return presenter;
    // A view not derived from WindowBase is not given the presenter to hold here, so the caller's
    // pointer matters for keeping it alive.
    if (auto* base = dynamic_cast<Windows::WindowBase*>(view)) base->HoldPresenter(presenter);
    view->Initialize();
    // The view is initialised before the presenter receives it; windowArgs is moved away here and
    // must not be used below.
    presenter->Initialize(view, info.LayerName, std::move(windowArgs));
    presenter->SetWindowLayer();
    presenter->SetWindowActive(false);
    return presenter;
}

}  // namespace Blendora::Core::WindowSystem::Factory
