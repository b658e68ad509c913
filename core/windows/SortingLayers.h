#pragma once
// The window layers the game opens windows on, bottom to top.

namespace Blendora::Core::WindowSystem {

struct SortingLayers {
    static constexpr const char* Main = "Main";
    static constexpr const char* Popup = "Popup";
    static constexpr const char* Modal = "Modal";
};

}  // namespace Blendora::Core::WindowSystem
