/*
 * Plays a jump by writing heights and scales from curves prepared at setup. The constructor looks
 * up the config, Setup records the starting position and scale and builds both curves from them,
 * and each Update advances the progress and applies the curves until it restores the recorded
 * values and finishes.
 */
#include "board/effects/JumpEffect.h"

#include "board/effects/EffectName.h"
#include "board/effects/UiSpace.h"
#include "core/helpers/CurvesHelper.h"
#include "core/services/IConfigsService.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Blendora::Game::Effects {

using Core::Helpers::CurvesHelper;

JumpEffect::JumpEffect() {
    if (ConfigsService)
        _effectConfig = ConfigsService->GetEffectConfig<Core::Configs::Effects::JumpEffectConfig>(EffectName::JumpElement);
    if (!_effectConfig)
        engine::Log::warning(std::string("[JumpEffect] No jump effect config named \"") + EffectName::JumpElement +
                             "\"; the jump ends at once.");
}

void JumpEffect::Setup(engine::ui::RectTransform* target, const IEffectParameters*,
                       std::function<void()> finishedCallback) {
    SetTarget(target);
    FinishedCallback = std::move(finishedCallback);
    // The callback is already stored, so with no target the first update after Start still
    // finishes and runs it.
    if (!target) return;
    const glm::vec3 world = UiSpace::WorldPosition(*target);
    _initialPosition = glm::vec2(world);
    _initialScale = target->transform().localScale();
    if (_effectConfig) {
        _jumpCurve = CurvesHelper::CopyCurveFrom(_effectConfig->CurveY, _initialPosition.y);
        _scaleCurve = CurvesHelper::CopyCurveFrom(_effectConfig->ScaleCurve, _initialScale.x);
    }
}

void JumpEffect::Update() {
    if (!Started()) return;
    engine::ui::RectTransform* target = Target();
    if (!target) return Finish();
    // With no config the duration is 0, so Advance returns 1 and the landing branch runs before
    // either curve is read.
    _progress = Advance(_progress, _effectConfig ? _effectConfig->Duration : 0.0f);
    if (_progress >= 1.0f) {
        UiSpace::SetWorldPosition(*target, glm::vec3(_initialPosition, 0.0f));
        target->transform().setLocalScale(_initialScale);
        return Finish();
    }
    const float y = _jumpCurve.evaluate(_progress);
    const float s = _scaleCurve.evaluate(_progress);
    // x and z are read afresh, so a sideways shift made by other code lasts until landing.
    const glm::vec3 world = UiSpace::WorldPosition(*target);
    UiSpace::SetWorldPosition(*target, glm::vec3(world.x, y, world.z));
    target->transform().setLocalScale(glm::vec3(s, s, target->transform().localScale().z));
}

}  // namespace Blendora::Game::Effects
