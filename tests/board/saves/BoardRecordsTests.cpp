/*
 * Pins the exact JSON text of the five board records and how forgiving their readers are. The
 * tests compare whole strings, so a renamed key, a new key order or a different default fails
 * here. Most of them pass a text through FromJsonText and ToJsonText with the rewrite helper; the
 * others look at single fields, at the difference between null and an empty list, or at the error
 * that is logged when a text is refused.
 */
#include <gtest/gtest.h>

#include "board/saves/ElementsStockData.h"
#include "board/saves/EvolutionsProgressData.h"
#include "board/saves/FieldData.h"
#include "board/saves/InventoryData.h"
#include "board/saves/UserData.h"
#include "core/helpers/SavesHelper.h"
#include "engine/log/Log.h"

using Blendora::Core::FieldElements::GridPoint;
using Blendora::Core::Saves::SavesHelper;
using Blendora::Game::ElementsStock::ElementsStockData;
using Blendora::Game::Evolutions::EvolutionsProgressData;
using Blendora::Game::Factories::Inventory::InventoryData;
using Blendora::Game::Field::FieldData;
using Blendora::Game::User::UserData;
using engine::LogCapture;
using engine::LogLevel;

namespace {

// Reads the text and writes it back.
template <class Record>
std::string rewrite(const std::string& text) {
    // FromJsonText gives an empty result for a text it refuses. The marker returned then is not
    // JSON, so it cannot equal an expected text, and the test fails with a readable message
    // instead of dereferencing nothing.
    auto record = Record::FromJsonText(text);
    if (!record) return "<unreadable>";
    return record->ToJsonText();
}

}  // namespace

TEST(BoardRecords, NewRecordsHaveTheirDocumentedForms) {
    // Lists that were never set are written as null, and so is the name. Evolutions progress is
    // the exception: its new record already holds an empty list and writes [].
    EXPECT_EQ(UserData().ToJsonText(), R"({"n":null,"e":0,"s":0,"h":0,"sp":0,"l":0,"ex":0,"er":0,"t":0})");
    EXPECT_EQ(FieldData().ToJsonText(), R"({"w":0,"h":0,"e":null,"u":null})");
    EXPECT_EQ(InventoryData().ToJsonText(), R"({"s":0,"e":null})");
    EXPECT_EQ(ElementsStockData().ToJsonText(), R"({"e":null})");
    EXPECT_EQ(EvolutionsProgressData().ToJsonText(), R"({"ep":[]})");
}

TEST(BoardRecords, FileNamesComeFromTheRecords) {
    // The helper takes the record type as its only input, so the file name belongs to the type and
    // no record has to be built.
    EXPECT_EQ(SavesHelper::GetFileNameWithExtension<UserData>(), "user.dat");
    EXPECT_EQ(SavesHelper::GetFileNameWithExtension<FieldData>(), "field.dat");
    EXPECT_EQ(SavesHelper::GetFileNameWithExtension<InventoryData>(), "inventory.dat");
    EXPECT_EQ(SavesHelper::GetFileNameWithExtension<ElementsStockData>(), "stock.dat");
    EXPECT_EQ(SavesHelper::GetFileNameWithExtension<EvolutionsProgressData>(), "evoprogress.dat");
}

TEST(BoardRecords, WrittenRecordsRoundTripByteForByte) {
    // An element with each of its parts present. The 4102444800 under "s" needs more than 32 bits.
    // The X and Y values differ, so swapped coordinates would change the text.
    const std::string element =
        R"({"cp":{"id":"a1","eid":"c1"},"ip":{"p":{"X":2,"Y":3},"b":false},"gp":{"a":6,"s":4102444800,"d":3,"c":1},"go":{"s":0}})";
    // The counterpart with optional parts missing: "gp" and "go" must come back as null, not as
    // objects full of zeros, and the empty "eid" must stay an empty string.
    const std::string regular = R"({"cp":{"id":"a2","eid":""},"ip":{"p":{"X":4,"Y":3},"b":true},"gp":null,"go":null})";
    // Byte equality can hold only because these texts already have the writer's form: each key
    // present, in the writer's order, without spaces. The values cover a null name, negative
    // numbers, 2147483647 as the largest signed 32-bit value, and a start time beyond it.
    const std::string users[] = {
        R"({"n":null,"e":0,"s":0,"h":0,"sp":0,"l":0,"ex":0,"er":0,"t":0})",
        R"({"n":"User4711","e":100,"s":250,"h":20,"sp":2,"l":7,"ex":35,"er":-1,"t":12})",
        R"({"n":"Zoë \"the\" Baker","e":-3,"s":2147483647,"h":0,"sp":0,"l":1,"ex":0,"er":4102444800,"t":2147483647})",
    };
    for (const auto& text : users) EXPECT_EQ(rewrite<UserData>(text), text);
    // Filled, empty and null lists stand side by side because the field must keep [] and null
    // apart through reading and writing.
    const std::string fields[] = {
        R"({"w":7,"h":9,"e":[)" + element + "," + regular + R"(],"u":[{"X":2,"Y":2},{"X":1,"Y":6}]})",
        R"({"w":7,"h":9,"e":[],"u":[]})",
        R"({"w":7,"h":9,"e":null,"u":null})",
    };
    for (const auto& text : fields) EXPECT_EQ(rewrite<FieldData>(text), text);
    // The first text is wrapped in std::string because the second is one already, and a braced
    // list in a range-for needs a single element type.
    for (const auto& text : {std::string(R"({"s":10,"e":[]})"), std::string(R"({"s":12,"e":[)") + regular + "]}"})
        EXPECT_EQ(rewrite<InventoryData>(text), text);
    // The repeated "a1" shows that the stock is a sequence, not a set: duplicates and their order
    // are kept.
    for (const auto& text : {R"({"e":null})", R"({"e":["a1","a1","b2"]})"})
        EXPECT_EQ(rewrite<ElementsStockData>(text), text);
    // An entry with progress 0 must stay in the list; it is not the same as having no entry for
    // that chain.
    for (const auto& text : {R"({"ep":[]})", R"({"ep":[{"id":"c1","p":3},{"id":"c2","p":0}]})"})
        EXPECT_EQ(rewrite<EvolutionsProgressData>(text), text);
}

TEST(BoardRecords, ReadingIgnoresUnknownKeysAndKeepsDefaultsForAbsentOnes) {
    struct Case {
        std::string in;
        std::string out;
    };
    // The output is always the full record in the writer's order. In the first case the unknown
    // "zz" is skipped with its nested content and the "ex" after it is still read. In the third, a
    // null number reads as the default 0 and is no error.
    const Case users[] = {
        {R"({"l":3,"zz":{"deep":[1]},"ex":9})", R"({"n":null,"e":0,"s":0,"h":0,"sp":0,"l":3,"ex":9,"er":0,"t":0})"},
        {R"({})", R"({"n":null,"e":0,"s":0,"h":0,"sp":0,"l":0,"ex":0,"er":0,"t":0})"},
        {R"({"n":null,"e":null})", R"({"n":null,"e":0,"s":0,"h":0,"sp":0,"l":0,"ex":0,"er":0,"t":0})"},
        // A record written before the token balance was saved holds none.
        {R"({"n":"Ana","e":7,"s":9,"h":1,"sp":2,"l":3,"ex":4,"er":-1})",
         R"({"n":"Ana","e":7,"s":9,"h":1,"sp":2,"l":3,"ex":4,"er":-1,"t":0})"},
    };
    for (const auto& c : users) EXPECT_EQ(rewrite<UserData>(c.in), c.out) << c.in;
    EXPECT_EQ(rewrite<FieldData>(R"({"h":9,"x":1})"), R"({"w":0,"h":9,"e":null,"u":null})");
    EXPECT_EQ(rewrite<InventoryData>(R"({"s":10})"), R"({"s":10,"e":null})");
    EXPECT_EQ(rewrite<ElementsStockData>(R"({"other":[1]})"), R"({"e":null})");
    EXPECT_EQ(rewrite<EvolutionsProgressData>(R"({})"), R"({"ep":[]})");
}

TEST(BoardRecords, AbsentUnlockedCellsKeepTheSetButAnEmptyListEmptiesIt) {
    // Absent and null both leave UnlockedCells without a value, whereas [] gives a value that is
    // an empty list. Code that merges the two cases would lose the difference between "not saved"
    // and "none unlocked".
    auto absent = FieldData::FromJsonText(R"({"w":7,"h":9,"e":[]})");
    ASSERT_TRUE(absent);
    EXPECT_FALSE(absent->UnlockedCells.has_value());
    auto null = FieldData::FromJsonText(R"({"w":7,"h":9,"u":null})");
    ASSERT_TRUE(null);
    EXPECT_FALSE(null->UnlockedCells.has_value());
    auto empty = FieldData::FromJsonText(R"({"w":7,"h":9,"u":[]})");
    ASSERT_TRUE(empty && empty->UnlockedCells.has_value());
    EXPECT_TRUE(empty->UnlockedCells->empty());
    // A null entry is dropped, and a point with a missing coordinate takes 0 for it: {"Y":2}
    // becomes (0, 2). Three entries therefore yield two points.
    auto some = FieldData::FromJsonText(R"({"u":[{"X":1,"Y":6},null,{"Y":2}]})");
    ASSERT_TRUE(some && some->UnlockedCells);
    EXPECT_EQ(*some->UnlockedCells, (std::vector<GridPoint>{GridPoint(1, 6), GridPoint(0, 2)}));
}

TEST(BoardRecords, EmptyStockAndInventoryAsThePlayerSeesThem) {
    ElementsStockData stock;
    // The same call with an empty list gives different texts: the stock writes null and the
    // inventory below writes []. Reading the null back still gives an empty stock.
    stock.SetElements({});
    EXPECT_EQ(stock.ToJsonText(), R"({"e":null})");
    auto back = ElementsStockData::FromJsonText(stock.ToJsonText());
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->Elements().empty());

    InventoryData inventory;
    inventory.SetInventorySize(10);
    inventory.SetInventoryElements({});
    EXPECT_EQ(inventory.ToJsonText(), R"({"s":10,"e":[]})");
}

TEST(BoardRecords, NullListsReadAsEmpty) {
    auto inventory = InventoryData::FromJsonText(R"({"s":6,"e":null})");
    ASSERT_TRUE(inventory);
    EXPECT_TRUE(inventory->InventoryElements().empty());
    // The null list must not stop the rest of the record from being read, so the size is checked
    // too.
    EXPECT_EQ(inventory->InventorySize(), 6);
    auto progress = EvolutionsProgressData::FromJsonText(R"({"ep":null})");
    ASSERT_TRUE(progress);
    EXPECT_TRUE(progress->EvolutionsProgress().empty());
    // Null entries are left out and the order of the others is kept. An entry of a wrong type is
    // treated differently: a number in this list makes the whole record unreadable.
    auto stock = ElementsStockData::FromJsonText(R"({"e":["a",null,"b"]})");
    ASSERT_TRUE(stock);
    EXPECT_EQ(stock->Elements(), (std::vector<std::string>{"a", "b"}));
}

TEST(BoardRecords, ANameKeepsQuotesAndNonAsciiLetters) {
    UserData user;
    user.SetName("\"Zoë\" Ångström — 東京");
    user.SetEnergyRestoringStartTime(4102444800LL);  // 2100-01-01, past 2038
    auto back = UserData::FromJsonText(user.ToJsonText());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Name(), user.Name());
    EXPECT_EQ(back->EnergyRestoringStartTime(), 4102444800LL);
}

TEST(BoardRecords, InvalidUtf8InANameIsWrittenReplacedAndReadsBack) {
    UserData user;
    // The byte C3 opens a two-byte UTF-8 sequence, but 28 is a plain "(" and cannot continue it.
    user.SetName(std::string("Ana\xC3\x28"));
    const std::string text = user.ToJsonText();
    // Only the broken byte is replaced, by EF BF BD, the UTF-8 form of U+FFFD; the "(" after it
    // stays. The replacement has to happen on writing, because the reader refuses a text with the
    // raw bytes.
    EXPECT_EQ(text, "{\"n\":\"Ana\xEF\xBF\xBD(\",\"e\":0,\"s\":0,\"h\":0,\"sp\":0,\"l\":0,\"ex\":0,\"er\":0,\"t\":0}");
    auto back = UserData::FromJsonText(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Name(), std::optional<std::string>("Ana\xEF\xBF\xBD("));
}

TEST(BoardRecords, UnreadableRecordsReadAsNoneAndSayWhy) {
    struct Case {
        std::string text;
        const char* logged;
    };
    // The first three texts fail before any field is read: one is cut off, one has invalid UTF-8,
    // and one is valid JSON but an array. The others are objects with one unusable value, and the
    // message names its key. 2147483648 is one more than a signed 32-bit integer holds.
    const Case cases[] = {
        {"{\"n\":\"Ana", "[UserData] The saved record is not a readable JSON object."},
        {"{\"n\":\"Ana\xC3\x28\"}", "[UserData] The saved record is not a readable JSON object."},
        {"[1,2]", "[UserData] The saved record is not a readable JSON object."},
        {R"({"e":"full"})", "[UserData] The saved record cannot be read: \"e\""},
        {R"({"l":2147483648})", "[UserData] The saved record cannot be read: \"l\""},
        {R"({"n":5})", "[UserData] The saved record cannot be read: \"n\""},
        {R"({"t":"many"})", "[UserData] The saved record cannot be read: \"t\""},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so a message logged by an earlier text cannot satisfy a
        // later check.
        LogCapture log;
        EXPECT_FALSE(UserData::FromJsonText(c.text)) << c.text;
        EXPECT_TRUE(log.contains(LogLevel::Error, c.logged)) << c.text;
    }
    LogCapture log;
    // A wrong type deep inside a list refuses the whole record, not just the entry. Each of the
    // four reads must log exactly one error, which the count below checks, and the prefixes show
    // which record it came from.
    EXPECT_FALSE(FieldData::FromJsonText(R"({"u":[{"X":"a"}]})"));
    EXPECT_FALSE(InventoryData::FromJsonText(R"({"e":{"not":"a list"}})"));
    EXPECT_FALSE(ElementsStockData::FromJsonText(R"({"e":[1]})"));
    EXPECT_FALSE(EvolutionsProgressData::FromJsonText(R"({"ep":[{"p":"x"}]})"));
    EXPECT_EQ(log.count(LogLevel::Error), 4u);
    EXPECT_TRUE(log.contains("[FieldData] "));
    EXPECT_TRUE(log.contains("[InventoryData] "));
    EXPECT_TRUE(log.contains("[ElementsStockData] "));
    EXPECT_TRUE(log.contains("[EvolutionsProgressData] "));
}
