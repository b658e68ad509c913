#pragma once
// The view of one board element: an object with its own rectangle and its own canvas (whose
// sorting order lifts it above the board while it moves), a component that lets it catch
// the pointer, the kind's icon as its first child and a blocker shown over a blocked
// element. It owns its presenter: the presenter lives exactly as long as the view, so code
// holding the presenter through the view's life never reaches a freed one.
#include <memory>

#include "core/animations/IAnimationController.h"
#include "core/mvp/View.h"
#include "core/services/IFieldElementView.h"
#include "core/utils/Event.h"
#include "engine/scene/Handle.h"

namespace engine {
class GameObject;
}
namespace Blendora::Core::Configs::Elements {
class FieldElementIconComponent;
}
namespace Blendora::Core::FieldElements {
class IFieldElementPresenter;
}

namespace Blendora::Game::Field::Elements {

class FieldElementView : public Core::MVP::View, public Core::FieldElements::IFieldElementView {
public:
    FieldElementView() = default;

    engine::ui::RectTransform* RectTransform() override;
    engine::ui::Canvas* Canvas() override;
    engine::ui::GraphicRaycaster* GraphicRaycaster() override;
    // The icon's blocked look and the blocker, exactly while locked.
    void Lock(bool isLocked) override;
    // Raises ResetStateEvent when anyone listens.
    void ResetState() override;

    // The animation controller on the view's object; null when it has none.
    Core::Animations::IAnimationController* AnimationController();
    // Template wiring.
    void SetBlocker(engine::GameObject* blocker);
    bool BlockerShown() const;
    // Keeps the presenter alive for as long as this view exists.
    void Own(std::shared_ptr<Core::FieldElements::IFieldElementPresenter> presenter);
    std::shared_ptr<Core::FieldElements::IFieldElementPresenter> Presenter() const { return _presenter; }

    Core::Utils::Event<> ResetStateEvent;

protected:
    // Keeps the icon as large as the view's own square (the cell it stands on).
    void lateUpdate() override;

private:
    Core::Configs::Elements::FieldElementIconComponent* IconComponent();

    // Template wiring (not saved):
    engine::Handle<engine::GameObject> _blocker;
    engine::Handle<Core::Configs::Elements::FieldElementIconComponent> _iconComponent;
    std::shared_ptr<Core::FieldElements::IFieldElementPresenter> _presenter;
};

}  // namespace Blendora::Game::Field::Elements
