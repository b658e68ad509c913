/*
 * Carries an interface element from a given world position to a HUD counter, scaling it on the
 * way. Setup fixes both ends of the path and takes the scale curve, so Update only advances the
 * progress and places the target. Both work in the world units of UiSpace, and neither follows a
 * counter that moves after Setup.
 */
#include "board/effects/MoveToUiEffect.h"

#include <algorithm>
#include <string>

#include "board/effects/EffectName.h"
#include "board/effects/HudTargets.h"
#include "board/effects/MoveEffectParameters.h"
#include "board/effects/UiSpace.h"
#include "core/helpers/CurvesHelper.h"
#include "core/services/IConfigsService.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Blendora::Game::Effects {

using Core::Helpers::CurvesHelper;

void MoveToUiEffect::Setup(engine::ui::RectTransform* target, const IEffectParameters* parameters,
                           std::function<void()> finishedCallback) {
    SetTarget(target);
    FinishedCallback = std::move(finishedCallback);
    std::string name = EffectName::MoveToUiElement;
    // An overridden name replaces the default, so one class serves several configs.
    if (parameters && parameters->OverriddenName()) name = *parameters->OverriddenName();
    if (ConfigsService)
        _effectConfig = ConfigsService->GetEffectConfig<Core::Configs::Effects::MoveToUiEffectConfig>(name);
    if (!_effectConfig)
        engine::Log::warning("[MoveToUiEffect] No move-to-HUD effect config named \"" + name +
                             "\"; the flight ends at once.");
    if (const auto* move = dynamic_cast<const MoveEffectParameters*>(parameters)) {
        _moveFrom = move->FromPosition;
        // Both ends start equal: without a registered counter the straight part of the path has no
        // length. ToPosition is not read here.
        _moveTo = _moveFrom;
        if (engine::ui::RectTransform* counter = Helpers::HudTargets::GetTarget(move->TargetInHud))
            _moveTo = UiSpace::WorldPosition(*counter);
        else
            engine::Log::warning("[MoveToUiEffect] No HUD counter is registered for the target; the item stays "
                                 "where it is.");
    } else {
        engine::Log::warning("[MoveToUiEffect] Set up without move parameters; the item stays where it is.");
        if (target) _moveFrom = _moveTo = UiSpace::WorldPosition(*target);
    }
    // Only the x scale is passed on, because Update applies one curve value to both x and y.
    if (_effectConfig && target)
        _scaleCurve = CurvesHelper::CopyCurveFrom(_effectConfig->ScaleCurve, target->transform().localScale().x);
}

void MoveToUiEffect::Update() {
    if (!Started()) return;
    engine::ui::RectTransform* target = Target();
    // Without a target there is nothing left to move, so the effect finishes early.
    if (!target) return Finish();
    _progress = Advance(_progress, _effectConfig ? _effectConfig->Duration : 0.0f);
    if (_effectConfig) {
        const float x = _effectConfig->PositionXCurve.evaluate(_progress);
        const float y = _effectConfig->PositionYCurve.evaluate(_progress);
        const float s = _scaleCurve.evaluate(_progress);
        // Only the straight part is clamped; the curves get the raw progress. From x 100 to x 300
        // at progress 0.25 with an offset of 10, x is 100 + 200 * 0.25 + 10 = 160.
        const float t = std::clamp(_progress, 0.0f, 1.0f);
        UiSpace::SetWorldPosition(*target, _moveFrom + (_moveTo - _moveFrom) * t + glm::vec3(x, y, 0.0f));
        target->transform().setLocalScale(glm::vec3(s, s, 1.0f));
    }
    // Tested after the placement, so the last step is still drawn before the effect finishes.
    if (_progress >= 1.0f) Finish();
}

}  // namespace Blendora::Game::Effects
