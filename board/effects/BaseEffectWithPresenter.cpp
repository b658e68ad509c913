/*
 * Wraps an inner effect that does the moving, while this object handles the element's busy flag
 * and drawing order. Setup gives both the same rectangle, Start prepares the element before
 * starting the inner effect, and Update only forwards. The end travels back through the inner
 * effect's callback, which releases the element and then finishes the wrapper.
 */
#include "board/effects/BaseEffectWithPresenter.h"

#include "core/services/IFieldElementPresenter.h"
#include "core/services/IFieldElementView.h"
#include "engine/ui/Canvas.h"

namespace Blendora::Game::Effects {

using Core::FieldElements::IFieldElementPresenter;

void BaseEffectWithPresenter::Setup(IFieldElementPresenter* presenter, const IEffectParameters* parameters,
                                    std::function<void()> finishedCallback) {
    engine::ui::RectTransform* rect = nullptr;
    if (presenter) {
        auto* view = presenter->GetView();
        _presenter = view ? engine::Handle<IFieldElementPresenter>(presenter, view->lifeToken())
                          : engine::Handle<IFieldElementPresenter>();
        rect = presenter->RectTransform();
    }
    SetTarget(rect);
    FinishedCallback = std::move(finishedCallback);
    Inner().Setup(rect, parameters, [this] { FinishCallbackHandler(); });
}

void BaseEffectWithPresenter::Start() {
    BaseEffect::Start();
    Inner().Start();
}

void BaseEffectWithPresenter::Update() {
    if (Inner().Started()) Inner().Update();
}

void BaseEffectWithPresenter::OnStarted() {
    IFieldElementPresenter* presenter = GetPresenter();
    if (!presenter) return;
    if (engine::ui::Canvas* canvas = presenter->Canvas()) canvas->setSortingOrder(MovingSortingOrder);
    presenter->SetBusy(true);
}

void BaseEffectWithPresenter::Release() {
    IFieldElementPresenter* presenter = GetPresenter();
    if (!presenter) return;
    if (engine::ui::Canvas* canvas = presenter->Canvas()) canvas->setSortingOrder(RestingSortingOrder);
    presenter->SetBusy(false);
}

void BaseEffectWithPresenter::FinishCallbackHandler() {
    // Released before Finish because the caller's callback may start another effect on this
    // element; releasing afterwards would clear the busy flag that effect had just set.
    Release();
    Finish();
}

}  // namespace Blendora::Game::Effects
