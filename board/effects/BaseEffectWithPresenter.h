#pragma once
// Base of the effects on a board element's view: the element is busy (it ignores taps and
// cannot be dragged) and its view draws above the board (canvas sorting order 2) while the
// inner effect moves the view's rectangle; when the inner effect ends, the view goes back to
// order 1, the element is free again, and the caller's callback runs.
//
// The presenter is held through its view's life: a view destroyed mid-flight is skipped.
#include <functional>

#include "board/effects/BaseEffect.h"
#include "board/effects/IEffectWithPresenter.h"
#include "engine/scene/Handle.h"

namespace Blendora::Game::Effects {

class BaseEffectWithPresenter : public BaseEffect, public IEffectWithPresenter {
public:
    static constexpr int MovingSortingOrder = 2;
    static constexpr int RestingSortingOrder = 1;

    using BaseEffect::Setup;
    Core::FieldElements::IFieldElementPresenter* GetPresenter() const override { return _presenter.lock(); }
    void Setup(Core::FieldElements::IFieldElementPresenter* presenter, const IEffectParameters* parameters,
               std::function<void()> finishedCallback) override;
    void Start() override;
    void Update() override;

protected:
    BaseEffectWithPresenter() = default;

    // The effect that moves the view; each wrapper owns its own.
    virtual BaseEffect& Inner() = 0;
    // The inner effect has ended.
    virtual void FinishCallbackHandler();
    void OnStarted() override;
    // Back to rest: sorting order 1, not busy.
    void Release();

private:
    engine::Handle<Core::FieldElements::IFieldElementPresenter> _presenter;
};

}  // namespace Blendora::Game::Effects
