/*
 * Answers questions about cells and occupancy from the board's maps, and rebuilds the generator
 * lists from the elements.
 */
#include "board/field/FieldLogicModel.h"

#include "engine/scene/Transform.h"

namespace Blendora::Game::Field {

glm::vec3 FieldLogicModel::GetPosition(GridPoint point) const {
    auto it = CellComponents.find(point);
    if (it == CellComponents.end()) return glm::vec3(0.0f);
    IFieldCell* cell = it->second.lock();
    return cell ? cell->AnchorPosition() : glm::vec3(0.0f);
}

// An entry with a null element counts as free, and so does the element's own cell, so repeating a
// creation is not refused.
bool FieldLogicModel::IsOccupiedByOther(GridPoint point, const FieldElementPtr& element) const {
    auto it = FieldElements.find(point);
    return it != FieldElements.end() && it->second && it->second != element;
}

void FieldLogicModel::CollectGenerators() {
    OpeningGenerator = nullptr;
    AllGenerators.clear();
    for (const auto& [point, element] : FieldElements) {
        if (!element) continue;
        const auto& opening = element->GeneratorOpenParameters();
        // The first match is kept; later started openings don't replace it.
        if (!OpeningGenerator && opening && opening->StartOpeningTime() != 0) OpeningGenerator = element;
        if (element->GeneratorParameters()) AllGenerators.push_back(element);
    }
}

}  // namespace Blendora::Game::Field
