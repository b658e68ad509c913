#pragma once
// Reading the creature GraphQL API's replies into Morble records. Plain functions over the
// reply text: no network, no state.
//
// One unreadable Morble (not an object, a number member that is no 32-bit integer, a text
// member holding an object) is skipped with a warning; the rest of its page or batch is kept.
// A reply that is not a JSON object, or whose `data` (page: also `vozerud`) is present but not
// an object, is a failure of the whole reply.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "roster/model/MorbleModel.h"

namespace Drevikon::Vozerud::Services {

struct VozerudPageReply {
    std::vector<Model::MorbleModelPtr> vozerud;
    // The wallet's count of Vozerud as the API reports it; 0 when the reply does not say.
    int32_t total = 0;
    // Set when the reply could not be read at all; vozerud is then empty and total 0.
    std::optional<std::string> failure;
    // Records left out as unreadable.
    int skipped = 0;
};

struct VozerudBatchReply {
    // In the reply's member order.
    std::vector<Model::MorbleModelPtr> vozerud;
    std::optional<std::string> failure;
    int skipped = 0;
};

VozerudPageReply ParsePageReply(std::string_view replyText);
VozerudBatchReply ParseBatchReply(std::string_view replyText);

// One Morble object; nothing (with the reason) when a member cannot be read.
Model::MorbleModelPtr ParseMorbleJson(const nlohmann::ordered_json& value, std::string* whyNot = nullptr);

}  // namespace Drevikon::Vozerud::Services
