/*
 * Works on element chains in two ways: lookups that answer with lists of shared configs, and
 * progress that is set up from a saved record or created without one, updated by element and given
 * back as a record.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/config/data/EvolutionData.h"
#include "core/config/elements/ElementConfig.h"
#include "core/services/IEvolutionsProgressData.h"

namespace Blendora::Core::Services {

class IEvolutionsService {
public:
    virtual ~IEvolutionsService() = default;
    virtual std::vector<Configs::Elements::ElementConfigPtr> GetEvolutionChain(
        const Configs::Data::EvolutionDataPtr& evolutionData) = 0;
    virtual std::vector<Configs::Elements::ElementConfigPtr> GetGeneratedBy(
        const Configs::Elements::ElementConfigPtr& config) = 0;
    virtual std::vector<Configs::Elements::ElementConfigPtr> GetGenerates(
        const Configs::Elements::ElementConfigPtr& config) = 0;
    // The record is const here, so progress made later reaches a save only through GetData.
    virtual void SetupEvolutionsProgress(const Evolutions::IEvolutionsProgressData& data) = 0;
    virtual std::shared_ptr<Evolutions::IEvolutionsProgressData> GetData() = 0;
    virtual void CreateEvolutionsProgress() = 0;
    // Takes the element's config, although the parameter is called an id; GetEvolutionProgress is
    // the call that takes an id as text.
    virtual void UpdateProgress(const Configs::Elements::ElementConfigPtr& elementId) = 0;
    virtual std::int32_t GetEvolutionProgress(std::string_view id) = 0;
};

}  // namespace Blendora::Core::Services
