/*
 * Calls from the board go to the model first and then to the view, so the model stays right even
 * when the view is gone. The animation state makes a round trip: SetState records it and sends it
 * to the controller, and the return to rest arrives through the view's ResetStateEvent, which sets
 * the state back to Idle. That event is hooked up in OnInitialize, so Initialize has to run before
 * resets are noticed. Derived presenters extend Update, Release and OnDispose and call these
 * versions first.
 */
#pragma once
// The presenter of one element view, as the board, its rules, the hints and the effects
// talk to it (IFieldElementPresenter): it keeps the element shown, mirrors the element's
// cell and lock into its model, parents the view under a cell's anchor, lifts the view
// while it is dragged (canvas sorting order 2, no pointer catching) and puts it back
// (order 1), and passes the hint animation state to the view's animation controller.
//
// Lives as long as its view (the view owns it); every step that needs the view skips
// quietly once the view is gone.
#include <string>

#include "core/animations/AnimationStateValue.h"
#include "core/animations/IAnimationListener.h"
#include "core/field/IFieldElement.h"
#include "core/field/IInfoParameters.h"
#include "core/helpers/RectTransformExtensions.h"
#include "core/mvp/Presenter.h"
#include "core/services/IFieldElementPresenter.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"

namespace Blendora::Game::Field::Elements {

template <class TView, class TModel>
class FieldElementPresenterBase : public Core::MVP::Presenter<TView, TModel>,
                                  public Core::FieldElements::IFieldElementPresenter,
                                  public Core::Animations::IAnimationListener {
    using Base = Core::MVP::Presenter<TView, TModel>;

public:
    static constexpr int RestingSortingOrder = 1;
    static constexpr int DraggedSortingOrder = 2;

    using Base::Model;
    using Base::View;

    // The handler added in OnInitialize captures this, so it must not stay in the view's event
    // after the presenter is gone.
    ~FieldElementPresenterBase() override { StopListeningToView(); }

    void Initialize(Core::MVP::IView* view) override { Base::Initialize(view); }
    void Dispose() override { Base::Dispose(); }

    Core::FieldElements::FieldElementState State() const override { return _state; }
    engine::Transform* Transform() override {
        TView* view = View();
        return view ? &view->transform() : nullptr;
    }
    engine::ui::RectTransform* RectTransform() override {
        TView* view = View();
        return view ? view->RectTransform() : nullptr;
    }
    engine::ui::Canvas* Canvas() override {
        TView* view = View();
        return view ? view->Canvas() : nullptr;
    }
    // Both flags must be clear: a busy element and a locked one are equally unavailable.
    bool IsAvailable() const override { return !IsBusy() && !IsLocked(); }
    bool IsBusy() const override { return Model().IsBusy(); }
    bool IsLocked() const override { return Model().IsLocked(); }

    // Shows another element, or the same one after a change. The view is locked from the model
    // rather than from the info, so an element without info keeps the cell and lock the model had
    // before.
    void Update(const Core::FieldElements::FieldElementPtr& fieldElement) override {
        FieldElement = fieldElement;
        const auto& info = fieldElement ? fieldElement->InfoParameters() : nullptr;
        if (info) {
            Model().SetPoint(info->LogicPosition());
            Model().SetIsLocked(info->IsBlocked());
        }
        TView* view = View();
        if (!view) return;
        if (info) {
            const auto point = info->LogicPosition();
            // The object is named after its cell and element, for example "[3, 5] " followed by
            // the element's name.
            view->gameObject().setName("[" + std::to_string(point.X()) + ", " + std::to_string(point.Y()) + "] " +
                                       info->Name());
        }
        view->Lock(Model().IsLocked());
        // Raises the reset event, so a hint state left from before the update is recorded as Idle
        // again.
        view->ResetState();
    }

    void Activate(bool isActive) override {
        // Deselected whether shown or hidden, which also clears the taps counted during a
        // selection.
        Model().SetSelected(false);
        if (TView* view = View()) view->gameObject().setActive(isActive);
    }

    void Release() override {}

    void Remove() override {
        Model().SetSelected(false);
        // Unhooked before the object is destroyed, so a reset raised from then on no longer
        // reaches this presenter.
        StopListeningToView();
        if (TView* view = View()) view->gameObject().destroy();
    }

    // Moves the view under the given anchor, or detaches it when parent is null. With
    // resetPosition it lands on the anchor's centre offset of (0, 0); without it an offset of (30,
    // -12) stays (30, -12), so a move can be animated from there.
    void SetParent(engine::Transform* parent, bool resetPosition) override {
        TView* view = View();
        if (!view) return;
        engine::GameObject& object = view->gameObject();
        object.setParent(parent ? &parent->gameObject() : nullptr, false);
        if (engine::ui::RectTransform* rect = view->RectTransform()) {
            // Read before Stretch and written back after it, so the offset does not depend on what
            // stretching does to the rectangle.
            const glm::vec2 kept = rect->anchoredPosition();
            Core::Helpers::RectTransformExtensions::Stretch(*rect);
            rect->setAnchoredPosition(resetPosition ? glm::vec2(0.0f) : kept);
        }
        // Read after the anchored position is final, so x and y carry it over; only the depth is
        // flattened to 0 and the scale set to 1.
        const glm::vec3 local = object.transform().localPosition();
        object.transform().setLocalScale(glm::vec3(1.0f));
        object.transform().setLocalPosition(glm::vec3(local.x, local.y, 0.0f));
    }

    void ResetPosition() override {
        if (engine::ui::RectTransform* rect = RectTransform()) rect->setAnchoredPosition(glm::vec2(0.0f));
    }

    void SetPoint(Core::FieldElements::GridPoint point) override { Model().SetPoint(point); }

    // Sets model and view together, so IsLocked and the blocker on screen agree.
    void SetLock(bool block) override {
        Model().SetIsLocked(block);
        if (TView* view = View()) view->Lock(block);
    }

    void Select(bool isSelected) override { Model().SetSelected(isSelected); }

    void StartDrag() override { Lift(true); }
    void EndDrag() override { Lift(false); }

    void SetBusy(bool isBusy) override { Model().SetIsBusy(isBusy); }

    Core::FieldElements::IFieldElementView* GetView() override { return View(); }
    Core::FieldElements::IFieldElementModel* GetModel() override { return &Model(); }

    void SetState(Core::FieldElements::FieldElementState state) override {
        // Recorded before the view is looked up, so State reports the request even when there is
        // no view or controller to play it.
        _state = state;
        TView* view = View();
        if (!view) return;
        if (auto* controller = view->AnimationController()) {
            Core::Animations::AnimationStateValue value;
            // The controller checks this type before it reads the value, so it must be
            // FieldElementState itself.
            value.Type = typeid(Core::FieldElements::FieldElementState);
            value.Value = static_cast<int>(state);
            value.Name = state == Core::FieldElements::FieldElementState::Hint ? "Hint" : "Idle";
            controller->SetState(value);
        }
    }

    // Called by the animation controller when it is disabled. It goes through the view's event
    // instead of setting the state directly, so other listeners of the view hear it as well.
    void ResetAnimationState() override {
        if (TView* view = View()) view->ResetState();
    }

    // The element the view shows now.
    Core::FieldElements::FieldElementPtr FieldElement;

protected:
    // The token is kept for unsubscribing, and the controller gets this presenter as its listener.
    void OnInitialize(TView* view) override {
        _resetToken = view->ResetStateEvent.add([this] { _state = Core::FieldElements::FieldElementState::Idle; });
        if (auto* controller = view->AnimationController()) controller->Initialize(this);
    }

    void OnDispose() override { StopListeningToView(); }

private:
    // Dragged: above the board and transparent to the pointer, so the cell beneath is found.
    void Lift(bool dragged) {
        TView* view = View();
        if (!view) return;
        if (engine::ui::Canvas* canvas = view->Canvas())
            canvas->setSortingOrder(dragged ? DraggedSortingOrder : RestingSortingOrder);
        // With its raycaster off, the dragged view does not catch the pointer itself; EndDrag must
        // follow StartDrag, or the view stays deaf to it.
        if (engine::ui::GraphicRaycaster* raycaster = view->GraphicRaycaster()) raycaster->setEnabled(!dragged);
    }

    // Token 0 means not listening, so Remove, OnDispose and the destructor can each call this in
    // turn and only the first has an effect.
    void StopListeningToView() {
        if (_resetToken == 0) return;
        if (TView* view = View()) view->ResetStateEvent.remove(_resetToken);
        _resetToken = 0;
    }

    Core::FieldElements::FieldElementState _state = Core::FieldElements::FieldElementState::Idle;
    Core::Utils::EventToken _resetToken = 0;
};

}  // namespace Blendora::Game::Field::Elements
