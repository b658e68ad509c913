#pragma once
// The element view of a board without a screen: a scene component that keeps what the
// screen would show and the rules read back (locked or not), and raises ResetStateEvent.
// It has no rectangle, canvas or pointer-hit component. The board screen's view replaces
// it by registering its own template under the same path.
#include <string>

#include "core/mvp/View.h"
#include "core/services/IFieldElementView.h"
#include "core/utils/Event.h"

namespace Blendora::Game::Field::Headless {

class HeadlessFieldElementView final : public Core::MVP::View, public Core::FieldElements::IFieldElementView {
public:
    HeadlessFieldElementView() = default;

    // Registers a template under path whose root carries this view.
    static void RegisterTemplate(const std::string& path);

    engine::ui::RectTransform* RectTransform() override { return nullptr; }
    engine::ui::Canvas* Canvas() override { return nullptr; }
    engine::ui::GraphicRaycaster* GraphicRaycaster() override { return nullptr; }
    void Lock(bool isLocked) override { _shownLocked = isLocked; }
    void ResetState() override;

    // Whether the blocker would be shown.
    bool ShownLocked() const { return _shownLocked; }
    // Whether the view would draw above the board and let pointer rays through (dragging).
    bool Dragged() const { return _dragged; }
    void SetDragged(bool dragged) { _dragged = dragged; }

    Core::Utils::Event<> ResetStateEvent;

private:
    bool _shownLocked = false;
    bool _dragged = false;
};

}  // namespace Blendora::Game::Field::Headless
