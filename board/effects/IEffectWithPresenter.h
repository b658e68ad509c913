#pragma once
// An effect that moves a board element's view: it marks the element busy and raises its
// view above the board while it runs.
#include <functional>

namespace Blendora::Core::FieldElements {
class IFieldElementPresenter;
}

namespace Blendora::Game::Effects {

class IEffectParameters;

class IEffectWithPresenter {
public:
    virtual ~IEffectWithPresenter() = default;

    virtual void Setup(Core::FieldElements::IFieldElementPresenter* presenter, const IEffectParameters* parameters,
                       std::function<void()> finishedCallback) = 0;
    // Null once the element's view is gone.
    virtual Core::FieldElements::IFieldElementPresenter* GetPresenter() const = 0;
};

}  // namespace Blendora::Game::Effects
