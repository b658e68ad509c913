#pragma once
// What the layout asks of the tab bar, which sits above it (shell/navigation): the final say
// on whether the 3D world is drawn, and its phone or tablet geometry. The tab bar registers
// itself as Current while it lives.
namespace Drevikon::UI {

class ITabBarLayout {
public:
    virtual ~ITabBarLayout() = default;
    virtual void UpdateCameraRendering() = 0;
    virtual void SetLayoutMode(bool tablet) = 0;

    static ITabBarLayout* Current() { return current(); }
    static void SetCurrent(ITabBarLayout* bar) { current() = bar; }
    // Only while it still is the current one.
    static void ClearCurrent(const ITabBarLayout* bar) {
        if (current() == bar) current() = nullptr;
    }

private:
    static ITabBarLayout*& current() {
        static ITabBarLayout* bar = nullptr;
        return bar;
    }
};

}  // namespace Drevikon::UI
