// The stored loadouts' reader: which forms each member takes. A member of the wrong kind
// reads as absent (an item is rebuilt by the rule anyway), never as a refused loadout.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "roster/equipment/LoadoutJson.h"

using namespace Drevikon::Vozerud::Equipment;

namespace {

// A loadout in one line: its Morble id, then each filled slot as slot:id,name,description,tier.
std::string loadoutText(const MorbleEquippedLoadoutPtr& loadout) {
    if (!loadout) return "none";
    std::string out = loadout->morbleId;
    for (const auto slot : AllEquipmentSlots)
        if (const auto item = loadout->GetSlot(slot))
            out += " " + std::to_string(static_cast<int>(slot)) + ":" + item->id + "," + item->name + "," + item->description +
                   "," + std::to_string(item->itemLevel);
    return out;
}

TEST(LoadoutJson, TheFormsOfEachMember) {
    struct Case {
        const char* json;
        const char* read;
    };
    const Case cases[] = {
        {"{}", ""},
        {"null", "none"},
        {"[]", "none"},
        {R"("m1")", "none"},
        {R"({"morbleId":"m1"})", "m1"},
        {R"({"morbleId":42})", "42"},
        {R"({"morbleId":-5})", "-5"},
        {R"({"morbleId":18446744073709551615})", "18446744073709551615"},
        {R"({"morbleId":4.5})", ""},
        {R"({"morbleId":true})", ""},
        {R"({"morbleId":null})", ""},
        {R"({"morbleId":{}})", ""},
        {R"({"helmet":null,"armor":5,"boots":"x","gem":[]})", ""},
        {R"({"helmet":{}})", " 0:,,,4"},
        {R"({"helmet":{"id":"e1","name":"Cap","description":"Warm"}})", " 0:e1,Cap,Warm,4"},
        {R"({"helmet":{"id":5,"name":null,"description":[1]}})", " 0:,,,4"},
        {R"({"rune":{"itemLevel":7}})", " 6:,,,7"},
        {R"({"rune":{"itemLevel":"7"}})", " 6:,,,7"},
        {R"({"rune":{"itemLevel":7.0}})", " 6:,,,7"},
        {R"({"rune":{"itemLevel":7.5}})", " 6:,,,4"},
        {R"({"rune":{"itemLevel":"x"}})", " 6:,,,4"},
        {R"({"rune":{"itemLevel":true}})", " 6:,,,4"},
        {R"({"rune":{"itemLevel":null}})", " 6:,,,4"},
        {R"({"rune":{"itemLevel":[7]}})", " 6:,,,4"},
        {R"({"rune":{"itemLevel":99}})", " 6:,,,10"},
        {R"({"rune":{"itemLevel":-3}})", " 6:,,,1"},
        {R"({"rune":{"itemLevel":4294967297}})", " 6:,,,4"},
        {R"({"amulet":{"slotType":"x","itemLevel":2},"provisions":{"slotType":0}})", " 1:,,,4 8:,,,2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(loadoutText(LoadoutFromJson(nlohmann::ordered_json::parse(c.json))), c.read);
    }
}

// The whole stored text: an object keyed by Morble id, or a list of loadouts; anything else is
// nothing, and only text that is no JSON, or JSON of another kind, says it failed.
TEST(LoadoutJson, TheFormsOfTheStoredText) {
    struct Case {
        const char* text;
        const char* read;  // the loadouts by key, then "!" when it failed
    };
    const Case cases[] = {
        {"", ""},
        {"  \n", ""},
        {"null", ""},
        {"{}", ""},
        {"[]", ""},
        {R"({"a":{},"b":null,"c":5,"d":{"morbleId":"x"}})", "a=a d=x"},
        {R"([{"morbleId":"a"},{},null,5,{"morbleId":7}])", "7=7 a=a"},
        {"[1", "!"},
        {"{", "!"},
        {"oops", "!"},
        {"5", "!"},
        {R"("text")", "!"},
        {"true", "!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto stored = ReadStoredLoadouts(c.text);
        std::string read;
        for (const auto& [key, loadout] : stored.loadouts) read += (read.empty() ? "" : " ") + key + "=" + loadout->morbleId;
        if (stored.failure) read += "!";
        EXPECT_EQ(read, c.read);
    }
}

}  // namespace
