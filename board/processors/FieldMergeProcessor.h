#pragma once
// Selection on tap, and the drop road: a drag that ends on another cell moves the element,
// exchanges two elements, merges two equal ones into the next kind of their chain, or
// speeds up a charging generator with a time consumable; anything else snaps back.
//
// A generator merge first asks the mall's validator when one is plugged in; a refused
// generator pair snaps back instead of exchanging places. Merged generators keep the
// charges they had (unless the new kind starts charged).
#include <string>

#include "board/factories/IFieldElementFactory.h"
#include "board/processors/FieldActionProcessorBase.h"
#include "core/services/IEvolutionsService.h"

namespace Blendora::Game::Field::Actions {

class FieldMergeProcessor final : public FieldActionProcessorBase {
public:
    FieldMergeProcessor();

    // Counts the tap and selects the element when it is not selected yet.
    void ProcessClick(IFieldCell* cell) override;
    void ProcessEndDrag(Core::FieldElements::GridPoint from, engine::GameObject* target) override;

    // The charges a merged generator starts with: the sum of both parents' gathered and
    // ready charges (saturated at the 32-bit range), before it is brought up to the clock.
    static std::int32_t CarriedCharges(const Core::FieldElements::IGeneratorParameters& a,
                                       const Core::FieldElements::IGeneratorParameters& b);
    // "30m" below an hour, else "2h" (whole units, truncated).
    static std::string SpeedupText(std::int32_t seconds);

private:
    // The element that merging the elements at from and to makes, or null.
    Core::FieldElements::FieldElementPtr TryMerge(Core::FieldElements::GridPoint from, Core::FieldElements::GridPoint to);
    // True when the drop was a time consumable on a generator (applied or refused).
    bool TryApplyGeneratorSpeedup(Core::FieldElements::GridPoint from, Core::FieldElements::GridPoint to);
    bool IsBlockedGeneratorMerge(Core::FieldElements::GridPoint from, Core::FieldElements::GridPoint to) const;
    void CarryCharges(const Core::FieldElements::FieldElementPtr& a, const Core::FieldElements::FieldElementPtr& b,
                      const Core::FieldElements::FieldElementPtr& merged) const;
    void SnapBack(Core::FieldElements::GridPoint from) const;
    void Swap(Core::FieldElements::GridPoint from, Core::FieldElements::GridPoint to) const;

    // From the container:
    Factories::FieldElement::IFieldElementFactory* _fieldElementFactory = nullptr;
    Core::Services::IEvolutionsService* _evolutionsService = nullptr;
};

}  // namespace Blendora::Game::Field::Actions
