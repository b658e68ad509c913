#pragma once
// Reading the reply of "get_player_unlocked_vozerud": a JSON array of Morble objects. Texts are
// read in their plain text form (a number as its digits, null as empty). A Morble without a
// "parts" array gets six generated parts ("<class> <type>", stage 0 or 1 from the random source).
//
// Reading stops at the first element it cannot read (not an object, a level or stage that is
// no integer); the Morbles read before it are kept and the reason is given.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "roster/model/MorbleModel.h"

namespace Drevikon::Vozerud::Services {

struct UnlockedVozerudReply {
    // In reply order; elements without an id are left out.
    std::vector<Model::MorbleModelPtr> vozerud;
    // Elements of the reply array (0 when the content is empty or no array).
    int32_t elementCount = 0;
    std::optional<std::string> failure;
};

// A coin for the generated parts' stages: 0 or 1.
using StageCoin = std::function<int32_t()>;

UnlockedVozerudReply ParseUnlockedVozerudReply(std::string_view content, const StageCoin& coin);
// One element; null for a null element; nothing but the reason when it cannot be read.
std::optional<Model::MorbleModelPtr> ParseUnlockedMorble(const nlohmann::json& item, const StageCoin& coin,
                                                         std::string* whyNot = nullptr);
// Six parts, Eyes to Tail: id "<morble id>_<Type>", name "<Class> <Type>", the Morble's class.
void GeneratePartsForMorble(Model::MorbleModel& morble, const StageCoin& coin);

}  // namespace Drevikon::Vozerud::Services
