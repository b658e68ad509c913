/*
 * Pins down the exact query texts and JSON bodies of the page and batch requests, and how an
 * address becomes the owner variable. The page query is one fixed text with CR LF line ends, while
 * the batch query grows with the number of ids and uses plain line feeds. In both, values travel
 * in the variables object and the query text carries only their names. Any change of spacing or
 * member order shows up here.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "roster/graphql/GraphQLRequests.h"
#include "tests/support/ParamNames.h"

using namespace Drevikon::Vozerud::Services;

namespace {

TEST(GraphQLPageRequest, QueryTextStartsWithCrLfAndJoinsIndentedLinesByCrLf) {
    const std::string& q = PageQueryText();
    ASSERT_TRUE(q.starts_with("\r\n            query GetVozerudByOwner($owner: String, $from: Int, $size: Int) {\r\n"));
    EXPECT_TRUE(q.ends_with("\r\n            }"));
    EXPECT_NE(q.find("\r\n              vozerud(owner: $owner, from: $from, size: $size) {\r\n                total\r\n"
                     "                results {\r\n                  id\r\n"),
              std::string::npos);
    EXPECT_NE(q.find("\r\n                  parts {\r\n                    id\r\n                    name\r\n"
                     "                    class\r\n                    type\r\n                    stage\r\n"
                     "                    specialGenes\r\n                  }\r\n                }\r\n              }"),
              std::string::npos);
    // 22 lines, each after its own CR LF; no lone line feed.
    size_t crlf = 0;
    // Steps by two to pass the pair just counted.
    for (size_t i = q.find("\r\n"); i != std::string::npos; i = q.find("\r\n", i + 2)) ++crlf;
    // The text begins with a break and ends with a brace, so the number of breaks equals the
    // number of lines.
    EXPECT_EQ(crlf, 22u);
    size_t lf = 0;
    for (char c : q) lf += c == '\n';
    // Each CR LF holds one line feed, so equal counts prove that no line feed stands without its
    // carriage return.
    EXPECT_EQ(lf, 22u);
}

TEST(GraphQLPageRequest, BodyIsCompactWithVariablesInOrder) {
    const std::string body = BuildPageRequestBody("0xabc", 100, 50);
    // The library's own dump supplies the quoting, so the line breaks of the query are expected as
    // escapes inside one JSON string.
    const auto expectedStart = std::string("{\"query\":") + nlohmann::json(PageQueryText()).dump() + ",\"variables\":";
    EXPECT_TRUE(body.starts_with(expectedStart)) << body;
    // The owner is quoted, the two numbers are not, and no spaces stand between the members.
    EXPECT_TRUE(body.ends_with(R"("variables":{"owner":"0xabc","from":100,"size":50}})")) << body;
}

struct OwnerCase {
    const char* address;
    const char* owner;
};
void PrintTo(const OwnerCase& c, std::ostream* os) { *os << "'" << c.address << "' -> '" << c.owner << "'"; }
class GraphQLOwner : public ::testing::TestWithParam<OwnerCase> {};
// Only the prefix is swapped and the rest is neither checked nor changed: "kavrin:" alone gives
// "0x", and an upper-case prefix or a plain 0x address passes through.
TEST_P(GraphQLOwner, KavrinPrefixBecomesHexPrefixOnlyInLowerCase) {
    EXPECT_EQ(OwnerForAddress(GetParam().address), GetParam().owner);
}
INSTANTIATE_TEST_SUITE_P(
    KnownAnswers, GraphQLOwner,
    ::testing::Values(OwnerCase{"kavrin:0123456789abcdef0123456789abcdef01234567", "0x0123456789abcdef0123456789abcdef01234567"},
                      OwnerCase{"KAVRIN:0123456789abcdef0123456789abcdef01234567",
                                "KAVRIN:0123456789abcdef0123456789abcdef01234567"},
                      OwnerCase{"0xfeed", "0xfeed"}, OwnerCase{"kavrin:", "0x"}, OwnerCase{"", ""}),
                         testing_support::PrintedParamName());

TEST(GraphQLBatchRequest, AliasesReadVariablesAndEveryLineEndsWithLineFeed) {
    // Each id adds one variable and one alias, numbered from zero, so a count of 2 gives $id0 with
    // a0 and $id1 with a1.
    const std::string expected =
        "query GetBatchVozerud($id0: String!, $id1: String!) {\n"
        "  a0: morble(morbleId: $id0) {\n"
        "    id name genes newGenes class title stage\n"
        "    parts { id name class type stage specialGenes }\n"
        "  }\n"
        "  a1: morble(morbleId: $id1) {\n"
        "    id name genes newGenes class title stage\n"
        "    parts { id name class type stage specialGenes }\n"
        "  }\n"
        "}\n";
    EXPECT_EQ(BatchQueryText(2), expected);
}

TEST(GraphQLBatchRequest, IdsTravelAsVariablesAndCannotChangeTheQuery) {
    // The second id holds quotes and braces that would end the argument if pasted into the query,
    // and the third a backslash that JSON must escape.
    const std::vector<std::string> ids = {"123", "x\") { evil } a9: morble(morbleId: \"1", "back\\slash"};
    const auto body = nlohmann::ordered_json::parse(BuildBatchRequestBody(ids));
    // The query depends on the number of ids alone, so it equals the text built for any three.
    EXPECT_EQ(body["query"].get<std::string>(), BatchQueryText(3));
    ASSERT_TRUE(body["variables"].is_object());
    EXPECT_EQ(body["variables"].size(), 3u);
    EXPECT_EQ(body["variables"]["id0"], "123");
    // Equal after parsing, so the escaping lost or altered nothing.
    EXPECT_EQ(body["variables"]["id1"], ids[1]);
    EXPECT_EQ(body["variables"]["id2"], ids[2]);
    EXPECT_EQ(body.begin().key(), "query");
}

}  // namespace
