#pragma once
// The converter between an element's configuration, saved form and live element, and the
// builder of the board record. It has no state of its own; it reads the configs (read-only
// after loading, so the start-up worker may call it) and, for the record, the live board,
// which must not change meanwhile.
//
// A live element made from a saved form takes everything from its kind except its cell, its
// lock and a generator's charge state; a generator is then brought up to the clock.
#include "board/field/FieldLogicModel.h"
#include "board/services/configs/IConfigProcessor.h"
#include "core/di/DiContainer.h"
#include "core/di/Inject.h"
#include "core/services/IConfigsService.h"

namespace Blendora::Game::Converters {

class ConfigProcessor final : public IConfigProcessor {
public:
    using Interfaces = SimpleDI::InterfaceList<IConfigProcessor>;
    static constexpr auto Inject() {
        return SimpleDI::injectList(&ConfigProcessor::_configsService, &ConfigProcessor::_fieldLogicModel);
    }

    Field::FieldData Convert(const Core::Configs::LevelConfig& levelConfig) override;
    // The chain id is "" for an element without a chain, so it stays without one.
    Core::FieldElements::FieldElementData ConvertToFieldElementData(
        const Core::FieldElements::FieldElementPtr& fieldElement) override;
    // A generator starts full when its kind says charged, else empty and charging from now;
    // one that must be opened starts closed.
    std::optional<Core::FieldElements::FieldElementData> ConvertToFieldElementData(
        const Core::Configs::Data::LevelElementData& levelElementData) override;
    // The level asset's size (not the live board's), the open cells and every element.
    Field::FieldData BuildLevel() override;
    Core::FieldElements::FieldElementPtr ConvertToFieldElement(const Core::FieldElements::FieldElementData& data) override;

private:
    // The generators other than the kind itself whose drop tables list it; none when none do.
    std::shared_ptr<Core::FieldElements::IProducedByParameters> CreateProducedByParameters(
        const Core::Configs::Elements::ElementConfigPtr& config) const;

    // From the container:
    Core::Services::IConfigsService* _configsService = nullptr;
    Field::FieldLogicModel* _fieldLogicModel = nullptr;
};

}  // namespace Blendora::Game::Converters
