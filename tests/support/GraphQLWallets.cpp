/*
 * Recognises the two known GraphQL queries and answers them from wallets in memory. A caller first
 * classifies the query text, then passes the result on with the variables; the text itself is not
 * looked at again. Recognition compares the whole text with one built here, so a single changed
 * blank makes the query unknown. Bad variables and unknown queries give a GraphQL error object,
 * and choosing an HTTP status is left to the caller.
 */
#include "tests/support/GraphQLWallets.h"

#include <algorithm>
#include <regex>

#include "engine/text/AsciiCase.h"

namespace testing_support {

using json = nlohmann::json;

namespace {

// The wallet page query as the API's documentation gives it, written out here on its own so
// that a client that drifts from it is refused.
const std::string& pageQuery() {
    // The leading line break, the CRLF endings and the indentation all take part in the
    // comparison.
    static const std::string text =
        "\r\n            query GetVozerudByOwner($owner: String, $from: Int, $size: Int) {"
        "\r\n              vozerud(owner: $owner, from: $from, size: $size) {"
        "\r\n                total"
        "\r\n                results {"
        "\r\n                  id"
        "\r\n                  name"
        "\r\n                  genes"
        "\r\n                  newGenes"
        "\r\n                  class"
        "\r\n                  title"
        "\r\n                  stage"
        "\r\n                  parts {"
        "\r\n                    id"
        "\r\n                    name"
        "\r\n                    class"
        "\r\n                    type"
        "\r\n                    stage"
        "\r\n                    specialGenes"
        "\r\n                  }"
        "\r\n                }"
        "\r\n              }"
        "\r\n            }";
    return text;
}

// The batch query for n ids, line by line.
std::string batchQuery(size_t n) {
    // For n = 2 the first line reads query GetBatchVozerud($id0: String!, $id1: String!) {,
    // followed by the aliases a0 and a1. With n = 0 the parentheses are left out too.
    std::string q = "query GetBatchVozerud";
    if (n > 0) {
        q += "(";
        for (size_t i = 0; i < n; ++i) q += (i ? ", $id" : "$id") + std::to_string(i) + ": String!";
        q += ")";
    }
    q += " {\n";
    for (size_t i = 0; i < n; ++i) {
        q += "  a" + std::to_string(i) + ": morble(morbleId: $id" + std::to_string(i) + ") {\n";
        q += "    id name genes newGenes class title stage\n";
        q += "    parts { id name class type stage specialGenes }\n";
        q += "  }\n";
    }
    return q + "}\n";
}

json page(const std::map<std::string, json>& wallets, const json& variables) {
    // A missing from or size reads as null here, which is not an integer, so it is refused like
    // one of the wrong type.
    if (!variables.is_object() || !variables.contains("owner") || !variables["owner"].is_string() ||
        !variables.value("from", json()).is_number_integer() || !variables.value("size", json()).is_number_integer())
        return graphqlError("Variable \"$owner\", \"$from\" or \"$size\" got an invalid value.");
    // Only the asked owner is lowered, so the map's keys must be in lower case already. An unknown
    // owner gets an empty page with total 0, not an error.
    const auto it = wallets.find(engine::asciiLower(variables["owner"].get<std::string>()));
    const json all = it == wallets.end() ? json::array() : it->second;
    const auto from = std::max<int64_t>(0, variables["from"].get<int64_t>());
    // At most 100 results a page: with 250 entries, from 200 and size 500, the size becomes 100
    // and entries 200 to 249 are returned, while total still says 250.
    const auto size = std::clamp<int64_t>(variables["size"].get<int64_t>(), 0, 100);
    json results = json::array();
    for (int64_t i = from; i < from + size && i < static_cast<int64_t>(all.size()); ++i) results.push_back(all[static_cast<size_t>(i)]);
    return {{"data", {{"vozerud", {{"total", all.size()}, {"results", results}}}}}};
}

json batch(const std::map<std::string, json>& wallets, const json& variables, size_t n) {
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    for (size_t i = 0; i < n; ++i) {
        const std::string name = "id" + std::to_string(i);
        if (!variables.is_object() || !variables.contains(name) || !variables[name].is_string())
            return graphqlError("Variable \"$" + name + "\" of required type \"String!\" was not provided.");
        const std::string id = variables[name].get<std::string>();
        // An id that no wallet holds leaves null under its alias; the rest of the batch is still
        // answered.
        json found = nullptr;
        for (const auto& [owner, list] : wallets)
            for (const auto& morble : list)
                if (morble.is_object() && morble.value("id", json()).is_string() && morble["id"] == id) found = morble;
        data["a" + std::to_string(i)] = found;
    }
    // Kept in alias order: the reply is written from an ordered object.
    return json::parse(nlohmann::ordered_json{{"data", data}}.dump());
}

}  // namespace

json graphqlError(const std::string& message) { return {{"data", nullptr}, {"errors", json::array({{{"message", message}}})}}; }

GraphQLQuery classifyGraphQLQuery(const std::string& query) {
    if (query == pageQuery()) return {GraphQLRoute::Page, 0};
    // Only a first filter on the opening line; the comparison with the rebuilt query decides.
    static const std::regex head(R"(^query GetBatchVozerud(\(.*?\))? \{\n)");
    std::smatch m;
    if (std::regex_search(query, m, head)) {
        // A batch has four lines for each alias plus the opening and closing ones: 10 line breaks
        // give (10 - 2) / 4 = 2 aliases.
        const size_t n = static_cast<size_t>(std::count(query.begin(), query.end(), '\n') - 2) / 4;
        if (query == batchQuery(n)) return {GraphQLRoute::Batch, n};
    }
    return {};
}

json answerGraphQLQuery(const std::map<std::string, json>& wallets, const GraphQLQuery& query, const json& variables) {
    switch (query.route) {
        case GraphQLRoute::Page: return page(wallets, variables);
        case GraphQLRoute::Batch: return batch(wallets, variables, query.batchSize);
        case GraphQLRoute::Other: break;
    }
    return graphqlError("Unknown query");
}

}  // namespace testing_support
