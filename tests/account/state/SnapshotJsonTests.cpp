/*
 * Checks the JSON form of a saved game in both directions: what the writer puts out, and what the
 * reader accepts, fills in with defaults or refuses. Most checks start from fullSnapshot() or a
 * bare default snapshot, write it, and then inspect the text, parse it as ordered_json or read it
 * back. The rest feed hand-written JSON to the reader and look at its status, error and optional
 * snapshot. The second group of tests covers single values: odd bytes in texts, floats, and the
 * item objects inside loadouts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "account/state/SnapshotJson.h"
#include "roster/equipment/LoadoutJson.h"

namespace {

using namespace Drevikon::Core::Saves;
using Json = nlohmann::ordered_json;
namespace Equipment = Drevikon::Vozerud::Equipment;
namespace Labor = Drevikon::Vozerud::Labor;

// Joins the member names with commas in stored order, so {"x":1,"y":2} gives "x,y" and an empty
// object gives "". It shows the written order only because Json is ordered_json; plain
// nlohmann::json would sort the names.
std::string keysOf(const Json& object) {
    std::string keys;
    for (const auto& item : object.items()) keys += (keys.empty() ? "" : ",") + item.key();
    return keys;
}

// Builds a snapshot with something in every part, using values that a careless conversion would
// change. The tests rely on details here: the helmet is the one slot filled by hand, no text
// contains white space or the word null, and the first board element is the generator at column 5,
// row 2.
PlayerGameStateSnapshot fullSnapshot() {
    PlayerGameStateSnapshot s;
    // A double near this size can only step by 128, so the endings 1, 2 and 3 used for the ticks
    // here would all collapse to 0 if a value passed through floating point.
    s.header.timestampUtcTicks = 639000000000000001LL;  // needs all 64 bits
    s.header.sessionSeed = "0123456789abcdef0123456789abcdef";
    s.gameSession.energy = 42;
    s.gameSession.energyTimestampUtcTicks = 639000000000000002LL;
    s.gameSession.speedPotionsCount = 3;
    s.gameSession.favoriteMorbleIds = {"17", "4711"};
    SnapshotCellElementData generator;
    generator.x = 5;
    generator.y = 2;
    generator.elementId = "gen_mill_1";
    generator.level = 2;
    generator.isLocked = true;
    generator.startChargingTimeUnix = 4102444800LL;
    generator.availableToDrop = 3;
    generator.droppedElements = 7;
    generator.chargedCount = 1;
    generator.startOpeningTimeUnix = 4102444801LL;
    s.board.elements = {generator, SnapshotCellElementData{.x = 3, .y = 4, .elementId = "wood_1", .level = 1}};
    // On a board 7 cells wide, 19 is 2 * 7 + 5 and 31 is 4 * 7 + 3, the cells of the two elements
    // above; 0 is the first cell, which holds no element.
    s.board.unlockedCellIndices = {19, 31, 0};
    s.mall.buildings = {{"Building_01_Restaurant", 3}, {"Building_02_Shop", 0}};
    Labor::LaborShiftActive shift;
    shift.morbleId = "17";
    shift.morbleName = "Pip";
    shift.shiftType = Labor::LaborShiftType::Dungeon24h;
    shift.parts.push_back({"p1", "Horn", Drevikon::Vozerud::Model::MorblePartType::Eyes, 2});
    shift.startTimeUtcTicks = 639000000000000003LL;
    shift.durationSeconds = 21600.5f;
    shift.luckyProcChance = 0.015f;
    shift.yieldBonusPercent = 12.3f;
    s.labor.activeShifts = {shift};
    // The repeated id is deliberate input: the queue is a list, so both order and duplicates have
    // to survive a round trip.
    s.stock.queuedGeneratorIds = {"gen_a", "gen_a", "gen_b"};
    SnapshotCustomerOrder order;
    order.orderId = "o-1";
    order.slotIndex = 0;
    // The first number is larger than 32 bits can hold, so it fails to come back if it is narrowed
    // on the way.
    order.customer = {123456789012LL, "Momo", "a1b2", "Beast", "0xabc"};
    order.requirements = {{"wood_2", 2}};
    order.rewardGold = 40;
    order.rewardExp = 5;
    s.orders.orders = {order};
    s.orders.pityCounter = 2;
    Equipment::MorbleEquippedLoadout loadout;
    loadout.morbleId = "17";
    auto helmet = std::make_shared<Equipment::MorbleEquipmentItem>();
    helmet->id = "helm_5";
    helmet->name = "Helm";
    helmet->itemLevel = 5;
    loadout.helmet = helmet;
    Equipment::SanitizeLoadout(loadout);
    s.morbleLoadouts.loadouts = {loadout};
    s.storage.capacity = 8;
    s.storage.elements = {{"wood_3", 3}};
    return s;
}

// Compares the whole text byte for byte, so a new member, a changed default or a different order
// fails here. Empty lists are written as [] and empty texts as "", not left out.
TEST(SnapshotJson, NewTreeWritesEveryPartWithItsDefaults) {
    const std::string text = WriteSnapshotJson(PlayerGameStateSnapshot{});
    EXPECT_EQ(text,
              R"({"header":{"saveVersion":1,"timestampUtcTicks":0,"sessionSeed":"","isOfflinePlay":false},)"
              R"("gameSession":{"energy":100,"energyTimestampUtcTicks":0,"speedPotionsCount":5,"favoriteMorbleIds":[]},)"
              R"("board":{"levelAssetId":"Level_01","elements":[],"unlockedCellIndices":[]},)"
              R"("mall":{"buildings":[]},"labor":{"activeShifts":[]},"stock":{"queuedGeneratorIds":[]},)"
              R"("orders":{"orders":[],"pityCounter":0},"morbleLoadouts":{"loadouts":[]},)"
              R"("storage":{"capacity":5,"elements":[]}})");
}

TEST(SnapshotJson, RecordsKeepTheirFieldOrderAndTheCoordinatesAreColumnThenRow) {
    const Json json = Json::parse(WriteSnapshotJson(fullSnapshot()));
    EXPECT_EQ(keysOf(json), "header,gameSession,board,mall,labor,stock,orders,morbleLoadouts,storage");
    const Json& element = json["board"]["elements"][0];
    EXPECT_EQ(keysOf(element),
              "x,y,elementId,level,isLocked,hasCobweb,startChargingTimeUnix,availableToDrop,droppedElements,chargedCount,"
              "startOpeningTimeUnix");
    // Row 2, column 5: x is the column, y the row, and the flat index on a width of 7 is 19.
    EXPECT_EQ(element["x"], 5);
    EXPECT_EQ(element["y"], 2);
    // The row comes first in this call, unlike the x, y order of the record: 2 * 7 + 5 = 19, while
    // swapped arguments would give 5 * 7 + 2 = 37.
    EXPECT_EQ(SnapshotCellIndex(2, 5, 7), 19);
    EXPECT_EQ(keysOf(json["labor"]["activeShifts"][0]),
              "morbleId,morbleName,morbleClass,shiftType,parts,startTimeUtcTicks,durationSeconds,morbleLevel,"
              "luckyProcChance,yieldBonusPercent,luckyProcBonusPercent,dungeonSuccessRate,isCompletedManual");
    EXPECT_EQ(keysOf(json["morbleLoadouts"]["loadouts"][0]), "morbleId,helmet,provisions,armor,backpack,gloves,boots,rune,gem,amulet");
}

TEST(SnapshotJson, AnEmptyLoadoutSlotIsADefaultItemNeverNull) {
    const std::string text = WriteSnapshotJson(fullSnapshot());
    // Searches the raw text, so it covers every part at once, not just the loadouts. It works
    // because no text in fullSnapshot() contains that word.
    EXPECT_EQ(text.find("null"), std::string::npos);
    const Json json = Json::parse(text);
    const Json& provisions = json["morbleLoadouts"]["loadouts"][0]["provisions"];
    ASSERT_TRUE(provisions.is_object());
    EXPECT_EQ(provisions["id"], "");
    // An empty slot still carries the default level of 4, so a level above zero does not show that
    // a slot is filled.
    EXPECT_EQ(provisions["itemLevel"], 4);
    // Read back, the slot is empty again and the filled one kept.
    const auto read = ReadSnapshotJson(text);
    ASSERT_EQ(read.status, SnapshotReadStatus::Ok);
    const auto& loadout = read.snapshot->morbleLoadouts.loadouts.at(0);
    EXPECT_EQ(loadout.provisions, nullptr);
    ASSERT_NE(loadout.helmet, nullptr);
    EXPECT_EQ(loadout.helmet->id, "helm_5");
}

TEST(SnapshotJson, WritesCompactWithTicksInFull) {
    const std::string text = WriteSnapshotJson(fullSnapshot());
    // This looks through the whole output, including the contents of texts, so giving
    // fullSnapshot() a name with a space would fail it even with compact output.
    EXPECT_EQ(text.find_first_of(" \n\t"), std::string::npos) << "no white space between tokens (and none in the texts)";
    EXPECT_NE(text.find(R"("timestampUtcTicks":639000000000000001)"), std::string::npos);
    EXPECT_NE(text.find(R"("durationSeconds":21600.5)"), std::string::npos);
    EXPECT_NE(text.find(R"("yieldBonusPercent":12.3)"), std::string::npos);
}

// Most parts are compared as structs. Orders and loadouts are covered by writing the read snapshot
// again and comparing texts, which also avoids comparing loadout items by pointer, since reading
// creates new item objects.
TEST(SnapshotJson, RoundTripsEveryField) {
    const auto original = fullSnapshot();
    const std::string text = WriteSnapshotJson(original);
    const auto read = ReadSnapshotJson(text);
    ASSERT_EQ(read.status, SnapshotReadStatus::Ok) << read.error;
    const auto& s = *read.snapshot;
    EXPECT_EQ(s.header, original.header);
    EXPECT_EQ(s.gameSession, original.gameSession);
    EXPECT_EQ(s.board, original.board);
    EXPECT_EQ(s.mall, original.mall);
    EXPECT_EQ(s.labor, original.labor);
    EXPECT_EQ(s.stock, original.stock);
    EXPECT_EQ(s.storage, original.storage);
    EXPECT_EQ(WriteSnapshotJson(s), text);
    // The direct writer and the tree built by SnapshotToJson must agree to the byte, so a change
    // to member order, number digits or escaping in one has to be made in the other.
    EXPECT_EQ(SnapshotToJson(s).dump(), text);
}

TEST(SnapshotJson, MissingMembersAndPartsReadAsDefaults) {
    // Gaps are tested at three depths: whole parts are absent, the header lacks most of its
    // members, and the board element has only its x.
    const auto read = ReadSnapshotJson(R"({"header":{"sessionSeed":"ab"},"board":{"elements":[{"x":1}]}})");
    ASSERT_EQ(read.status, SnapshotReadStatus::Ok) << read.error;
    const auto& s = *read.snapshot;
    EXPECT_EQ(s.header.saveVersion, 1);
    EXPECT_EQ(s.header.sessionSeed, "ab");
    EXPECT_EQ(s.gameSession.energy, 100);
    EXPECT_EQ(s.board.levelAssetId, "Level_01");
    ASSERT_EQ(s.board.elements.size(), 1u);
    EXPECT_EQ(s.board.elements[0].x, 1);
    EXPECT_EQ(s.board.elements[0].elementId, "");
    // A text without storage reads with a fresh default storage part.
    EXPECT_EQ(s.storage.capacity, 5);
    EXPECT_TRUE(s.storage.elements.empty());
}

TEST(SnapshotJson, UnknownMembersAreIgnoredAndNullMeansDefault) {
    // Unknown members appear at the top level, inside a part and inside a list entry. Null stands
    // in for both a number and a list, and each time the reader goes on instead of refusing the
    // text.
    const auto read = ReadSnapshotJson(R"({"extra":[1,2],"gameSession":{"energy":null,"favoriteMorbleIds":null,"more":{}},)"
                                       R"("storage":{"capacity":9,"elements":[{"elementId":"a","shiny":true}]}})");
    ASSERT_EQ(read.status, SnapshotReadStatus::Ok) << read.error;
    EXPECT_EQ(read.snapshot->gameSession.energy, 100);
    EXPECT_EQ(read.snapshot->storage.capacity, 9);
    ASSERT_EQ(read.snapshot->storage.elements.size(), 1u);
    EXPECT_EQ(read.snapshot->storage.elements[0].level, 1);
}

TEST(SnapshotJson, EmptyTextIsNoTree) {
    // A text of nothing but white space counts as empty, just like one of no length. Empty is a
    // status apart from Invalid, so a caller can tell an absent save from a damaged one; neither
    // carries a snapshot.
    for (const char* text : {"", "   \n\t"}) {
        const auto read = ReadSnapshotJson(text);
        EXPECT_EQ(read.status, SnapshotReadStatus::Empty) << '"' << text << '"';
        EXPECT_FALSE(read.snapshot);
    }
}

TEST(SnapshotJson, DamagedTextIsRefusedWholeWithTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // The numeric cases sit just outside the allowed values: 2147483648 is one above the 32-bit
    // maximum and 9223372036854775808 one above the 64-bit maximum. List positions in the reasons
    // count from zero, so in [{"x":1},7] the entry at fault is elements[1], and the good entry
    // before it does not save the text.
    const Case cases[] = {
        {"{", "not JSON"},
        {"[]", "not an object"},
        {"null", "not an object"},
        {"42", "not an object"},
        {R"({"header":[]})", "header is not an object"},
        {R"({"gameSession":{"energy":"full"}})", "gameSession.energy is not a 32-bit integer"},
        {R"({"gameSession":{"energy":2147483648}})", "gameSession.energy is not a 32-bit integer"},
        {R"({"gameSession":{"energy":1.5}})", "gameSession.energy is not a 32-bit integer"},
        {R"({"gameSession":{"favoriteMorbleIds":["a",1]}})", "favoriteMorbleIds holds an entry that is not a text"},
        {R"({"header":{"timestampUtcTicks":9223372036854775808}})", "header.timestampUtcTicks is not a 64-bit integer"},
        {R"({"header":{"isOfflinePlay":0}})", "header.isOfflinePlay is not true or false"},
        {R"({"board":{"elements":{}}})", "board.elements is not a list"},
        {R"({"board":{"elements":[{"x":1},7]}})", "board.elements[1] is not an object"},
        {R"({"board":{"elements":[{"isLocked":"yes"}]}})", "board.elements[0].isLocked is not true or false"},
        {R"({"board":{"unlockedCellIndices":[1,"2"]}})", "unlockedCellIndices holds an entry that is not a 32-bit integer"},
        {R"({"labor":{"activeShifts":[{"durationSeconds":"long"}]}})", "labor.activeShifts"},
        {R"({"storage":{"capacity":true}})", "storage.capacity is not a 32-bit integer"},
    };
    for (const auto& c : cases) {
        const auto read = ReadSnapshotJson(c.text);
        EXPECT_EQ(read.status, SnapshotReadStatus::Invalid) << c.text;
        EXPECT_FALSE(read.snapshot) << c.text;
        // The reason only has to occur somewhere in the error, so a case may give just part of the
        // message, as the labor one does with its path alone.
        EXPECT_NE(read.error.find(c.reason), std::string::npos) << c.text << " -> " << read.error;
    }
}

TEST(SnapshotJson, IntegersAtTheirLimitsRead) {
    // These are the last values inside the ranges, next to the refused ones in the test above. 7.0
    // is accepted as 7 because it has no fraction, whereas 1.5 is refused.
    const auto read = ReadSnapshotJson(R"({"header":{"timestampUtcTicks":9223372036854775807},)"
                                       R"("gameSession":{"energy":-2147483648,"speedPotionsCount":7.0}})");
    ASSERT_EQ(read.status, SnapshotReadStatus::Ok) << read.error;
    EXPECT_EQ(read.snapshot->header.timestampUtcTicks, std::numeric_limits<int64_t>::max());
    EXPECT_EQ(read.snapshot->gameSession.energy, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(read.snapshot->gameSession.speedPotionsCount, 7);
}

TEST(SnapshotJson, BrokenUtf8InATextStillWritesJson) {
    PlayerGameStateSnapshot s;
    // Neither 0xFF nor 0xFE can occur in valid UTF-8, and nlohmann's dump() throws on such bytes
    // by default, so the writer has to deal with them itself. Only the intact start is checked
    // here; the exact replacement is tested further down.
    s.header.sessionSeed = std::string("ab\xff\xfe", 4);
    s.gameSession.favoriteMorbleIds = {"quote\"back\\slash\n"};
    const std::string text = WriteSnapshotJson(s);
    const auto read = ReadSnapshotJson(text);
    ASSERT_EQ(read.status, SnapshotReadStatus::Ok) << read.error;
    EXPECT_EQ(read.snapshot->gameSession.favoriteMorbleIds.at(0), "quote\"back\\slash\n");
    EXPECT_EQ(read.snapshot->header.sessionSeed.substr(0, 2), "ab");
}

TEST(SnapshotJson, IndentedFormHoldsTheSameContent) {
    const auto s = fullSnapshot();
    const std::string indented = WriteSnapshotJsonIndented(s);
    EXPECT_NE(indented.find("\n  \"header\""), std::string::npos);
    // Parsing drops the layout and dump() without arguments writes compactly, so the two texts
    // match only if content and member order are the same.
    EXPECT_EQ(Json::parse(indented).dump(), WriteSnapshotJson(s));
}

TEST(SnapshotJson, TreeValueReadsLikeText) {
    const auto s = fullSnapshot();
    const auto fromValue = ReadSnapshot(SnapshotToJson(s));
    ASSERT_EQ(fromValue.status, SnapshotReadStatus::Ok);
    EXPECT_EQ(WriteSnapshotJson(*fromValue.snapshot), WriteSnapshotJson(s));
    // A null tree value means Empty, while the text "null" is Invalid in the damaged cases above,
    // so the two entry points differ on this input.
    EXPECT_EQ(ReadSnapshot(Json(nullptr)).status, SnapshotReadStatus::Empty);
    EXPECT_EQ(ReadSnapshot(Json::array()).status, SnapshotReadStatus::Invalid);
}

}  // namespace

namespace {

using namespace Drevikon::Core::Saves;
using Json = nlohmann::ordered_json;

// The snapshot writes texts itself; every text must come back exactly, broken UTF-8 as U+FFFD.
TEST(SnapshotJsonTexts, EveryTextReadsBackAsWritten) {
    struct Case {
        std::string text;
        std::string readBack;
    };
    // These are the three UTF-8 bytes of U+FFFD.
    const std::string replacement = "\xEF\xBF\xBD";
    // Each byte of a broken sequence gets its own replacement: the two bytes of the overlong form
    // give two, the surrogate three, and the value past U+10FFFF four. The control and NUL cases
    // pass their lengths (9 + 7 = 16 and 4 + 1 + 7 = 12), because a plain literal would be cut at
    // the NUL.
    const Case cases[] = {
        {"plain", "plain"},
        {"quote \" backslash \\ slash /", "quote \" backslash \\ slash /"},
        {std::string("controls \x01\x1f\b\f\n\r\t", 16), std::string("controls \x01\x1f\b\f\n\r\t", 16)},
        {std::string("nul \0 inside", 12), std::string("nul \0 inside", 12)},
        {"accents \xC3\xA1\xC3\xB1 and \xE2\x82\xAC and \xF0\x9F\x98\x80", "accents \xC3\xA1\xC3\xB1 and \xE2\x82\xAC and \xF0\x9F\x98\x80"},
        {"lone continuation \x80!", "lone continuation " + replacement + "!"},
        {"overlong \xC0\xAF", "overlong " + replacement + replacement},
        {"surrogate \xED\xA0\x80", "surrogate " + replacement + replacement + replacement},
        {"past U+10FFFF \xF4\x90\x80\x80", "past U+10FFFF " + replacement + replacement + replacement + replacement},
        {"cut short \xE2\x82", "cut short " + replacement + replacement},
    };
    for (const auto& c : cases) {
        PlayerGameStateSnapshot s;
        s.header.sessionSeed = c.text;
        const std::string written = WriteSnapshotJson(s);
        const auto read = ReadSnapshotJson(written);
        ASSERT_EQ(read.status, SnapshotReadStatus::Ok) << read.error;
        EXPECT_EQ(read.snapshot->header.sessionSeed, c.readBack);
    }
}

TEST(SnapshotJsonTexts, FloatsReadBackAsTheSameSinglePrecisionValue) {
    // The values include the largest finite float, a small one that suits exponent notation, and
    // fractions with no exact binary form. Each is written through both a labour shift and a
    // loadout item.
    for (const float value : {0.0f, -0.0f, 0.015f, 1e-7f, 3.4028235e38f, 28800.0f, 1.0f / 3.0f, 12.3f}) {
        PlayerGameStateSnapshot s;
        Drevikon::Vozerud::Labor::LaborShiftActive shift;
        shift.morbleId = "1";
        shift.durationSeconds = value;
        s.labor.activeShifts = {shift};
        Drevikon::Vozerud::Equipment::MorbleEquippedLoadout loadout;
        loadout.morbleId = "1";
        auto item = std::make_shared<Drevikon::Vozerud::Equipment::MorbleEquipmentItem>();
        item->id = "x";
        item->yieldBonusPercent = value;
        loadout.helmet = item;
        s.morbleLoadouts.loadouts = {loadout};
        const Json json = Json::parse(WriteSnapshotJson(s));
        // Parsing yields a double, so the value is narrowed before comparing. The written digits
        // need to identify the float, not match its exact double expansion.
        EXPECT_EQ(static_cast<float>(json["labor"]["activeShifts"][0]["durationSeconds"].get<double>()), value);
        EXPECT_EQ(static_cast<float>(json["morbleLoadouts"]["loadouts"][0]["helmet"]["yieldBonusPercent"].get<double>()), value);
    }
}

// The item objects of the loadouts are the roster's own stored item form.
TEST(SnapshotJsonTexts, LoadoutItemsHaveTheRosterItemForm) {
    Drevikon::Vozerud::Equipment::MorbleEquippedLoadout loadout;
    loadout.morbleId = "9";
    auto item = std::make_shared<Drevikon::Vozerud::Equipment::MorbleEquipmentItem>();
    item->id = "gem_7";
    item->name = "Gem";
    item->description = "Shiny";
    item->itemLevel = 7;
    loadout.gem = item;
    Drevikon::Vozerud::Equipment::SanitizeLoadout(loadout);
    PlayerGameStateSnapshot s;
    s.morbleLoadouts.loadouts = {loadout};
    const Json written = Json::parse(WriteSnapshotJson(s))["morbleLoadouts"]["loadouts"][0];
    // Sending the roster's item through text gives both sides the same Json type and number
    // parsing. Objects in ordered_json compare as sequences, so the member order must match as
    // well as the values.
    EXPECT_EQ(written["gem"], Json::parse(Drevikon::Vozerud::Equipment::ItemToJson(*item).dump()));
    // The rune slot was never set, so it must look exactly like a default-constructed item.
    EXPECT_EQ(written["rune"], Json::parse(Drevikon::Vozerud::Equipment::ItemToJson({}).dump()));
}

}  // namespace
