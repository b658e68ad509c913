/*
 * Keeps two tables: presenter type to window record and maker, and view type to the finder that
 * picks that view off a game object. Register captures the static types in closures and passes
 * them to store, so later lookups need only a run-time type_index. An unknown type gives an empty
 * result instead of an error. Clear is also hooked into the global resets at the Services stage.
 */
#include "core/windows/WindowsStorage.h"

#include "engine/globals/GlobalResets.h"

namespace Blendora::Core::WindowSystem {

namespace {

struct Entry {
    Windows::WindowCreateInfo info;
    WindowsStorage::PresenterCreator creator;
};

struct Registry {
    std::map<std::type_index, Entry> presenters;
    std::map<std::type_index, WindowsStorage::ViewFinder> views;
};

Registry& registry() {
    // Built on first use, so registrations made during static initialisation don't depend on file
    // order.
    static Registry r;
    return r;
}

}  // namespace

void WindowsStorage::store(std::type_index presenterType, Windows::WindowCreateInfo info, PresenterCreator creator,
                           ViewFinder finder) {
    auto& r = registry();
    // Presenters that share a view type share this one finder slot.
    r.views[info.Type] = std::move(finder);
    r.presenters[presenterType] = Entry{std::move(info), std::move(creator)};
}

Windows::WindowCreateInfo WindowsStorage::GetWindowInfo(std::type_index presenterType) {
    auto& presenters = registry().presenters;
    auto it = presenters.find(presenterType);
    return it == presenters.end() ? Windows::WindowCreateInfo{} : it->second.info;
}

std::optional<std::type_index> WindowsStorage::FindPresenterType(std::string_view templateName) {
    const std::string path = std::string(WindowsBasePath) + "/" + std::string(templateName);
    // Compares full paths: "Inventory/InventoryWindow" is sought as
    // "Prefabs/Windows/Inventory/InventoryWindow". If several presenters use one template, the
    // first in type_index order wins.
    for (const auto& [type, entry] : registry().presenters)
        if (entry.info.PrefabPath == path) return type;
    return std::nullopt;
}

std::shared_ptr<Windows::IWindowPresenter> WindowsStorage::CreatePresenter(std::type_index presenterType) {
    auto& presenters = registry().presenters;
    auto it = presenters.find(presenterType);
    return it == presenters.end() ? nullptr : it->second.creator();
}

Windows::IWindow* WindowsStorage::FindView(std::type_index viewType, engine::GameObject& object) {
    auto& views = registry().views;
    auto it = views.find(viewType);
    return it == views.end() ? nullptr : it->second(object);
}

std::map<std::type_index, Windows::WindowCreateInfo> WindowsStorage::ControllersLayers() {
    std::map<std::type_index, Windows::WindowCreateInfo> out;
    for (const auto& [type, entry] : registry().presenters) out.emplace(type, entry.info);
    return out;
}

void WindowsStorage::Clear() { registry() = Registry{}; }

}  // namespace Blendora::Core::WindowSystem

namespace {
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Services, "Blendora::Core::WindowSystem::WindowsStorage", &Blendora::Core::WindowSystem::WindowsStorage::Clear);
}  // namespace
