/*
 * Turns three kinds of input into live board elements through the config processor. A level entry
 * and a fresh kind first become a FieldElementData, and the overload for saved data does the final
 * conversion or its equivalent. Without a config processor no element is made.
 */
#include "board/factories/FieldElementFactory.h"

#include "board/generators/FieldGeneratorElementExtensions.h"
#include "board/services/configs/IConfigProcessor.h"

namespace Blendora::Game::Factories::FieldElement {

using Core::Configs::Types::ElementType;
using Core::FieldElements::FieldElementData;
using Core::FieldElements::FieldElementPtr;

FieldElementPtr FieldElementFactory::CreateFieldElement(const FieldElementData& data) {
    if (!_configProcessor) return nullptr;
    return _configProcessor->ConvertToFieldElement(data);
}

FieldElementPtr FieldElementFactory::CreateFieldElement(const Core::Configs::Data::LevelElementData& data) {
    if (!_configProcessor) return nullptr;
    auto saved = _configProcessor->ConvertToFieldElementData(data);
    // An entry that gives no saved form ends here, before the dereference below.
    if (!saved) return nullptr;
    return _configProcessor->ConvertToFieldElement(*saved);
}

FieldElementPtr FieldElementFactory::CreateFieldElement(const Core::Configs::Elements::ElementConfigPtr& elementConfig,
                                                        Core::FieldElements::GridPoint point, bool isBlocked) {
    // Tested here as well as in CreateFieldElementData, which answers a null kind with empty data
    // rather than a failure.
    if (!elementConfig) return nullptr;
    return CreateFieldElement(CreateFieldElementData(elementConfig, point, isBlocked));
}

FieldElementData FieldElementFactory::CreateFieldElementData(const Core::Configs::Elements::ElementConfigPtr& elementConfig,
                                                             Core::FieldElements::GridPoint point, bool isBlocked) const {
    FieldElementData data;
    if (!elementConfig) return data;

    Core::FieldElements::SavedConfigParameters config;
    config.ElementId = elementConfig->Id();
    // Without the configs service the evolution id keeps its default value.
    if (_configsService) config.EvolutionId = _configsService->GetEvolutionIdByElement(elementConfig.get());
    data.ConfigParameters = config;

    Core::FieldElements::SavedInfoParameters info;
    info.LogicPosition = point;
    info.IsBlocked = isBlocked;
    data.InfoParameters = info;

    // Only generators get the generator block; for other kinds it stays unset. With a MaxDrop of
    // 5, a kind that starts charged gets 5 drops and start time 0, while one that does not gets 0
    // drops and the current time.
    if (elementConfig->Type == ElementType::Generator) {
        const auto& settings = elementConfig->GeneratorSettings;
        Core::FieldElements::SavedGeneratorParameters generator;
        if (settings.Charged) {
            generator.AvailableToDrop = settings.MaxDrop;
            generator.StartChargingTime = 0;
        } else {
            generator.AvailableToDrop = 0;
            generator.StartChargingTime = Helpers::FieldGeneratorElementExtensions::GetCurrentTime();
        }
        generator.DroppedElements = 0;
        generator.ChargedCount = 0;
        data.GeneratorParameters = generator;
        // Default open parameters are enough: their presence sets this generator apart from one
        // that needs no opening.
        if (settings.NeedOpen) data.GeneratorOpenParameters = Core::FieldElements::SavedGeneratorOpenParameters{};
    }
    return data;
}

}  // namespace Blendora::Game::Factories::FieldElement
