#pragma once
// Makes the view and presenter that show one live element. Every request makes a new view
// object (nothing gives views back); the caller owns the presenter and attaches it to a cell.
#include <memory>

#include "core/field/IFieldElement.h"
#include "core/services/IFieldElementPresenter.h"

namespace Blendora::Game::Factories::FieldElement {

class IFieldElementVisualFactory {
public:
    virtual ~IFieldElementVisualFactory() = default;
    // Null (logged) when the element's type has no view template.
    virtual std::shared_ptr<Core::FieldElements::IFieldElementPresenter> CreateFieldElement(
        const Core::FieldElements::FieldElementPtr& element) = 0;
};

}  // namespace Blendora::Game::Factories::FieldElement
