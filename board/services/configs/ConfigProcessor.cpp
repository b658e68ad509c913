/*
 * Translates board elements between level config entries, saved records and live elements. Convert
 * makes a board record from a level config, BuildLevel makes one from the live board model, and
 * ConvertToFieldElement turns a saved entry back into a live element. A saved entry refers to its
 * configs by id and holds the element's own state; the name, description, drop table and producers
 * are taken from the configs service again when the element is rebuilt. An entry whose config
 * cannot be found therefore gives no element.
 */
#include "board/services/configs/ConfigProcessor.h"

#include <algorithm>

#include "board/generators/FieldElementExtensions.h"
#include "board/generators/FieldGeneratorElementExtensions.h"
#include "core/field/ConfigParameters.h"
#include "core/field/FieldElement.h"
#include "core/field/GeneratorOpenParameters.h"
#include "core/field/GeneratorParameters.h"
#include "core/field/InfoParameters.h"
#include "core/field/ProduceParameters.h"
#include "core/field/ProducedByParameters.h"
#include "engine/log/Log.h"

namespace Blendora::Game::Converters {

using Core::Configs::Elements::ElementConfigPtr;
using Core::Configs::Types::ElementType;
using Core::FieldElements::FieldElementData;
using Core::FieldElements::FieldElementPtr;
using Helpers::FieldElementExtensions;
using Helpers::FieldGeneratorElementExtensions;

// Entries without an element config are skipped, so the list can be shorter than the level's.
// UnlockedCells stays absent, which tells the reader to leave the board's unlocked set alone.
Field::FieldData ConfigProcessor::Convert(const Core::Configs::LevelConfig& levelConfig) {
    Field::FieldData data;
    data.FieldWidth = levelConfig.FieldWidth;
    data.FieldHeight = levelConfig.FieldHeight;
    std::vector<FieldElementData> elements;
    for (const auto& entry : levelConfig.FieldElementsData)
        if (auto saved = ConvertToFieldElementData(entry)) elements.push_back(std::move(*saved));
    data.SavedElementsData = std::move(elements);
    return data;
}

// A null element gives an entry with no parameters at all, which ConvertToFieldElement answers
// with null.
FieldElementData ConfigProcessor::ConvertToFieldElementData(const FieldElementPtr& fieldElement) {
    FieldElementData data;
    if (!fieldElement) return data;

    Core::FieldElements::SavedConfigParameters config;
    config.EvolutionId = std::string();
    if (const auto& parameters = fieldElement->ConfigParameters()) {
        // Without a config the element id stays unset, and ConvertToFieldElement refuses such an
        // entry.
        if (parameters->ElementConfig()) config.ElementId = parameters->ElementConfig()->Id();
        if (parameters->EvolutionData() && !parameters->EvolutionData()->Id.empty())
            config.EvolutionId = parameters->EvolutionData()->Id;
    }
    data.ConfigParameters = std::move(config);

    if (const auto& info = fieldElement->InfoParameters())
        data.InfoParameters = Core::FieldElements::SavedInfoParameters{info->LogicPosition(), info->IsBlocked()};

    if (const auto& generator = fieldElement->GeneratorParameters()) {
        Core::FieldElements::SavedGeneratorParameters saved;
        saved.CopyFrom(*generator);
        data.GeneratorParameters = saved;
        // Opening state is saved only along with generator state; an element without generator
        // parameters gets neither.
        if (const auto& opening = fieldElement->GeneratorOpenParameters()) {
            Core::FieldElements::SavedGeneratorOpenParameters savedOpening;
            savedOpening.CopyFrom(*opening);
            data.GeneratorOpenParameters = savedOpening;
        }
    }
    return data;
}

std::optional<FieldElementData> ConfigProcessor::ConvertToFieldElementData(
    const Core::Configs::Data::LevelElementData& levelElementData) {
    const ElementConfigPtr& element = levelElementData.Element;
    if (!element) return std::nullopt;

    FieldElementData data;
    data.InfoParameters = Core::FieldElements::SavedInfoParameters{levelElementData.Position, levelElementData.IsBlocked};
    data.ConfigParameters = Core::FieldElements::SavedConfigParameters{element->Id(), levelElementData.EvolutionId};
    if (element->Type == ElementType::Generator) {
        const auto& settings = element->GeneratorSettings;
        Core::FieldElements::SavedGeneratorParameters generator;
        // A charged generator starts with its full number of drops; any other starts charging at
        // the moment of conversion. With MaxDrop 5, the first saves AvailableToDrop 5, while the
        // second keeps the default count and takes the current time.
        if (settings.Charged) {
            generator.AvailableToDrop = settings.MaxDrop;
        } else {
            generator.StartChargingTime = FieldGeneratorElementExtensions::GetCurrentTime();
        }
        data.GeneratorParameters = generator;
        // The presence of this record matters in itself: without it ConvertToFieldElement sets no
        // opening parameters, even if the config has NeedOpen.
        if (settings.NeedOpen) data.GeneratorOpenParameters = Core::FieldElements::SavedGeneratorOpenParameters{};
    }
    return data;
}

// A missing level config or board model is logged but does not stop the build: the size then stays
// 0 by 0, or the lists stay empty, and a record is still returned.
Field::FieldData ConfigProcessor::BuildLevel() {
    Field::FieldData data;
    if (auto level = _configsService ? _configsService->LevelConfig() : nullptr) {
        data.FieldWidth = level->FieldWidth;
        data.FieldHeight = level->FieldHeight;
    } else {
        engine::Log::error("[ConfigProcessor] No level config; the board record has no size.");
    }
    std::vector<Core::FieldElements::GridPoint> unlocked;
    std::vector<FieldElementData> elements;
    if (_fieldLogicModel) {
        unlocked = _fieldLogicModel->UnlockedCells.Points();
        // The map key is not used. The saved position comes from the element's own InfoParameters,
        // so a move on the board has to update that too.
        for (const auto& [point, element] : _fieldLogicModel->FieldElements)
            elements.push_back(ConvertToFieldElementData(element));
    } else {
        engine::Log::error("[ConfigProcessor] No board model; the board record has no elements.");
    }
    data.UnlockedCells = std::move(unlocked);
    data.SavedElementsData = std::move(elements);
    return data;
}

// Returns null when the service, the element id or its config is missing. The service check also
// covers CreateProducedByParameters, which uses the service without a check of its own.
FieldElementPtr ConfigProcessor::ConvertToFieldElement(const FieldElementData& data) {
    if (!_configsService || !data.ConfigParameters || !data.ConfigParameters->ElementId) return nullptr;
    ElementConfigPtr config = _configsService->GetConfig(*data.ConfigParameters->ElementId);
    if (!config) return nullptr;

    auto element = std::make_shared<Core::FieldElements::FieldElement>();
    const auto& evolutionId = data.ConfigParameters->EvolutionId;
    element->SetConfigParameters(std::make_shared<Core::FieldElements::ConfigParameters>(
        config, evolutionId ? _configsService->GetEvolutionData(*evolutionId) : nullptr));

    // An entry without info parameters is placed with the default position and blocked state and
    // is not dropped.
    const Core::FieldElements::SavedInfoParameters savedInfo = data.InfoParameters.value_or(
        Core::FieldElements::SavedInfoParameters{});
    auto info = std::make_shared<Core::FieldElements::InfoParameters>();
    info->SetLogicPosition(savedInfo.LogicPosition);
    info->SetIsBlocked(savedInfo.IsBlocked);
    // Name, description and type come from the config and not from the record, so a changed config
    // also reaches elements saved earlier.
    info->SetName(config->CommonSettings.Name);
    info->SetDescription(FieldElementExtensions::GetDescription(*config));
    info->SetType(config->Type);
    element->SetInfoParameters(std::move(info));
    element->SetProducedByParameters(CreateProducedByParameters(config));

    if (config->Type == ElementType::Generator) {
        const auto& settings = config->GeneratorSettings;
        auto generator = std::make_shared<Core::FieldElements::GeneratorParameters>();
        // An entry saved without generator state, whose config is a generator now, starts from the
        // default values.
        generator->CopyFrom(data.GeneratorParameters.value_or(Core::FieldElements::SavedGeneratorParameters{}));
        element->SetGeneratorParameters(std::move(generator));

        auto produce = std::make_shared<Core::FieldElements::ProduceParameters>();
        for (const auto& item : settings.GenerateItems)
            produce->Elements().push_back(Core::FieldElements::GeneratableFieldElement{item.Element(), item.Possibility});
        element->SetProduceParameters(std::move(produce));

        // Both conditions are needed: if NeedOpen has been turned off in the config, the saved
        // opening state is ignored.
        if (data.GeneratorOpenParameters && settings.NeedOpen) {
            auto opening = std::make_shared<Core::FieldElements::GeneratorOpenParameters>();
            opening->CopyFrom(*data.GeneratorOpenParameters);
            element->SetGeneratorOpenParameters(std::move(opening));
        }
        // Called after the setters, so the element it receives already carries its generator,
        // produce and any opening parameters.
        FieldGeneratorElementExtensions::UpdateGenerator(element);
    }
    return element;
}

// Scans all configs for generators that can drop this element. The result is created at the first
// match, so it is null, not an empty list, when nothing produces the element. The scan runs once
// for each converted element.
std::shared_ptr<Core::FieldElements::IProducedByParameters> ConfigProcessor::CreateProducedByParameters(
    const ElementConfigPtr& config) const {
    std::shared_ptr<Core::FieldElements::ProducedByParameters> producers;
    for (const auto& candidate : _configsService->GetConfigs()) {
        // A generator that lists itself among its drops is not named as its own producer.
        if (!candidate || candidate->Type != ElementType::Generator || candidate == config) continue;
        const auto& items = candidate->GeneratorSettings.GenerateItems;
        // Compares pointers, not ids: a drop item matches only if it refers to the same config
        // object that GetConfig returned.
        bool drops = std::any_of(items.begin(), items.end(),
                                 [&config](const auto& item) { return item.Element() == config; });
        if (!drops) continue;
        if (!producers) producers = std::make_shared<Core::FieldElements::ProducedByParameters>();
        producers->Elements().push_back(candidate);
    }
    return producers;
}

}  // namespace Blendora::Game::Converters
