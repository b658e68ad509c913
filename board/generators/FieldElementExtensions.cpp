/*
 * Finds an element's neighbours in its evolution chain by looking up its own kind and stepping one
 * place either way, and builds a kind's description text. Both neighbour methods rest on
 * placeInChain, whose null chain means there is nowhere to step from.
 */
#include "board/generators/FieldElementExtensions.h"

#include <algorithm>

#include "core/config/data/EvolutionData.h"
#include "engine/text/NumberFormat.h"

namespace Blendora::Game::Helpers {

using Core::Configs::Elements::ElementConfigPtr;

namespace {

// The element's chain and its place in it; the place is negative when it is not there.
std::pair<const std::vector<ElementConfigPtr>*, std::ptrdiff_t> placeInChain(
    const Core::FieldElements::FieldElementPtr& element) {
    const auto& parameters = element ? element->ConfigParameters() : nullptr;
    if (!parameters || !parameters->EvolutionData() || !parameters->ElementConfig()) return {nullptr, -1};
    const auto& chain = parameters->EvolutionData()->Chain;
    auto it = std::find(chain.begin(), chain.end(), parameters->ElementConfig());
    if (it == chain.end()) return {nullptr, -1};
    return {&chain, it - chain.begin()};
}

}  // namespace

ElementConfigPtr FieldElementExtensions::GetNextInEvolution(const Core::FieldElements::FieldElementPtr& element) {
    auto [chain, index] = placeInChain(element);
    // In a chain of 4, index 3 gives 4 >= 4 and so no next kind, while index 2 still reaches the
    // last one.
    if (!chain || index + 1 >= static_cast<std::ptrdiff_t>(chain->size())) return nullptr;
    return (*chain)[static_cast<std::size_t>(index + 1)];
}

ElementConfigPtr FieldElementExtensions::GetPreviousInEvolution(const Core::FieldElements::FieldElementPtr& element) {
    auto [chain, index] = placeInChain(element);
    // Index 0 is the first kind; without this check the cast of −1 would turn into a huge
    // position.
    if (!chain || index < 1) return nullptr;
    return (*chain)[static_cast<std::size_t>(index - 1)];
}

std::string FieldElementExtensions::GetDescription(const Core::Configs::Elements::ElementConfig& config) {
    const auto& common = config.CommonSettings;
    if (!common.IsConsumable) return common.Description;
    return engine::formatString(common.Description, common.ConsumableSettings.Value);
}

}  // namespace Blendora::Game::Helpers
