#pragma once
// Base of the game's own pop-up windows (the confirmation dialog, the roster, the hub menu,
// the settings and materials cards). It shows and hides its scene object, raises opened and
// closed events, and keeps one process-wide list of open windows in the order they opened,
// so the back key can close the topmost one. These windows are not part of the board's
// layered window system, and that system's windows are not counted here.
//
// Opening an open window runs the opening again (a refresh; it keeps its place in the list).
// Closing a window that is not open only hides it: OnClosed and OnWindowClosed run once per
// opening, however many ways (button, backdrop, back key, code) try to close it.
// Main thread only.
#include <string>
#include <vector>

#include "core/utils/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine::ui {
class Button;
class CanvasGroup;
class RectTransform;
}  // namespace engine::ui

namespace Drevikon::UI {

class BaseModalWindow : public engine::Component {
public:
    // References a scene would set; each may be left unset. Give them before the window wakes.
    void SetWindowId(std::string id) { windowId = std::move(id); }
    void SetCloseButton(engine::ui::Button* button);
    void SetBackdropButton(engine::ui::Button* button);
    void SetCanvasGroup(engine::ui::CanvasGroup* group);
    void SetContentTransform(engine::ui::RectTransform* rect);

    // The id, or the scene object's name when no id was given.
    std::string WindowId() const;
    bool IsOpen() const { return _isOpen; }
    engine::ui::CanvasGroup* CanvasGroup() const { return canvasGroup.lock(); }
    engine::ui::RectTransform* ContentTransform() const { return contentTransform.lock(); }

    virtual void Open();
    virtual void Close();
    // Shows again what the window shows, when that changed while it is open.
    virtual void RefreshContent() {}

    // Closes the last opened window that still exists and is open; false when there is none.
    static bool CloseTopmostModal();
    // The open windows, oldest first (entries of destroyed windows are skipped).
    static std::vector<BaseModalWindow*> OpenModals();

    Blendora::Core::Utils::Event<BaseModalWindow&> OnOpened;
    Blendora::Core::Utils::Event<BaseModalWindow&> OnClosed;

protected:
    // Subclasses that override these call the base first.
    void awake() override;
    void onDestroy() override;

    virtual void OnWindowOpened() {}
    virtual void OnWindowClosed() {}

private:
    static std::vector<engine::Handle<BaseModalWindow>>& OpenList();
    void Show(bool visible);

    // Scene references:
    std::string windowId;
    engine::Handle<engine::ui::Button> closeButton;
    engine::Handle<engine::ui::Button> backdropButton;
    engine::Handle<engine::ui::CanvasGroup> canvasGroup;
    engine::Handle<engine::ui::RectTransform> contentTransform;
    // Not saved:
    bool _isOpen = false;
};

}  // namespace Drevikon::UI
