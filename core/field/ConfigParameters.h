/*
 * Holds shared pointers to an element's configuration and evolution chain, both null after default
 * construction. The getters return references to the stored pointers, so a caller that still needs
 * the old asset after a setter call must copy the pointer first.
 */
#pragma once
#include <utility>

#include "core/field/IConfigParameters.h"

namespace Blendora::Core::FieldElements {

class ConfigParameters final : public IConfigParameters {
public:
    ConfigParameters() = default;
    ConfigParameters(ElementConfigPtr config, EvolutionDataPtr evolution)
        : _elementConfig(std::move(config)), _evolutionData(std::move(evolution)) {}

    const ElementConfigPtr& ElementConfig() const override { return _elementConfig; }
    void SetElementConfig(ElementConfigPtr config) override { _elementConfig = std::move(config); }
    const EvolutionDataPtr& EvolutionData() const override { return _evolutionData; }
    void SetEvolutionData(EvolutionDataPtr evolution) override { _evolutionData = std::move(evolution); }

private:
    ElementConfigPtr _elementConfig;
    EvolutionDataPtr _evolutionData;  // none when the kind stands in no chain
};

}  // namespace Blendora::Core::FieldElements
