#pragma once
// The process-wide registry of windows: for each presenter type, where its window comes from
// (layer, template path, view type), and how to make the presenter and find its view.
// Keys are exact presenter types. Registering a type again replaces its entry. The board's
// root registers its windows before opening any.
//
//   WindowsStorage::Register<InventoryPresenter, InventoryWindow>(WindowName::Inventory, SortingLayers::Main);
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

#include "core/windows/windows/IWindow.h"
#include "core/windows/windows/IWindowPresenter.h"
#include "core/windows/windows/WindowCreateInfo.h"
#include "engine/scene/GameObject.h"

namespace Blendora::Core::WindowSystem {

class WindowsStorage {
public:
    static constexpr const char* WindowsBasePath = "Prefabs/Windows";

    using PresenterCreator = std::function<std::shared_ptr<Windows::IWindowPresenter>()>;
    using ViewFinder = std::function<Windows::IWindow*(engine::GameObject&)>;

    WindowsStorage() = delete;

    // Stores {layerName, "Prefabs/Windows/" + templateName, TView} under TPresenter.
    template <class TPresenter, class TView>
    static void Register(std::string_view templateName, std::string_view layerName) {
        static_assert(std::is_base_of_v<Windows::IWindowPresenter, TPresenter>, "TPresenter is a window presenter");
        static_assert(std::is_default_constructible_v<TPresenter>, "TPresenter has a parameterless constructor");
        static_assert(std::is_base_of_v<Windows::IWindow, TView> && std::is_base_of_v<engine::Component, TView>,
                      "TView is a window view component");
        Windows::WindowCreateInfo info{std::string(layerName), std::string(WindowsBasePath) + "/" +
                                                                   std::string(templateName),
                                       typeid(TView)};
        store(typeid(TPresenter), std::move(info), [] { return std::make_shared<TPresenter>(); },
              [](engine::GameObject& object) -> Windows::IWindow* { return object.get<TView>(); });
    }

    // The stored record, or the all-empty one.
    template <class TPresenter>
    static Windows::WindowCreateInfo GetWindowInfo() {
        return GetWindowInfo(typeid(TPresenter));
    }
    static Windows::WindowCreateInfo GetWindowInfo(std::type_index presenterType);

    // The presenter type registered for the template name (WindowName), for callers that
    // cannot see the presenter's class; nothing when no window uses that template.
    static std::optional<std::type_index> FindPresenterType(std::string_view templateName);

    // A new presenter of a registered type; null for an unknown one.
    static std::shared_ptr<Windows::IWindowPresenter> CreatePresenter(std::type_index presenterType);
    // The component of a registered view type on the object (or a subclass of it); null when
    // the object has none or no presenter registered that view type.
    static Windows::IWindow* FindView(std::type_index viewType, engine::GameObject& object);

    // ControllersLayers: presenter type to its record, every registered entry.
    static std::map<std::type_index, Windows::WindowCreateInfo> ControllersLayers();
    // Forgets every entry (tests).
    static void Clear();

private:
    static void store(std::type_index presenterType, Windows::WindowCreateInfo info, PresenterCreator creator,
                      ViewFinder finder);
};

}  // namespace Blendora::Core::WindowSystem
