#pragma once
// Template names of the board's windows, below WindowsStorage::WindowsBasePath.

namespace Blendora::Core::WindowSystem {

struct WindowName {
    static constexpr const char* Inventory = "Inventory/InventoryWindow";
    static constexpr const char* UserInfo = "UserProgress/UserInfoWindow";
    static constexpr const char* ElementInfo = "ElementInfo/ElementInfoWindow";
};

}  // namespace Blendora::Core::WindowSystem
