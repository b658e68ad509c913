#pragma once
// Makes an effect of the requested class, sets it up and hands it to the manager, which
// starts it at once. Every call makes a new effect; nothing is pooled.
//
//   factory->CreateEffect<MoveEffectWithPresenter>(presenter, &parameters);
//   factory->CreateEffect<MoveToUiEffect>(prizeRect, &parameters, [] { ... });
#include <functional>
#include <memory>
#include <type_traits>

#include "board/effects/IEffect.h"
#include "board/effects/IEffectWithPresenter.h"

namespace Blendora::Game::Effects {

class IEffectsFactory {
public:
    virtual ~IEffectsFactory() = default;

    // An effect on a board element's view.
    template <class T>
        requires std::is_base_of_v<IEffectWithPresenter, T> && std::is_base_of_v<IEffect, T>
    std::shared_ptr<T> CreateEffect(Core::FieldElements::IFieldElementPresenter* presenter,
                                    const IEffectParameters* parameters, std::function<void()> finishedCallback = {}) {
        auto effect = std::make_shared<T>();
        static_cast<IEffectWithPresenter&>(*effect).Setup(presenter, parameters, std::move(finishedCallback));
        AddToManager(effect);
        return effect;
    }

    // An effect on an interface rectangle.
    template <class T>
        requires std::is_base_of_v<IEffect, T>
    std::shared_ptr<T> CreateEffect(engine::ui::RectTransform* target, const IEffectParameters* parameters,
                                    std::function<void()> finishedCallback = {}) {
        auto effect = std::make_shared<T>();
        static_cast<IEffect&>(*effect).Setup(target, parameters, std::move(finishedCallback));
        AddToManager(effect);
        return effect;
    }

protected:
    // Hands a set-up effect to the manager.
    virtual void AddToManager(std::shared_ptr<IEffect> effect) = 0;
};

}  // namespace Blendora::Game::Effects
