#pragma once
// Makes live board elements. Nothing else builds an IFieldElement: start-up, the rules, the
// stock and the inventory all come here. Answers nothing for a kind that no chain of the
// loaded level holds, and for a level entry without an element.
//
// Builds plain data only, so start-up may call it on its worker thread.
#include "core/config/data/LevelElementData.h"
#include "core/config/elements/ElementConfig.h"
#include "core/field/FieldElementData.h"
#include "core/field/GridPoint.h"
#include "core/field/IFieldElement.h"

namespace Blendora::Game::Factories::FieldElement {

class IFieldElementFactory {
public:
    virtual ~IFieldElementFactory() = default;

    // From a saved form.
    virtual Core::FieldElements::FieldElementPtr CreateFieldElement(
        const Core::FieldElements::FieldElementData& data) = 0;
    // From a level's starting entry.
    virtual Core::FieldElements::FieldElementPtr CreateFieldElement(const Core::Configs::Data::LevelElementData& data) = 0;
    // A fresh element of a kind on a cell.
    virtual Core::FieldElements::FieldElementPtr CreateFieldElement(
        const Core::Configs::Elements::ElementConfigPtr& elementConfig, Core::FieldElements::GridPoint point,
        bool isBlocked) = 0;
};

}  // namespace Blendora::Game::Factories::FieldElement
