#pragma once
// The saved board, "field.dat": {"w":7,"h":9,"e":[element, …],"u":[{"X":2,"Y":2}, …]}.
// Both lists are absent (null) until the board is built. On reading, an absent or null "u"
// leaves the board's unlocked set as it is; an empty one empties it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/saves/RecordJson.h"
#include "core/field/FieldElementData.h"
#include "core/field/GridPoint.h"
#include "core/helpers/SavableAttribute.h"
#include "core/services/ISavable.h"

namespace Blendora::Game::Field {

struct FieldData final : public Core::Saves::ISavable {
    static constexpr Core::Saves::SavableAttribute Savable{"field", "dat"};

    std::int32_t FieldWidth = 0;   // "w", columns
    std::int32_t FieldHeight = 0;  // "h", rows
    std::optional<std::vector<Core::FieldElements::FieldElementData>> SavedElementsData;  // "e"
    std::optional<std::vector<Core::FieldElements::GridPoint>> UnlockedCells;            // "u"

    Saves::RecordJson::Json ToJson() const;
    std::string ToJsonText() const;
    static std::optional<FieldData> FromJson(const Saves::RecordJson::Json& json);
    static std::optional<FieldData> FromJsonText(std::string_view text);
    // The record as read from its file: FromJsonText, but none (logged) for the JSON of another
    // record (RecordJson::ParseRecord).
    static std::optional<FieldData> FromFileText(std::string_view text);
};

}  // namespace Blendora::Game::Field
