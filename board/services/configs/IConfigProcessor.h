#pragma once
// Converts between the three forms of a board element (its configuration, its saved form and
// the live element) and builds the board record from the live board.
#include <optional>

#include "board/saves/FieldData.h"
#include "core/config/LevelConfig.h"
#include "core/config/data/LevelElementData.h"
#include "core/field/FieldElementData.h"
#include "core/field/IFieldElement.h"

namespace Blendora::Game::Converters {

class IConfigProcessor {
public:
    virtual ~IConfigProcessor() = default;

    // The level's size and the saved form of each of its starting elements.
    virtual Field::FieldData Convert(const Core::Configs::LevelConfig& levelConfig) = 0;
    virtual Core::FieldElements::FieldElementData ConvertToFieldElementData(
        const Core::FieldElements::FieldElementPtr& fieldElement) = 0;
    // Nothing for an entry without an element.
    virtual std::optional<Core::FieldElements::FieldElementData> ConvertToFieldElementData(
        const Core::Configs::Data::LevelElementData& levelElementData) = 0;
    // The record of the live board.
    virtual Field::FieldData BuildLevel() = 0;
    // Nothing for a kind that no chain of the loaded level holds.
    virtual Core::FieldElements::FieldElementPtr ConvertToFieldElement(
        const Core::FieldElements::FieldElementData& data) = 0;
};

}  // namespace Blendora::Game::Converters
