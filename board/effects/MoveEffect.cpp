/*
 * Flies a target along a straight line with curve offsets laid on top. Setup settles both
 * endpoints, places the target on the first and prepares the scale curve. Update then recomputes
 * the position from those endpoints and the progress, so no error builds up between frames.
 * Reaching 1 skips the curves, writes the destination and finishes.
 */
#include "board/effects/MoveEffect.h"

#include <algorithm>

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

MoveEffect::MoveEffect() {
    if (ConfigsService)
        _effectConfig = ConfigsService->GetEffectConfig<Core::Configs::Effects::MoveEffectConfig>(EffectName::MoveElement);
    if (!_effectConfig)
        engine::Log::warning(std::string("[MoveEffect] No move effect config named \"") + EffectName::MoveElement +
                             "\"; the move ends at once.");
}

void MoveEffect::Setup(engine::ui::RectTransform* target, const IEffectParameters* parameters,
                       std::function<void()> finishedCallback) {
    SetTarget(target);
    FinishedCallback = std::move(finishedCallback);
    if (!target) return;
    // The cast also yields null for null parameters, which leads to the warning branch.
    if (const auto* move = dynamic_cast<const MoveEffectParameters*>(parameters)) {
        _moveFrom = move->FromPosition;
        _moveTo = move->ToPosition;
        UiSpace::SetWorldPosition(*target, _moveFrom);
        if (move->TargetInHud != Enums::HudPanelType::None) {
            if (engine::ui::RectTransform* counter = Helpers::HudTargets::GetTarget(move->TargetInHud))
                _moveTo = UiSpace::WorldPosition(*counter);
            else
                engine::Log::warning("[MoveEffect] No HUD counter is registered for the target; flying to the given "
                                     "position.");
        }
    } else {
        engine::Log::warning("[MoveEffect] Set up without move parameters; the element stays where it is.");
        // Equal endpoints cancel the straight part, leaving only the curve offsets until the last
        // update puts the target back.
        _moveFrom = _moveTo = UiSpace::WorldPosition(*target);
    }
    if (_effectConfig)
        _scaleCurve = CurvesHelper::CopyCurveFrom(_effectConfig->ScaleCurve, target->transform().localScale().x);
}

void MoveEffect::Update() {
    if (!Started()) return;
    engine::ui::RectTransform* target = Target();
    if (!target) return Finish();
    _progress = Advance(_progress, _effectConfig ? _effectConfig->Duration : 0.0f);
    if (_progress >= 1.0f) {
        UiSpace::SetWorldPosition(*target, _moveTo);
        target->transform().setLocalScale(glm::vec3(1.0f));
        return Finish();
    }
    // The config needs no null check here: without one the duration is 0, so Advance returned 1
    // and the method has already left.
    const float x = _effectConfig->PositionXCurve.evaluate(_progress);
    const float y = _effectConfig->PositionYCurve.evaluate(_progress);
    const float s = _scaleCurve.evaluate(_progress);
    const float t = std::clamp(_progress, 0.0f, 1.0f);
    // Going from x 0 to 100 at progress 0.25 with an x offset of 8 puts the target at 33; z
    // follows the straight line alone.
    UiSpace::SetWorldPosition(*target, _moveFrom + (_moveTo - _moveFrom) * t + glm::vec3(x, y, 0.0f));
    target->transform().setLocalScale(glm::vec3(s, s, 1.0f));
}

}  // namespace Blendora::Game::Effects
