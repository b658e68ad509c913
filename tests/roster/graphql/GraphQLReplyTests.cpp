/*
 * Feeds reply texts to ParsePageReply and ParseBatchReply, and single records to ParseMorbleJson,
 * and checks how far a fault spreads. An absent member falls back to a default, an unreadable
 * record is skipped and counted while its neighbours stay, and a reply broken as a whole sets
 * failure and yields no records. The tables hold one input form per row, with the result flattened
 * to text or numbers so that a row can be compared in one step.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <string>

#include "engine/log/Log.h"
#include "roster/graphql/GraphQLReplies.h"
#include "tests/support/ParamNames.h"

using namespace Drevikon::Vozerud::Services;
using namespace Drevikon::Vozerud::Model;

namespace {

// Puts the given text, unquoted and unescaped, into the envelope of a page reply, so it must be
// JSON itself.
std::string page(const std::string& vozerud) { return R"({"data":{"vozerud":)" + vozerud + "}}"; }

TEST(GraphQLPageReply, ResultsWithoutTotalGiveTotalZero) {
    const auto reply = ParsePageReply(page(R"({"results":[{"id":"1"},{"id":"2"},{"id":"3"}]})"));
    EXPECT_FALSE(reply.failure);
    // The total is not derived from the list: three records without a total still give 0.
    EXPECT_EQ(reply.total, 0);
    ASSERT_EQ(reply.vozerud.size(), 3u);
    EXPECT_EQ(reply.vozerud[2]->id, "3");
}

TEST(GraphQLPageReply, TotalWithEmptyResults) {
    const auto reply = ParsePageReply(page(R"({"total":250,"results":[]})"));
    EXPECT_FALSE(reply.failure);
    EXPECT_EQ(reply.total, 250);
    EXPECT_TRUE(reply.vozerud.empty());
}

TEST(GraphQLPageReply, OneBadRecordIsSkippedWithALogLineAndTheRestKept) {
    engine::LogCapture log;
    const auto reply = ParsePageReply(page(
        R"({"total":4,"results":[{"id":"1"},{"id":"2","stage":"high"},7,{"id":"4","parts":[{"stage":99999999999}]},{"id":"5"}]})"));
    EXPECT_FALSE(reply.failure);
    // Passed on as sent, though the list holds five entries and two are kept.
    EXPECT_EQ(reply.total, 4);
    ASSERT_EQ(reply.vozerud.size(), 2u);
    EXPECT_EQ(reply.vozerud[0]->id, "1");
    EXPECT_EQ(reply.vozerud[1]->id, "5");
    EXPECT_EQ(reply.skipped, 3);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 3u);
    // Positions count from zero: the record with id "2" is at position 1.
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "[HalvaneGraphQL] Skipped an unreadable Morble (page position 1)"));
}

struct FailureCase {
    const char* reply;
    bool failed;
};
// gtest finds this function by argument lookup, so it must stay in the namespace of FailureCase;
// without it, a parameter would be printed as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << "'" << c.reply << (c.failed ? "' fails" : "' passes"); }
class GraphQLPageReplyShape : public ::testing::TestWithParam<FailureCase> {};
TEST_P(GraphQLPageReplyShape, EmptyPageAndWhetherItFailed) {
    const auto reply = ParsePageReply(GetParam().reply);
    // Holds for failing and passing rows alike, so a caller that ignores failure still sees an
    // empty page.
    EXPECT_TRUE(reply.vozerud.empty());
    EXPECT_EQ(reply.total, 0);
    EXPECT_EQ(reply.failure.has_value(), GetParam().failed) << GetParam().reply;
}
// Absent and null differ: without a vozerud member the page is just empty, while a null one fails.
// An empty errors list is no failure, and neither is a results member that is no list. An
// unreadable total fails the page even when a good record stands beside it; 1e12 is a whole number
// but too large for 32 bits.
INSTANTIATE_TEST_SUITE_P(KnownAnswers, GraphQLPageReplyShape,
                         ::testing::Values(FailureCase{"", true}, FailureCase{"not json", true}, FailureCase{"[1,2]", true},
                                           FailureCase{"{}", false}, FailureCase{R"({"errors":[]})", false},
                                           FailureCase{R"({"data":null,"errors":[{"message":"x"}]})", true},
                                           FailureCase{R"({"data":{}})", false},
                                           FailureCase{R"({"data":{"vozerud":null}})", true},
                                           FailureCase{R"({"data":{"vozerud":{"results":{}}}})", false},
                                           FailureCase{R"({"data":{"vozerud":{"total":"many","results":[{"id":"1"}]}}})", true},
                                           FailureCase{R"({"data":{"vozerud":{"total":1e12}}})", true}),
                         testing_support::PrintedParamName());

// A Morble in one line: id|name|genes|title|stage|class, then each part as
// id,name,type,class,stage,special; "skipped" when it cannot be read.
std::string morbleText(const char* json) {
    // Parses the text first, so a row must be valid JSON; only the reading of the members is under
    // test.
    const auto m = ParseMorbleJson(nlohmann::ordered_json::parse(json));
    if (!m) return "skipped";
    // Classes and types are printed as their enum numbers, so reordering either enum changes the
    // expected texts.
    std::string out = m->id + "|" + m->name + "|" + m->genes + "|" + m->title + "|" + std::to_string(m->stage) + "|" +
                      std::to_string(static_cast<int>(m->morbleClass));
    for (const auto& p : m->parts)
        out += " [" + p.id + "," + p.name + "," + std::to_string(static_cast<int>(p.type)) + "," +
               std::to_string(static_cast<int>(p.classType)) + "," + std::to_string(p.stage) + "," + p.specialType + "]";
    return out;
}

// Texts take any plain value (a number as its JSON digits, a bool as True or False, null as
// the empty text); numbers take an integer, a whole float or a decimal text; a parts member
// that is no list is left out; a part that is no object skips the Morble.
TEST(GraphQLMorbleJson, TheFormsOfEachMember) {
    struct Case {
        const char* json;
        const char* read;
    };
    // An absent id or name gives "0" or "Morble", but a null one gives the empty text. A null
    // stage reads as 1 for the Morble and 0 for a part. The stage limits are those of int32_t:
    // -2147483648 is read and 2147483648 is skipped. A decimal text has to be a number to its end,
    // so "7x" fails. When newGenes is present, genes is not looked at, so even an object there
    // does no harm.
    const Case cases[] = {
        {"{}", "0|Morble|||1|0"},
        {"7", "skipped"},
        {"[]", "skipped"},
        {"null", "skipped"},
        {R"({"id":"x7"})", "x7|Morble|||1|0"},
        {R"({"id":-3})", "-3|Morble|||1|0"},
        {R"({"id":1.5})", "1.5|Morble|||1|0"},
        {R"({"id":1e20})", "1e+20|Morble|||1|0"},
        {R"({"id":true,"name":false})", "True|False|||1|0"},
        {R"({"id":null,"name":null})", "||||1|0"},
        {R"({"id":{}})", "skipped"},
        {R"({"name":[]})", "skipped"},
        {R"({"title":{"a":1}})", "skipped"},
        {R"({"genes":7})", "0|Morble|7||1|0"},
        {R"({"genes":"0x1","newGenes":null})", "0|Morble|||1|0"},
        {R"({"genes":{},"newGenes":"0x2"})", "0|Morble|0x2||1|0"},
        {R"({"newGenes":[1]})", "skipped"},
        {R"({"stage":7})", "0|Morble|||7|0"},
        {R"({"stage":"7"})", "0|Morble|||7|0"},
        {R"({"stage":7.0})", "0|Morble|||7|0"},
        {R"({"stage":null})", "0|Morble|||1|0"},
        {R"({"stage":-2147483648})", "0|Morble|||-2147483648|0"},
        {R"({"stage":2147483648})", "skipped"},
        {R"({"stage":7.5})", "skipped"},
        {R"({"stage":"7x"})", "skipped"},
        {R"({"stage":""})", "skipped"},
        {R"({"stage":true})", "skipped"},
        {R"({"stage":[7]})", "skipped"},
        {R"({"class":"reptile"})", "0|Morble|||1|5"},
        {R"({"class":null})", "0|Morble|||1|0"},
        {R"({"class":{}})", "skipped"},
        {R"({"parts":"x"})", "0|Morble|||1|0"},
        {R"({"parts":{"id":"p"}})", "0|Morble|||1|0"},
        {R"({"parts":null})", "0|Morble|||1|0"},
        {R"({"parts":[]})", "0|Morble|||1|0"},
        {R"({"parts":[{}]})", "0|Morble|||1|0 [,,0,0,0,]"},
        {R"({"parts":[{"id":5,"name":true,"stage":"2","specialGenes":null,"type":"tail","class":"Mech"}]})",
         "0|Morble|||1|0 [5,True,5,6,2,]"},
        {R"({"parts":[{"stage":null}]})", "0|Morble|||1|0 [,,0,0,0,]"},
        {R"({"parts":[{},1]})", "skipped"},
        {R"({"parts":[null]})", "skipped"},
        {R"({"parts":[{"stage":2.5}]})", "skipped"},
        {R"({"parts":[{"type":[]}]})", "skipped"},
    };
    for (const auto& c : cases) {
        // Names the row in a failure message, which would otherwise show only the shared line of
        // the loop.
        SCOPED_TRACE(c.json);
        EXPECT_EQ(morbleText(c.json), c.read);
    }
}

// The page's total takes the number forms of a Morble's numbers; null or absent is 0.
TEST(GraphQLPageReply, TheFormsOfTheTotal) {
    struct Case {
        // Raw JSON spliced into the reply, so the text form of a number carries its own quotes.
        const char* total;
        int32_t read;
        bool failed;
    };
    // 12, "12" and 12.0 all read as 12. A fraction, a bool, a list, an object, an empty text and
    // 2147483648, one past the largest int32_t, each fail the page.
    const Case cases[] = {
        {"12", 12, false},   {R"("12")", 12, false},  {"12.0", 12, false}, {"null", 0, false},
        {"-1", -1, false},   {"12.5", 0, true},       {"true", 0, true},   {"[12]", 0, true},
        {"{}", 0, true},     {"2147483648", 0, true}, {R"("")", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        const auto reply = ParsePageReply(page(std::string(R"({"results":[{"id":"1"}],"total":)") + c.total + "}"));
        EXPECT_EQ(reply.total, c.read);
        EXPECT_EQ(reply.failure.has_value(), c.failed);
        // The reply holds one good record in each row, so a size of 0 shows that a bad total drops
        // the records too.
        EXPECT_EQ(reply.vozerud.size(), c.failed ? 0u : 1u);
    }
}

TEST(GraphQLBatchReply, NullAliasesAreLeftOutInMemberOrder) {
    // a1 is null and a3 has no id. ParseMorbleJson alone would give a3 the id "0", but a batch
    // leaves it out, so two of the four remain and failure stays unset.
    const auto reply = ParseBatchReply(R"({"data":{"a0":{"id":"30"},"a1":null,"a2":{"id":"10"},"a3":{"name":"no id"}}})");
    EXPECT_FALSE(reply.failure);
    ASSERT_EQ(reply.vozerud.size(), 2u);
    EXPECT_EQ(reply.vozerud[0]->id, "30");  // document order, not key order
    EXPECT_EQ(reply.vozerud[1]->id, "10");
}

TEST(GraphQLBatchReply, DataThatIsNoObjectIsAnEmptyBatchWithoutFailure) {
    EXPECT_TRUE(ParseBatchReply(R"({"data":null})").vozerud.empty());
    EXPECT_FALSE(ParseBatchReply(R"({"data":null})").failure);
    EXPECT_FALSE(ParseBatchReply(R"({})").failure);
    // Text that cannot be parsed is a failure, unlike data that is null or absent.
    EXPECT_TRUE(ParseBatchReply("{").failure);
    // One unreadable alias does not cost the batch: a0 has a list as stage and is counted as
    // skipped, while a1 is kept.
    const auto bad = ParseBatchReply(R"({"data":{"a0":{"id":"1","stage":[1]},"a1":{"id":"2"}}})");
    ASSERT_EQ(bad.vozerud.size(), 1u);
    EXPECT_EQ(bad.vozerud[0]->id, "2");
    EXPECT_EQ(bad.skipped, 1);
}

TEST(GraphQLMorbleJson, EmptyObjectGivesTheDefaults) {
    const auto m = ParseMorbleJson(nlohmann::ordered_json::object());
    ASSERT_TRUE(m);
    EXPECT_EQ(m->id, "0");
    EXPECT_EQ(m->name, "Morble");
    EXPECT_EQ(m->genes, "");
    EXPECT_EQ(m->title, "");
    EXPECT_EQ(m->stage, 1);
    EXPECT_EQ(m->morbleClass, MorbleClassType::Beast);
    // A record read from a reply is not marked as a starter.
    EXPECT_FALSE(m->isStarter);
    EXPECT_TRUE(m->parts.empty());
}

struct GenesCase {
    const char* json;
    const char* genes;
};
// Kept beside GenesCase so that gtest's argument lookup finds it and a failing case prints
// readably.
void PrintTo(const GenesCase& c, std::ostream* os) { *os << c.json << " -> '" << c.genes << "'"; }
class GraphQLMorbleGenes : public ::testing::TestWithParam<GenesCase> {};
// Presence decides, not content: a null newGenes still hides genes and gives the empty text
// instead of "0x1".
TEST_P(GraphQLMorbleGenes, NewGenesWinWhenPresent) {
    const auto m = ParseMorbleJson(nlohmann::ordered_json::parse(GetParam().json));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->genes, GetParam().genes);
}
INSTANTIATE_TEST_SUITE_P(KnownAnswers, GraphQLMorbleGenes,
                         ::testing::Values(GenesCase{"{}", ""}, GenesCase{R"({"genes":"0x1"})", "0x1"},
                                           GenesCase{R"({"genes":"0x1","newGenes":"0x2"})", "0x2"},
                                           GenesCase{R"({"genes":"0x1","newGenes":null})", ""}),
                         testing_support::PrintedParamName());

TEST(GraphQLMorbleJson, ReadsEveryMemberAndParts) {
    // The first part sets each member and the second none, so one record shows both the reading
    // and the defaults of a part.
    const auto m = ParseMorbleJson(nlohmann::ordered_json::parse(R"({
        "id": 4711, "name": "Zed", "genes": "0xab", "title": null, "stage": 7, "class": "reptile",
        "parts": [{"id": "4711_Tail", "name": "Spike", "type": "tail", "class": "Mech", "stage": 2, "specialGenes": "mystic"},
                  {}]})"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->id, "4711");  // a number read as its digits
    EXPECT_EQ(m->title, "");   // null read as the empty text
    EXPECT_EQ(m->stage, 7);
    // Class names are read in either spelling here: "reptile" in lower case and, for the part,
    // "Mech" with a capital.
    EXPECT_EQ(m->morbleClass, MorbleClassType::Reptile);
    ASSERT_EQ(m->parts.size(), 2u);
    EXPECT_EQ(m->parts[0].id, "4711_Tail");
    EXPECT_EQ(m->parts[0].type, MorblePartType::Tail);
    EXPECT_EQ(m->parts[0].classType, MorbleClassType::Mech);
    EXPECT_EQ(m->parts[0].stage, 2);
    EXPECT_EQ(m->parts[0].specialType, "mystic");
    // A part without a type reads as Eyes, the enum's zero value, so an empty part can't be told
    // from one of that type.
    EXPECT_EQ(m->parts[1].type, MorblePartType::Eyes);
    // A part's stage defaults to 0, while the Morble's own defaults to 1.
    EXPECT_EQ(m->parts[1].stage, 0);
    EXPECT_EQ(m->parts[1].id, "");
}

}  // namespace
