/*
 * Turns reply text into Morble records in layers. parseObject checks that the text is a JSON
 * object, the page and batch readers find the records inside it, and takeMorble hands each one to
 * parseMorble, then keeps the result or counts it as skipped. Problems are passed up in a why
 * string: while it is empty the record is good, and any text in it rejects the whole Morble.
 */
#include "roster/graphql/GraphQLReplies.h"

#include <memory>

#include "core/utils/JsonMembers.h"
#include "engine/log/Log.h"

namespace Drevikon::Vozerud::Services {

using Json = nlohmann::ordered_json;

namespace {

using Blendora::Core::Utils::BasicJsonRecordReader;
using Blendora::Core::Utils::CreatureReplyMembers;

// The reply as a JSON object; nothing, with the reason in the reply, when it is not one.
template <class J, class Reply>
std::optional<J> parseObject(std::string_view text, Reply& reply) {
    // With exceptions turned off, bad JSON gives a discarded value instead of a throw.
    J root = J::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) reply.failure = "the reply is not JSON";
    else if (!root.is_object()) reply.failure = "the reply is not a JSON object";
    else return root;
    return std::nullopt;
}

template <class J>
void readPart(const J& object, const std::string& path, std::string& why, Model::MorblePartModel& part) {
    BasicJsonRecordReader<J> r(object, path, why, CreatureReplyMembers);
    std::string type, classType;
    r.text("id", part.id);
    r.text("name", part.name);
    r.text("type", type);
    r.text("class", classType);
    r.int32("stage", part.stage);
    r.text("specialGenes", part.specialType);
    part.type = Model::ParseMorblePartType(type);
    part.classType = Model::ParseMorbleClassType(classType);
}

template <class J>
void readMorble(const J& object, std::string& why, Model::MorbleModel& morble) {
    BasicJsonRecordReader<J> r(object, "", why, CreatureReplyMembers);
    std::string classType;
    // Defaults go in before the reads, for a reply that leaves these members out.
    morble.id = "0";
    morble.name = "Morble";
    r.text("id", morble.id);
    r.text("name", morble.name);
    // The new genes replace the old whenever the reply names them, null included.
    r.text(object.contains("newGenes") ? "newGenes" : "genes", morble.genes);
    r.text("title", morble.title);
    r.int32("stage", morble.stage);
    r.text("class", classType);
    morble.morbleClass = Model::ParseMorbleClassType(classType);
    morble.isStarter = false;
    // A parts member that is no list is left out; a part that is no object spoils the Morble.
    if (const J* parts = r.member("parts"); parts && parts->is_array()) {
        morble.parts.reserve(parts->size());
        r.each("parts", [&](const J& value, const std::string& path) {
            Model::MorblePartModel part;
            readPart(value, path, why, part);
            // The part is added even when readPart has noted a problem; parseMorble then drops the
            // whole Morble.
            morble.parts.push_back(std::move(part));
        });
    }
}

// An empty why means success. A value that is no object gets its reason up front and skips
// readMorble. whyNot may be null when the caller wants no reason, and is written only on failure.
template <class J>
Model::MorbleModelPtr parseMorble(const J& value, std::string* whyNot) {
    std::string why = value.is_object() ? "" : "not a JSON object";
    auto morble = std::make_shared<Model::MorbleModel>();
    if (why.empty()) readMorble(value, why, *morble);
    if (why.empty()) return morble;
    if (whyNot) *whyNot = why;
    return nullptr;
}

}  // namespace

Model::MorbleModelPtr ParseMorbleJson(const Json& value, std::string* whyNot) { return parseMorble(value, whyNot); }

namespace {
// Appends the Morble, or counts it as skipped with a warning when it cannot be read.
template <class Reply, class J>
void takeMorble(Reply& reply, const J& value, const char* where, size_t position) {
    // Each record gets its own why, so one bad Morble does not reject those after it.
    std::string why;
    if (auto morble = parseMorble(value, &why)) {
        reply.vozerud.push_back(std::move(morble));
        return;
    }
    ++reply.skipped;
    engine::Log::warning("[HalvaneGraphQL] Skipped an unreadable Morble (" + std::string(where) + " " +
                         std::to_string(position) + "): " + why);
}
}  // namespace

VozerudPageReply ParsePageReply(std::string_view replyText) {
    VozerudPageReply reply;
    // Member order does not matter in a page: the plain (faster) tree reads it.
    const auto root = parseObject<nlohmann::json>(replyText, reply);
    if (!root) return reply;
    const auto data = root->find("data");
    // A missing data member, like a missing vozerud below, gives an empty page and not a failure.
    if (data == root->end()) return reply;
    if (!data->is_object()) {
        reply.failure = "'data' is not an object";
        return reply;
    }
    const auto vozerud = data->find("vozerud");
    if (vozerud == data->end()) return reply;
    if (!vozerud->is_object()) {
        reply.failure = "'vozerud' is not an object";
        return reply;
    }
    std::string why;
    // The total belongs to the page and not to a record, so a bad value here fails the whole reply
    // instead of adding to skipped.
    BasicJsonRecordReader<nlohmann::json>(*vozerud, "", why, CreatureReplyMembers).int32("total", reply.total);
    if (!why.empty()) {
        reply.failure = why;
        return reply;
    }
    const auto results = vozerud->find("results");
    // Missing or non-list results keep the total already read, so a page can report a total of 40
    // with no records.
    if (results == vozerud->end() || !results->is_array()) return reply;
    reply.vozerud.reserve(results->size());
    size_t position = 0;
    for (const auto& item : *results) takeMorble(reply, item, "page position", position++);
    return reply;
}

VozerudBatchReply ParseBatchReply(std::string_view replyText) {
    VozerudBatchReply reply;
    // Aliases are read in document order.
    const auto root = parseObject<Json>(replyText, reply);
    if (!root) return reply;
    const auto data = root->find("data");
    if (data == root->end() || !data->is_object()) return reply;
    size_t position = 0;
    for (const auto& member : data->items()) {
        const auto& value = member.value();
        // A member that is null or has no id is passed over without a warning and without adding
        // to skipped.
        if (value.is_object() && value.contains("id")) takeMorble(reply, value, "batch member", position);
        // Advances for passed-over members too, so a warning gives the member's place in data: if
        // the first is null and the second unreadable, it says 1.
        ++position;
    }
    return reply;
}

}  // namespace Drevikon::Vozerud::Services
