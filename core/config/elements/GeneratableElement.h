#pragma once
// One row of a generator's drop table: a kind and its integer weight.
//
// The row refers to its kind weakly: drop tables may loop (a generator that drops itself or
// another generator that drops it), and the loaded assets are owned by their container.
// Element() is null only when no one owns the kind any more.
#include <cstdint>
#include <memory>

namespace Blendora::Core::Configs::Elements {

class ElementConfig;

struct GeneratableElement {
    GeneratableElement() = default;
    GeneratableElement(const std::shared_ptr<ElementConfig>& element, std::int32_t possibility)
        : ElementRef(element), Possibility(possibility) {}

    std::shared_ptr<ElementConfig> Element() const { return ElementRef.lock(); }

    std::weak_ptr<ElementConfig> ElementRef;
    std::int32_t Possibility = 0;  // weight; a row's chance is weight / sum of weights
};

}  // namespace Blendora::Core::Configs::Elements
