#pragma once
// The element presenter of a board without a screen. It keeps, through its model, the state
// the rules, hints and effects read and write (cell, busy, locked, selected, tap count, the
// animation state) and moves its view object under the cell anchor it is given; everything
// that is only drawn is left out. Regular elements and generators share it: the generator's
// timer ring is drawing only.
//
// Owned by whoever made it (the element view factory); the view is held weakly, and
// destroying the view disposes the presenter.
#include "board/field/headless/HeadlessFieldElementModel.h"
#include "board/field/headless/HeadlessFieldElementView.h"
#include "core/mvp/Presenter.h"
#include "core/services/IFieldElementPresenter.h"

namespace Blendora::Game::Field::Headless {

class HeadlessFieldElementPresenter final
    : public Core::MVP::Presenter<HeadlessFieldElementView, HeadlessFieldElementModel>,
      public Core::FieldElements::IFieldElementPresenter {
    using Base = Core::MVP::Presenter<HeadlessFieldElementView, HeadlessFieldElementModel>;

public:
    using Base::View;

    ~HeadlessFieldElementPresenter() override { StopListeningToView(); }

    void Initialize(Core::MVP::IView* view) override { Base::Initialize(view); }
    void Dispose() override { Base::Dispose(); }

    Core::FieldElements::FieldElementState State() const override { return _state; }
    engine::Transform* Transform() override;
    engine::ui::RectTransform* RectTransform() override { return nullptr; }
    engine::ui::Canvas* Canvas() override { return nullptr; }
    bool IsAvailable() const override { return !IsBusy() && !IsLocked(); }
    bool IsBusy() const override { return Model().IsBusy(); }
    bool IsLocked() const override { return Model().IsLocked(); }
    // Keeps the element; the model takes its cell and lock; the view object is named
    // "[row, column] name".
    void Update(const Core::FieldElements::FieldElementPtr& fieldElement) override;
    void Activate(bool isActive) override;
    void Release() override {}
    void SetBusy(bool isBusy) override { Model().SetIsBusy(isBusy); }
    void Select(bool isSelected) override { Model().SetSelected(isSelected); }
    void StartDrag() override;
    void EndDrag() override;
    // Moves the view object under parent's object; resetPosition puts it at the anchor.
    void SetParent(engine::Transform* parent, bool resetPosition) override;
    void SetPoint(Core::FieldElements::GridPoint point) override { Model().SetPoint(point); }
    void SetLock(bool block) override;
    // Deselects and destroys the view object (which disposes this presenter).
    void Remove() override;
    void ResetPosition() override;
    Core::FieldElements::IFieldElementView* GetView() override { return View(); }
    Core::FieldElements::IFieldElementModel* GetModel() override { return &Model(); }
    void SetState(Core::FieldElements::FieldElementState state) override { _state = state; }

    const Core::FieldElements::FieldElementPtr& FieldElement() const { return _fieldElement; }

protected:
    void OnInitialize(HeadlessFieldElementView* view) override;
    void OnDispose() override;

private:
    void StopListeningToView();

    Core::FieldElements::FieldElementPtr _fieldElement;
    Core::FieldElements::FieldElementState _state = Core::FieldElements::FieldElementState::Idle;
    Core::Utils::EventToken _resetToken = 0;
};

}  // namespace Blendora::Game::Field::Headless
