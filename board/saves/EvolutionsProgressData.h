#pragma once
// The saved evolution progress, "evoprogress.dat": {"ep":[{"id":"<chain id>","p":3}, …]}.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/saves/RecordJson.h"
#include "core/helpers/SavableAttribute.h"
#include "core/services/IEvolutionsProgressData.h"
#include "core/services/ISavable.h"

namespace Blendora::Game::Evolutions {

class EvolutionsProgressData final : public Core::Evolutions::IEvolutionsProgressData, public Core::Saves::ISavable {
public:
    static constexpr Core::Saves::SavableAttribute Savable{"evoprogress", "dat"};

    const std::vector<Core::Evolutions::EvolutionProgressData>& EvolutionsProgress() const override {
        return _evolutionsProgress;
    }
    std::vector<Core::Evolutions::EvolutionProgressData>& EvolutionsProgress() { return _evolutionsProgress; }

    Saves::RecordJson::Json ToJson() const;
    std::string ToJsonText() const;
    // A null or absent list reads as empty.
    static std::optional<EvolutionsProgressData> FromJson(const Saves::RecordJson::Json& json);
    static std::optional<EvolutionsProgressData> FromJsonText(std::string_view text);
    // The record as read from its file: FromJsonText, but none (logged) for the JSON of another
    // record (RecordJson::ParseRecord).
    static std::optional<EvolutionsProgressData> FromFileText(std::string_view text);

private:
    // Saved:
    std::vector<Core::Evolutions::EvolutionProgressData> _evolutionsProgress;  // "ep"
};

}  // namespace Blendora::Game::Evolutions
