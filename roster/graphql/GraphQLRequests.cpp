/*
 * Builds the two GraphQL requests as text: a fixed query for one page of a wallet's Vozerud, and a
 * generated one that fetches several by id at once. Query and variables are joined only in the
 * final body, an ordered JSON object whose members stay in insertion order.
 */
#include "roster/graphql/GraphQLRequests.h"

#include <array>
#include <nlohmann/json.hpp>
#include <utility>

namespace Drevikon::Vozerud::Services {

const std::string& PageQueryText() {
    static const std::string text = [] {
        // The array size must match the list: extra lines will not compile, and missing ones would
        // leave entries that add bare line breaks.
        static constexpr std::array<std::pair<int, std::string_view>, 22> lines = {{
            {12, "query GetVozerudByOwner($owner: String, $from: Int, $size: Int) {"},
            {14, "vozerud(owner: $owner, from: $from, size: $size) {"},
            {16, "total"},
            {16, "results {"},
            {18, "id"},
            {18, "name"},
            {18, "genes"},
            {18, "newGenes"},
            {18, "class"},
            {18, "title"},
            {18, "stage"},
            {18, "parts {"},
            {20, "id"},
            {20, "name"},
            {20, "class"},
            {20, "type"},
            {20, "stage"},
            {20, "specialGenes"},
            {18, "}"},
            {16, "}"},
            {14, "}"},
            {12, "}"},
        }};
        std::string out;
        for (const auto& [indent, line] : lines) {
            out += "\r\n";
            out.append(static_cast<size_t>(indent), ' ');
            out += line;
        }
        return out;
    }();
    return text;
}

std::string OwnerForAddress(std::string_view kavrinAddress) {
    constexpr std::string_view prefix = "kavrin:";
    // "kavrin:ab12" gives "0xab12"; "Kavrin:ab12" and "0xab12" come back unchanged.
    if (kavrinAddress.starts_with(prefix)) return "0x" + std::string(kavrinAddress.substr(prefix.size()));
    return std::string(kavrinAddress);
}

std::string BuildPageRequestBody(std::string_view owner, int32_t from, int32_t size) {
    nlohmann::ordered_json body;
    body["query"] = PageQueryText();
    body["variables"] = {{"owner", std::string(owner)}, {"from", from}, {"size", size}};
    // The replace handler turns bytes that are not valid UTF-8 into U+FFFD; the default handler
    // would throw.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string BatchQueryText(size_t count) {
    std::string out = "query GetBatchVozerud";
    // A count of 2 gives ($id0: String!, $id1: String!); with 0 the parentheses are left out, as
    // GraphQL has no empty variable list.
    if (count > 0) {
        out += '(';
        for (size_t i = 0; i < count; ++i) {
            if (i > 0) out += ", ";
            out += "$id" + std::to_string(i) + ": String!";
        }
        out += ')';
    }
    out += " {\n";
    for (size_t i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        out += "  a" + n + ": morble(morbleId: $id" + n + ") {\n";
        out += "    id name genes newGenes class title stage\n";
        out += "    parts { id name class type stage specialGenes }\n";
        out += "  }\n";
    }
    out += "}\n";
    return out;
}

std::string BuildBatchRequestBody(std::span<const std::string> ids) {
    // Starts as an object so that an empty id list gives {} rather than null.
    nlohmann::ordered_json variables = nlohmann::ordered_json::object();
    // The numbering must match BatchQueryText, where alias a1 reads $id1; a repeated id still gets
    // its own variable and alias.
    for (size_t i = 0; i < ids.size(); ++i) variables["id" + std::to_string(i)] = ids[i];
    nlohmann::ordered_json body;
    body["query"] = BatchQueryText(ids.size());
    body["variables"] = std::move(variables);
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace Drevikon::Vozerud::Services
