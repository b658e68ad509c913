#pragma once
// One Morble of the roster. Records are shared: the roster's list, the collection, its index
// and any screen hold the same object, so a level gained is seen by all of them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "roster/model/MorbleClassType.h"
#include "roster/model/MorblePartModel.h"

namespace Drevikon::Vozerud::Model {

struct MorbleModel {
    // Unique in the roster ignoring case: "starter-..." for starters, the API's number for wallet ones.
    std::string id;
    std::string name;
    // Hex gene string ("0x..."); empty for the built-in starters.
    std::string genes;
    MorbleClassType morbleClass = MorbleClassType::Beast;
    // The Morble's level.
    int32_t stage = 1;
    std::string title;
    // Built-in or backend-unlocked (true), or owned by the wallet (false).
    bool isStarter = false;
    std::vector<MorblePartModel> parts;

    // The name for display: only letters, digits, white space, '-', '.', '_' kept, white-space
    // runs made one blank, trimmed; "Morble #" + id when nothing is left.
    std::string CleanName() const;
    // The first part of that type, or null.
    const MorblePartModel* GetPart(MorblePartType type) const;
    MorblePartModel* GetPart(MorblePartType type);
};

using MorbleModelPtr = std::shared_ptr<MorbleModel>;

// The cleaning rule of CleanName on any text (UTF-8; bytes that are no character are dropped).
std::string CleanMorbleName(std::string_view name);

}  // namespace Drevikon::Vozerud::Model
