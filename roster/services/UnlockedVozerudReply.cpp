/*
 * Parses the backend's reply text into Morbles. The reply must be a JSON array; its elements are
 * read in order, and the first malformed one ends the pass with a failure text while the Morbles
 * before it stay in the reply. An element without a parts array gets one generated part per part
 * type, with stages drawn from the caller's coin.
 */
#include "roster/services/UnlockedVozerudReply.h"

#include <memory>

#include "roster/model/JsonInt32.h"

namespace Drevikon::Vozerud::Services {

using Json = nlohmann::json;

namespace {

// The value's plain text form: a text as it is, null as empty, anything else as its JSON.
std::string plainText(const Json& value) {
    // Taken directly because dump() would keep the JSON quotes; the number 7 becomes "7".
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return {};
    return value.dump();
}

// Only an absent key gives nullopt. A null value gives empty text, so the callers' value_or
// defaults don't replace it.
std::optional<std::string> member(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    return plainText(*it);
}

}  // namespace

// Replaces the parts already there. The id and class must be set beforehand, as part ids and names
// are built from them; an empty coin gives stage 0.
void GeneratePartsForMorble(Model::MorbleModel& morble, const StageCoin& coin) {
    morble.parts.clear();
    for (int type = 0; type < Model::MorblePartTypeCount; ++type) {
        const auto partType = static_cast<Model::MorblePartType>(type);
        Model::MorblePartModel part;
        part.id = morble.id + "_" + Model::ToString(partType);
        part.name = Model::ToString(morble.morbleClass) + " " + Model::ToString(partType);
        part.classType = morble.morbleClass;
        part.type = partType;
        part.stage = coin ? coin() : 0;
        morble.parts.push_back(std::move(part));
    }
}

// Has three outcomes: nullopt for malformed input, a null pointer for a JSON null, otherwise a
// Morble.
std::optional<Model::MorbleModelPtr> ParseUnlockedMorble(const Json& item, const StageCoin& coin, std::string* whyNot) {
    const auto fail = [&](std::string why) -> std::optional<Model::MorbleModelPtr> {
        if (whyNot) *whyNot = std::move(why);
        return std::nullopt;
    };
    if (item.is_null()) return Model::MorbleModelPtr{};
    if (!item.is_object()) return fail("an unlocked Morble is not an object");
    auto morble = std::make_shared<Model::MorbleModel>();
    morble->id = member(item, "id").value_or("");
    morble->name = member(item, "name").value_or("Starter Morble");
    morble->morbleClass = Model::ParseMorbleClassType(member(item, "class").value_or(""));
    morble->isStarter = true;
    if (const auto it = item.find("is_starter"); it != item.end()) {
        if (!it->is_boolean()) return fail("is_starter is not true or false");
        morble->isStarter = it->get<bool>();
    }
    // newGenes wins whenever the key is present, even when null, which leaves the genes empty.
    morble->genes = item.contains("newGenes") ? plainText(item["newGenes"]) : member(item, "genes").value_or("0x0");
    morble->stage = 1;
    if (const auto info = item.find("mxpInfo"); info != item.end() && info->is_object()) {
        if (const auto level = info->find("level"); level != info->end()) {
            const auto value = Model::JsonToInt32(*level);
            if (!value) return fail("mxpInfo.level is not an integer");
            // Levels below 1 are raised, so 0 gives stage 1.
            morble->stage = std::max(*value, 1);
        }
    }
    morble->title = "Starter " + morble->name;
    const auto parts = item.find("parts");
    // An empty array is still an array: that Morble keeps no parts and none are generated.
    if (parts == item.end() || !parts->is_array()) {
        GeneratePartsForMorble(*morble, coin);
        return morble;
    }
    for (const auto& p : *parts) {
        if (!p.is_object()) return fail("a part is not an object");
        Model::MorblePartModel part;
        part.name = member(p, "name").value_or("Part");
        const std::string typeText = member(p, "type").value_or("");
        part.type = Model::ParseMorblePartType(typeText);
        part.classType = Model::ParseMorbleClassType(member(p, "class").value_or(""));
        if (const auto stage = p.find("stage"); stage != p.end()) {
            const auto value = Model::JsonToInt32(*stage);
            if (!value) return fail("a part's stage is not an integer");
            part.stage = *value;
        }
        part.specialType = member(p, "specialGenes").value_or("");
        // Uses the reply's own type text, not the parsed type: Morble "7" with type "horn" gives
        // "7_horn".
        part.id = morble->id + "_" + typeText;
        morble->parts.push_back(std::move(part));
    }
    return morble;
}

UnlockedVozerudReply ParseUnlockedVozerudReply(std::string_view content, const StageCoin& coin) {
    UnlockedVozerudReply reply;
    if (content.empty()) return reply;
    // The false turns exceptions off, so malformed text comes back as a discarded value.
    const Json root = Json::parse(content.begin(), content.end(), nullptr, false);
    if (root.is_discarded() || !root.is_array()) {
        reply.failure = "the reply is not a JSON array";
        return reply;
    }
    // Counts every element, including skipped ones: [null, {"id":"5"}, 3] gives 3, with one Morble
    // and a failure from the last element.
    reply.elementCount = static_cast<int32_t>(root.size());
    for (const auto& item : root) {
        std::string why;
        auto morble = ParseUnlockedMorble(item, coin, &why);
        if (!morble) {
            reply.failure = why;
            break;
        }
        // Null elements and Morbles with an empty id are dropped without a failure.
        if (*morble && !(*morble)->id.empty()) reply.vozerud.push_back(std::move(*morble));
    }
    return reply;
}

}  // namespace Drevikon::Vozerud::Services
