/*
 * Checks the field element model: live parameter blocks, their saved counterparts, and the compact
 * JSON used for the saved form. Saved data goes out through ToJson and Dump and comes back through
 * Parse and FromJson, and the text is compared literally, which fixes key names, their order and
 * explicit nulls. CopyFrom carries values between saved and live blocks in both directions.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/field/ConfigParameters.h"
#include "core/field/EvolutionProgressData.h"
#include "core/field/FieldElement.h"
#include "core/field/FieldElementData.h"
#include "core/field/GeneratorOpenParameters.h"
#include "core/field/GeneratorParameters.h"
#include "core/field/InfoParameters.h"

using namespace Blendora::Core::FieldElements;
using Blendora::Core::Configs::Types::ElementType;
using Blendora::Core::Evolutions::EvolutionProgressData;

namespace {

// A generator without an opening block, so "go" is written as null. The four generator numbers
// are, in order, 6 available to drop, start time 0, 3 dropped and 0 charged.
FieldElementData generatorData() {
    FieldElementData data;
    data.ConfigParameters = SavedConfigParameters{"kind-id", "chain-id"};
    data.InfoParameters = SavedInfoParameters{GridPoint(2, 3), false};
    data.GeneratorParameters = SavedGeneratorParameters{6, 0, 3, 0};
    return data;
}

}  // namespace

TEST(FieldElement, TextNamesTypePointAndLock) {
    FieldElement element;
    auto info = std::make_shared<InfoParameters>();
    info->SetType(ElementType::Generator);
    info->SetLogicPosition(GridPoint(2, 3));
    info->SetIsBlocked(true);
    element.SetInfoParameters(info);
    EXPECT_EQ(element.ToString(), "Type: Generator, Pos: (Row: 2, Column: 3), Blocked: True");
    // The element shares this block and takes no snapshot, so a change made through info shows in
    // its text.
    info->SetIsBlocked(false);
    EXPECT_EQ(element.ToString(), "Type: Generator, Pos: (Row: 2, Column: 3), Blocked: False");
}

TEST(FieldElement, ChargingAndOpeningFollowTheirStartTimes) {
    GeneratorParameters charge;
    EXPECT_FALSE(charge.Charging());
    charge.SetStartChargingTime(1700000000);
    EXPECT_TRUE(charge.Charging());
    // Zero is the idle value, so setting the start time back to it ends charging.
    charge.SetStartChargingTime(0);
    EXPECT_FALSE(charge.Charging());

    GeneratorOpenParameters open;
    EXPECT_FALSE(open.IsOpening());
    open.SetStartOpeningTime(5);
    EXPECT_TRUE(open.IsOpening());
}

TEST(FieldElementData, SavedGeneratorMatchesTheDocumentedForm) {
    EXPECT_EQ(SavedJson::Dump(generatorData().ToJson()),
              R"({"cp":{"id":"kind-id","eid":"chain-id"},"ip":{"p":{"X":2,"Y":3},"b":false},)"
              R"("gp":{"a":6,"s":0,"d":3,"c":0},"go":null})");
}

TEST(FieldElementData, RegularElementWritesNullBlocksAndReadsThemAbsent) {
    FieldElementData data;
    data.ConfigParameters = SavedConfigParameters{"kind-id", std::nullopt};
    data.InfoParameters = SavedInfoParameters{GridPoint(0, 6), true};
    const std::string text = SavedJson::Dump(data.ToJson());
    EXPECT_EQ(text, R"({"cp":{"id":"kind-id","eid":null},"ip":{"p":{"X":0,"Y":6},"b":true},"gp":null,"go":null})");
    auto back = FieldElementData::FromJson(*SavedJson::Parse(text));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->GeneratorParameters);
    EXPECT_FALSE(back->GeneratorOpenParameters);
    EXPECT_EQ(*back, data);
    // Writing what was read gives the same text, so a load followed by a save leaves the record
    // unchanged.
    EXPECT_EQ(SavedJson::Dump(back->ToJson()), text);
}

TEST(FieldElementData, ReadingKeepsDefaultsIgnoresUnknownKeysAndRefusesWrongKinds) {
    struct Case {
        const char* json;
        bool readable;
    };
    // Missing blocks, null blocks and unknown keys are accepted. One value of the wrong kind, such
    // as "6" for a number or 1 for a flag, makes the entire read fail. The time 4102444800 exceeds
    // the signed 32-bit maximum of 2147483647, so it needs a 64-bit field.
    const Case cases[] = {
        {R"({})", true},
        {R"({"cp":null,"ip":{"p":{"X":1}},"zz":[1,2]})", true},
        {R"({"gp":{"a":6,"s":4102444800,"extra":true}})", true},
        {R"({"gp":{"a":"6"}})", false},
        {R"({"ip":{"b":1}})", false},
        {R"({"cp":"kind-id"})", false},
        {R"(null)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(FieldElementData::FromJson(SavedJson::Json::parse(c.json)).has_value(), c.readable);
    }
    auto partial = FieldElementData::FromJson(SavedJson::Json::parse(R"({"ip":{"p":{"X":1}}})"));
    ASSERT_TRUE(partial && partial->InfoParameters);
    // The absent Y is read as 0, while a block that is absent altogether stays empty.
    EXPECT_EQ(partial->InfoParameters->LogicPosition, GridPoint(1, 0));
    EXPECT_FALSE(partial->InfoParameters->IsBlocked);
    EXPECT_FALSE(partial->ConfigParameters);
}

TEST(FieldElementData, LiveGeneratorBlocksCopyTheSavedMembersOnly) {
    SavedGeneratorParameters saved{4, 4102444800LL, 7, 2};  // a time after 2038
    GeneratorParameters live;
    // This value is not part of the saved block. Setting it beforehand shows that CopyFrom leaves
    // it alone and does not reset it.
    live.SetRemainChargeTime(12.5f);
    live.CopyFrom(saved);
    EXPECT_EQ(live.AvailableToDrop(), 4);
    EXPECT_EQ(live.StartChargingTime(), 4102444800LL);
    EXPECT_EQ(live.DroppedElements(), 7);
    EXPECT_EQ(live.ChargedCount(), 2);
    EXPECT_EQ(live.MinDropChargeTime().Value(), 0.0f);  // left for the generator rules
    EXPECT_EQ(live.RemainChargeTime(), 12.5f);

    // Copying back into a fresh block must restore all four saved values, so the two CopyFrom
    // directions have to cover the same members.
    SavedGeneratorParameters again;
    again.CopyFrom(live);
    EXPECT_EQ(again, saved);

    GeneratorOpenParameters open;
    open.CopyFrom(SavedGeneratorOpenParameters{99});
    SavedGeneratorOpenParameters openAgain;
    openAgain.CopyFrom(open);
    EXPECT_EQ(openAgain.StartOpeningTime, 99);
}

TEST(EvolutionProgressData, RoundTripsUnderShortKeys) {
    EvolutionProgressData progress{"chain-id", 4};
    const std::string text = SavedJson::Dump(progress.ToJson());
    EXPECT_EQ(text, R"({"id":"chain-id","p":4})");
    EXPECT_EQ(EvolutionProgressData::FromJson(*SavedJson::Parse(text)), progress);
}

TEST(SavedJson, DumpReplacesInvalidUtf8AndParseRefusesBadText) {
    SavedJson::Json json = SavedJson::Json::object();
    // The byte 0xff can't occur in UTF-8. Dump puts the replacement character, bytes EF BF BD, in
    // its place, so one bad string does not keep the document from being written.
    json["n"] = std::string("Ana\xff");
    EXPECT_EQ(SavedJson::Dump(json), "{\"n\":\"Ana\xEF\xBF\xBD\"}");
    EXPECT_FALSE(SavedJson::Parse("{\"n\":"));
    // Parse is stricter than Dump: the same byte makes it return nothing, as does text that is cut
    // short.
    EXPECT_FALSE(SavedJson::Parse("{\"n\":\"\xff\"}"));
}
