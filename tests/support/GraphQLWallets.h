#pragma once
// The creature GraphQL API's answers, shared by the stand-alone GraphQL server and the
// loopback backend: exactly the two queries the game sends (the wallet page query with its
// owner/from/size variables, and the aliased batch whose ids travel as $id0, $id1, ...
// variables), answered from wallets held in memory. Any other query text is unknown.
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace testing_support {

enum class GraphQLRoute { Page, Batch, Other };

struct GraphQLQuery {
    GraphQLRoute route = GraphQLRoute::Other;
    size_t batchSize = 0;  // aliases of a batch
};

// Which of the two known queries the text is, exactly as written.
GraphQLQuery classifyGraphQLQuery(const std::string& query);
// The reply to a known query from the wallets (owner in lower case -> array of Morble objects).
nlohmann::json answerGraphQLQuery(const std::map<std::string, nlohmann::json>& wallets, const GraphQLQuery& query,
                                  const nlohmann::json& variables);
nlohmann::json graphqlError(const std::string& message);

}  // namespace testing_support
