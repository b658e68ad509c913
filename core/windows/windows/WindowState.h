#pragma once
// Where a window is in its life: made (None), opening, open, hiding, hidden (its close
// transition played, its object still active), closing, closed (and destroyed).

namespace Blendora::Core::WindowSystem::Windows {

enum class WindowState { None = 0, Opening = 1, Opened = 2, Hiding = 3, Hidden = 4, Closing = 5, Closed = 6 };

}  // namespace Blendora::Core::WindowSystem::Windows
