#include "roster/graphql/GraphQLReplies.h"

#include <memory>
#include <stdexcept>

#include "engine/log/Log.h"
#include "roster/model/JsonInt32.h"

namespace Drevikon::Vozerud::Services {

using Json = nlohmann::ordered_json;

namespace {

struct Unreadable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A text member read through its plain form: a number as its digits, null as the empty text.
template <class J>
std::string textOf(const J& object, const char* key, std::string fallback) {
    const auto it = object.find(key);
    if (it == object.end()) return fallback;
    const J& v = *it;
    if (v.is_null()) return {};
    if (v.is_string()) return v.template get<std::string>();
    if (v.is_boolean()) return v.template get<bool>() ? "True" : "False";
    if (v.is_number()) return v.dump();
    throw Unreadable(std::string("member '") + key + "' is not a text");
}

template <class J>
int32_t int32Of(const J& v, const char* key) {
    if (const auto n = Model::JsonToInt32(v)) return *n;
    throw Unreadable(std::string("member '") + key + "' is not a 32-bit integer");
}

// A missing or null integer member gives the fallback.
template <class J>
int32_t intOf(const J& object, const char* key, int32_t fallback) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return fallback;
    return int32Of(*it, key);
}

// The reply as a JSON object; nothing, with the reason in the reply, when it is not one.
template <class J, class Reply>
std::optional<J> parseObject(std::string_view text, Reply& reply) {
    J root = J::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) reply.failure = "the reply is not JSON";
    else if (!root.is_object()) reply.failure = "the reply is not a JSON object";
    else return root;
    return std::nullopt;
}

}  // namespace

namespace {
template <class J>
Model::MorbleModelPtr parseMorble(const J& value, std::string* whyNot) {
    try {
        if (!value.is_object()) throw Unreadable("not a JSON object");
        auto morble = std::make_shared<Model::MorbleModel>();
        morble->id = textOf(value, "id", "0");
        morble->name = textOf(value, "name", "Morble");
        morble->genes = value.contains("newGenes") ? textOf(value, "newGenes", "") : textOf(value, "genes", "");
        morble->title = textOf(value, "title", "");
        morble->stage = intOf(value, "stage", 1);
        morble->morbleClass = Model::ParseMorbleClassType(textOf(value, "class", ""));
        morble->isStarter = false;
        if (const auto parts = value.find("parts"); parts != value.end() && parts->is_array()) {
            morble->parts.reserve(parts->size());
            for (const J& p : *parts) {
                if (!p.is_object()) throw Unreadable("a part is not a JSON object");
                Model::MorblePartModel part;
                part.id = textOf(p, "id", "");
                part.name = textOf(p, "name", "");
                part.type = Model::ParseMorblePartType(textOf(p, "type", ""));
                part.classType = Model::ParseMorbleClassType(textOf(p, "class", ""));
                part.stage = intOf(p, "stage", 0);
                part.specialType = textOf(p, "specialGenes", "");
                morble->parts.push_back(std::move(part));
            }
        }
        return morble;
    } catch (const Unreadable& e) {
        if (whyNot) *whyNot = e.what();
        return nullptr;
    }
}
}  // namespace

Model::MorbleModelPtr ParseMorbleJson(const Json& value, std::string* whyNot) { return parseMorble(value, whyNot); }

namespace {
// Appends the Morble, or counts it as skipped with a warning when it cannot be read.
template <class Reply, class J>
void takeMorble(Reply& reply, const J& value, const char* where, size_t position) {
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
    try {
        if (const auto total = vozerud->find("total"); total != vozerud->end() && !total->is_null())
            reply.total = int32Of(*total, "total");
    } catch (const Unreadable& e) {
        reply.failure = e.what();
        return reply;
    }
    const auto results = vozerud->find("results");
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
        if (value.is_object() && value.contains("id")) takeMorble(reply, value, "batch member", position);
        ++position;
    }
    return reply;
}

}  // namespace Drevikon::Vozerud::Services
