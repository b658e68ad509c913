/*
 * Checks the catalogue that answers queries for parts, bodies, add-ons, colours and clips, along
 * with the key formatting and colour parsing it works with. The tests fill its lists by hand or
 * from JSON and then ask its finders; the lookups behind these are built by the first query, so
 * the lists are filled before it. Bad entries in a JSON file cost a warning each and leave the
 * rest readable, while a file that is no object or is nested too deep gives no catalogue and an
 * error. The final test depends on the order of its loads and its reset, because a read ahead is
 * state shared between calls.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"
#include "mixer/catalog/MorbleCatalog.h"
#include "mixer/catalog/MorbleColorParser.h"
#include "mixer/catalog/MorblePartKeys.h"

using namespace Halvane::MorbleMixer3D;
using nlohmann::json;

namespace {

// Makes an entry with a single rig. The node name has no effect on the key, so tests can use it to
// tell apart two entries with the same key.
MorblePartEntry Part(std::string key, MorbleRigType rig = MorbleRigType::Eye_L, std::string node = "n") {
    return MorblePartEntry{std::move(key), std::vector<MorbleRigData>{{rig, {"Models/M", std::move(node)}}}};
}

MorblePartDescriptor Eye(int32_t skin, int32_t level, std::string className = "Beast", int32_t variant = 2) {
    return {MorblePartType::Eye, skin, std::move(className), variant, level};
}

}  // namespace

// Skin and variant are padded to at least two digits and longer numbers are kept whole; the level
// is not padded. A minus sign does not count towards the padding, so -5 becomes -05. An empty
// class still leaves its separator, as in S07_10.
TEST(MorblePartKeys, FormatPartAndAddonKeys) {
    EXPECT_EQ(MorblePartKeys::PartKey(0, "Beast", 2, 1, MorblePartType::Eye), "S00_Beast02_L1_Eye");
    EXPECT_EQ(MorblePartKeys::PartKey(123, "Mech", 255, 8, MorblePartType::Tail), "S123_Mech255_L8_Tail");
    EXPECT_EQ(MorblePartKeys::PartKey(7, "", 10, 3, MorblePartType::Horn), "S07_10_L3_Horn");
    EXPECT_EQ(MorblePartKeys::PartKey(-5, "Bug", INT32_MIN, -1, MorblePartType::Back),
              "S-05_Bug-2147483648_L-1_Back");
    // The add-on key takes a rig, not a part type: the type in its middle is derived from the rig,
    // so Mouth_Accessory_R gives Mouth, and the full rig name follows the slash.
    EXPECT_EQ(MorblePartKeys::AddonKey("Beast", MorbleRigType::Eye_L, 2, 0, 1), "Beast-Eye-02-S00-LV1/Eye_L");
    EXPECT_EQ(MorblePartKeys::AddonKey("Dusk", MorbleRigType::Mouth_Accessory_R, 11, 3, 2),
              "Dusk-Mouth-11-S03-LV2/Mouth_Accessory_R");
}

TEST(MorbleRigType, MapsEveryRigToItsPartTypeAndRefusesOthers) {
    // Indexed by the numeric value of the rig type. The loop below runs to MorbleRigTypeCount, so
    // a new rig needs its entry here at its own position.
    const MorblePartType expected[] = {
        MorblePartType::Back, MorblePartType::Back, MorblePartType::Back, MorblePartType::Ear, MorblePartType::Ear,
        MorblePartType::Eye, MorblePartType::Eye, MorblePartType::Eye, MorblePartType::Eye, MorblePartType::Eye,
        MorblePartType::Horn, MorblePartType::Horn, MorblePartType::Horn, MorblePartType::Horn,
        MorblePartType::Mouth, MorblePartType::Mouth, MorblePartType::Mouth, MorblePartType::Tail,
        MorblePartType::Tail, MorblePartType::Tail};
    for (int i = 0; i < MorbleRigTypeCount; ++i) {
        const auto rig = static_cast<MorbleRigType>(i);
        EXPECT_EQ(MorbleRigTypeExtensions::ToMorblePartType(rig), expected[i]) << ToString(rig);
        EXPECT_EQ(ParseMorbleRigType(ToString(rig)), rig);
    }
    // One value just below the range and one just past its last, 19. The message must carry the
    // number, since such a value has no name to print.
    for (int bad : {-1, 20}) {
        try {
            MorbleRigTypeExtensions::ToMorblePartType(static_cast<MorbleRigType>(bad));
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "Unknown MorbleRigType: " + std::to_string(bad));
        }
    }
    EXPECT_FALSE(ParseMorbleRigType("3"));  // names only
    EXPECT_FALSE(ParseMorbleRigType("horn_t"));
}

// The order tried is own skin and level, own skin at level 1, skin 0 at the level, then skin 0 at
// level 1. For skin 3 and level 4, S03 L1 therefore beats S00 L4. Negative skins are read as 0 and
// levels below 1 as 1 before the search begins, and class and variant are not relaxed.
TEST(MorbleCatalog, ResolvesPartsThroughTheSkinAndLevelFallbacks) {
    struct Case {
        const char* what;
        std::vector<std::string> catalogued;
        MorblePartDescriptor part;
        bool found;
        int32_t skin, level;
    };
    const Case cases[] = {
        {"exact", {"S03_Beast02_L4_Eye", "S00_Beast02_L1_Eye"}, Eye(3, 4), true, 3, 4},
        {"own skin, level 1 next", {"S03_Beast02_L1_Eye", "S00_Beast02_L4_Eye"}, Eye(3, 4), true, 3, 1},
        {"skin 0 at the level before level 1", {"S00_Beast02_L4_Eye", "S00_Beast02_L1_Eye"}, Eye(3, 4), true, 0, 4},
        {"down to skin 0 level 1", {"S00_Beast02_L1_Eye"}, Eye(3, 4), true, 0, 1},
        {"skin 0 never tries other skins", {"S01_Beast02_L1_Eye"}, Eye(0, 1), false, 0, 1},
        {"level 0 reads as 1", {"S02_Beast02_L1_Eye"}, Eye(2, 0), true, 2, 1},
        {"negative level reads as 1", {"S02_Beast02_L1_Eye"}, Eye(2, -7), true, 2, 1},
        {"negative skin reads as 0", {"S00_Beast02_L2_Eye"}, Eye(-4, 2), true, 0, 2},
        {"negative skin does not fall back", {"S00_Beast02_L1_Eye"}, Eye(-4, 3), true, 0, 1},
        {"nothing: reports the read values", {"S00_Bug02_L1_Eye"}, Eye(-4, 0), false, 0, 1},
        {"unnamed class has an empty slot", {"S00_02_L1_Eye"}, Eye(0, 1, ""), true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MorbleCatalog catalog;
        for (const std::string& key : c.catalogued) catalog._parts.push_back(Part(key));
        const MorblePartEntry* entry = nullptr;
        // Values that no case expects, so the checks below prove that both outputs are written
        // even when nothing is found.
        int32_t skin = -99, level = -99;
        EXPECT_EQ(catalog.TryResolvePart(c.part, entry, skin, level), c.found);
        EXPECT_EQ(skin, c.skin);
        EXPECT_EQ(level, c.level);
        if (c.found) {
            ASSERT_NE(entry, nullptr);
            // The reported skin and level must be those of the entry found, not those asked for,
            // so the key built from them has to match its name. The 2 is the default variant of
            // the Eye helper.
            EXPECT_EQ(entry->name, MorblePartKeys::PartKey(skin, c.part.className, 2, level, MorblePartType::Eye));
        } else {
            EXPECT_EQ(entry, nullptr);
        }
    }
}

// A repeated colour index keeps its first entry, while a repeated part key, body type or add-on
// name keeps its last. Entries without rigs, without body data or without a name cannot be found.
TEST(MorbleCatalog, LookupsFollowTheirOwnReplacementRules) {
    MorbleCatalog catalog;
    catalog._colors = {{7, "first", 0, "Beast", 0, "ff0000", "00ff00"}, {7, "second", 0, "Bug", 0, "0000ff", ""}};
    catalog._parts = {Part("S00_Beast00_L1_Eye", MorbleRigType::Eye_L, "early"),
                      Part("S00_Beast00_L1_Eye", MorbleRigType::Eye_R, "late"),
                      MorblePartEntry{"S00_Beast00_L1_Horn", std::nullopt},  // no rigs list: not catalogued
                      Part("")};
    auto normal = std::make_shared<MorbleBodyData>();
    catalog._bodies = {{MorbleBodyType::Normal, std::make_shared<MorbleBodyData>()},
                       {MorbleBodyType::Normal, normal},
                       {MorbleBodyType::Sumo, nullptr}};
    catalog._addons = {{"A", {}, {}}, {"A", {{"x", nullptr}}, {}}, {"", {}, {}}};

    // Filling the lists does not build the lookups; the first query does. HasPart then matches the
    // exact key, unlike TryResolvePart with its fallbacks.
    EXPECT_FALSE(catalog.HasLookups());
    EXPECT_TRUE(catalog.HasPart("Beast", 0, 0, 1, MorblePartType::Eye));  // builds them
    EXPECT_TRUE(catalog.HasLookups());
    EXPECT_FALSE(catalog.HasPart("Beast", 0, 0, 1, MorblePartType::Horn));
    EXPECT_FALSE(catalog.HasPart("Beast", 0, 0, 2, MorblePartType::Eye));  // no fallbacks here
    EXPECT_EQ(catalog.FindColor(7)->key, "first");
    const MorblePartEntry* entry = nullptr;
    int32_t skin = 0, level = 0;
    ASSERT_TRUE(catalog.TryResolvePart({MorblePartType::Eye, 0, "Beast", 0, 1}, entry, skin, level));
    EXPECT_EQ((*entry->rigs)[0].prefab.node, "late");
    EXPECT_EQ(catalog.FindBody(MorbleBodyType::Normal), normal.get());
    EXPECT_EQ(catalog.FindBody(MorbleBodyType::Sumo), nullptr);
    ASSERT_NE(catalog.FindAddon("A"), nullptr);
    EXPECT_EQ(catalog.FindAddon("A")->materials.size(), 1u);
    EXPECT_EQ(catalog.FindAddon(""), nullptr);

    // Both copies are taken after the lookups were built, the second from the first, so what was
    // built has to work with each copy's own lists.
    const MorbleCatalog copy = catalog;  // lookups stay valid in a copy
    MorbleCatalog moved = copy;
    EXPECT_EQ(moved.FindColor(7)->key, "first");
}

TEST(MorbleInstantiationParams, MergeReplacesOverridesAndNeverSharesTheBase) {
    MorbleInstantiationParams base;
    base.partLayerOverrides = {{MorblePartType::Eye, 3}, {MorblePartType::Horn, 4}};
    base.combineMeshes = true;

    // Merging with null gives an equal copy. Clearing its list must not reach back into base,
    // which serves as the defaults for later merges.
    MorbleInstantiationParams copy = base.Merge(nullptr);
    EXPECT_EQ(copy, base);
    copy.partLayerOverrides.clear();
    copy.combineMeshes = false;
    EXPECT_EQ(base.partLayerOverrides.size(), 2u);  // the defaults stay as they were
    EXPECT_TRUE(base.combineMeshes);

    MorbleInstantiationParams other;
    // Eye is given twice and the later layer, 6, wins. In the result the base's order stays, Eye
    // taking 6 in its old place, Horn keeping 4, and Tail added at the end because base has none.
    other.partLayerOverrides = {{MorblePartType::Eye, 5}, {MorblePartType::Tail, 9}, {MorblePartType::Eye, 6}};
    other.combineMeshes = false;
    const MorbleInstantiationParams merged = base.Merge(&other);
    const std::vector<MorbleInstantiationParams::PartLayerOverride> expected = {
        {MorblePartType::Eye, 6}, {MorblePartType::Horn, 4}, {MorblePartType::Tail, 9}};
    EXPECT_EQ(merged.partLayerOverrides, expected);
    EXPECT_FALSE(merged.combineMeshes);
    EXPECT_EQ(merged.FindOverride(MorblePartType::Horn)->layer, 4);
    EXPECT_EQ(merged.FindOverride(MorblePartType::Mouth), nullptr);
}

// Clips are held per body type under a name compared without case, so IDLE replaces Idle and one
// removal in any spelling takes it away. A play of another body type does not see them.
TEST(MorbleCatalog, ClipRegistryIgnoresCaseAndDropsWithTheLookups) {
    MorbleCatalog catalog;
    auto first = std::make_shared<engine::AnimationClip>("Idle");
    auto second = std::make_shared<engine::AnimationClip>("IDLE");
    catalog.RegisterAnimation(MorbleBodyType::Normal, "Idle", first);
    catalog.RegisterAnimation(MorbleBodyType::Normal, "IDLE", second);
    catalog.RegisterAnimation(MorbleBodyType::Normal, "", first);     // ignored
    catalog.RegisterAnimation(MorbleBodyType::Normal, "Walk", nullptr);  // ignored
    // A null list is accepted and registers nothing.
    catalog.RegisterAnimations(MorbleBodyType::Sumo, nullptr);
    // Only Run has both a name and a clip. The other two are skipped one by one, without giving up
    // the whole list.
    const std::vector<MorbleNamedClip> clips = {{"Run", first}, {"", second}, {"Jump", nullptr}};
    catalog.RegisterAnimations(MorbleBodyType::Sumo, &clips);

    EXPECT_EQ(catalog.GetRegisteredAnimClip(MorbleBodyType::Normal, "idle"), second);
    EXPECT_EQ(catalog.GetRegisteredAnimClip(MorbleBodyType::Normal, "Walk"), nullptr);
    EXPECT_EQ(catalog.GetRegisteredAnimClip(MorbleBodyType::Normal, ""), nullptr);
    EXPECT_EQ(catalog.GetRegisteredAnimClip(MorbleBodyType::Sumo, "RUN"), first);
    EXPECT_EQ(catalog.GetRegisteredAnimClip(MorbleBodyType::Sumo, "Jump"), nullptr);
    EXPECT_EQ(catalog.GetRegisteredAnimClip(MorbleBodyType::Frosty, "Run"), nullptr);

    // The result tells whether something was removed: false for an empty name, for a body type
    // with no clips and for a second removal of the same name.
    EXPECT_FALSE(catalog.UnregisterAnimation(MorbleBodyType::Normal, ""));
    EXPECT_FALSE(catalog.UnregisterAnimation(MorbleBodyType::Frosty, "Idle"));
    EXPECT_TRUE(catalog.UnregisterAnimation(MorbleBodyType::Normal, "iDlE"));
    EXPECT_FALSE(catalog.UnregisterAnimation(MorbleBodyType::Normal, "Idle"));

    catalog.ClearRegisteredAnimations(MorbleBodyType::Normal);
    EXPECT_EQ(catalog.GetRegisteredAnimClip(MorbleBodyType::Sumo, "Run"), first);
    // Run survived clearing the other body type, but Disable drops the registrations of each type
    // along with the lookups.
    catalog.Disable();
    EXPECT_EQ(catalog.GetRegisteredAnimClip(MorbleBodyType::Sumo, "Run"), nullptr);
    EXPECT_FALSE(catalog.HasLookups());
}

// WALK meets the earlier Walk when case is ignored, so WalkA stays and a warning names the one
// dropped. The nameless entry is left out, which makes two with Idle. Idle counts there although
// the finder gives null for it, so the list and the finder can disagree.
TEST(MorbleBodyData, AnimationsKeepTheFirstOfARepeatedName) {
    MorbleBodyData body;
    body.animations = {{"Walk", {"Rig", "WalkA"}}, {"", {"Rig", "Nameless"}}, {"WALK", {"Rig", "WalkB"}},
                       {"Idle", {}}};
    engine::LogCapture log;
    body.OnEnable();
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "[MorbleBodyData] duplicate animation name 'WALK' ignored."));
    EXPECT_EQ(body.Animations().size(), 2u);
    ASSERT_NE(body.FindAnimation("walk"), nullptr);
    EXPECT_EQ(body.FindAnimation("walk")->clip.clip, "WalkA");
    EXPECT_EQ(body.FindAnimation("Idle"), nullptr);  // listed, but its clip is not set
    EXPECT_EQ(body.FindAnimation(""), nullptr);
}

TEST(MorbleColorParser, ReadsHtmlHexColours) {
    struct Case {
        const char* text;
        bool ok;
        glm::vec4 color;
    };
    // Three or four digits are doubled, so the 8 in #f008 is 0x88, and without an alpha pair the
    // colour is opaque. The hash sign is required, and five digits match no accepted length.
    const Case cases[] = {
        {"#fff", true, {1, 1, 1, 1}},          {"#f008", true, {1, 0, 0, 0x88 / 255.f}},
        {"#00FF00", true, {0, 1, 0, 1}},       {"#0000ff80", true, {0, 0, 1, 0x80 / 255.f}},
        {"#12345", false, {}},                 {"#ggg", false, {}},
        {"fff", false, {}},                    {"#", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto color = MorbleColorParser::TryParseHtmlColor(c.text);
        ASSERT_EQ(color.has_value(), c.ok);
        if (c.ok) {
            EXPECT_EQ(*color, c.color);
        }
    }
    engine::LogCapture log;
    // Catalogue colours are written without the hash sign; it is added before parsing, as the
    // warning text shows. Unreadable text gives opaque white, so a caller still gets a colour.
    EXPECT_EQ(MorbleColorParser::ParseCatalogColor("zz"), glm::vec4(1.f));
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "Cannot parse color #zz"));
    EXPECT_EQ(MorbleColorParser::ParseCatalogColor("ff8000"), glm::vec4(1.f, 128 / 255.f, 0.f, 1.f));
}

// Each list holds a good entry beside something that cannot be read, to show that a bad element
// costs itself and not its neighbours. The Tail part without rigs is not among the warnings: it is
// accepted quietly but not catalogued.
TEST(MorbleCatalog, ReadsItsFileAndSkipsWhatItCannotRead) {
    const json file = json::parse(R"({
        "_colors": [{"index": 3, "key": "k", "skin": 0, "class": "Bug", "color_value": 1,
                     "primary1": "ff0000", "primary2": "00ff00"}, 5],
        "_defaultInstantiationParams": {"partLayerOverrides": [{"type": "Eye", "layer": 5}, {"type": "Wing"}],
                                         "combineMeshes": false},
        "_bodies": [{"type": "Sumo", "data": {"prefab": {"model": "Models/B", "node": "Body_Sumo"},
                     "animations": [{"name": "Idle", "clip": {"model": "Models/R", "clip": "Idle"}}]}},
                    {"type": "Huge", "data": {}}],
        "_parts": [{"name": "S00_Bug00_L1_Eye", "rigs": [{"type": "Eye_L", "prefab": {"model": "Models/P", "node": "L"}},
                                                          {"type": "Eye_Q"}]},
                   {"name": "S00_Bug00_L1_Tail"}],
        "_addons": [{"name": "Bug-Eye-00-S00-LV1/Eye_L", "materials": [{"name": "", "material": "Shiny"},
                                                                        {"name": "x", "material": "Missing"}],
                     "prefabs": [{"model": "Models/A", "node": "Star"}]}],
        "_forceIncludedMaterials": ["Shiny"],
        "_materials": [{"name": "Shiny", "shader": "Morble/Shiny", "colors": {"_PrimaryColor": [1, 0, 0, 1]},
                        "floats": {"_Gloss": 0.5}}]
    })");
    engine::LogCapture log;
    auto catalog = MorbleCatalog::FromJson(file);
    ASSERT_TRUE(catalog);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 5u);  // the colour, override, body, rig and material
    EXPECT_EQ(catalog->FindColor(3)->primary1, "ff0000");
    EXPECT_EQ(catalog->FindColor(3)->className, "Bug");
    ASSERT_TRUE(catalog->_defaultInstantiationParams);
    EXPECT_FALSE(catalog->_defaultInstantiationParams->combineMeshes);
    EXPECT_EQ(catalog->_defaultInstantiationParams->partLayerOverrides.size(), 1u);
    const MorbleBodyData* sumo = catalog->FindBody(MorbleBodyType::Sumo);
    ASSERT_NE(sumo, nullptr);
    EXPECT_EQ(sumo->prefab, (MorbleTemplateRef{"Models/B", "Body_Sumo"}));
    EXPECT_EQ(sumo->FindAnimation("IDLE")->clip, (MorbleClipRef{"Models/R", "Idle"}));
    EXPECT_TRUE(catalog->HasPart("Bug", 0, 0, 1, MorblePartType::Eye));
    EXPECT_FALSE(catalog->HasPart("Bug", 0, 0, 1, MorblePartType::Tail));
    const MorbleAddonEntry* addon = catalog->FindAddon("Bug-Eye-00-S00-LV1/Eye_L");
    ASSERT_NE(addon, nullptr);
    ASSERT_EQ(addon->materials.size(), 2u);
    // The file gives _materials after _addons, yet the add-on's Shiny is resolved to the material
    // itself. An unknown name keeps its slot with a null material, so the list stays two long.
    ASSERT_TRUE(addon->materials[0].material);
    EXPECT_EQ(addon->materials[0].material->shaderName(), "Morble/Shiny");
    EXPECT_EQ(addon->materials[0].material->floatValue("_Gloss"), 0.5f);
    EXPECT_FALSE(addon->materials[1].material);
    EXPECT_EQ(catalog->_forceIncludedMaterials.size(), 1u);

    EXPECT_FALSE(MorbleCatalog::FromJson(json::array()));
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[MorbleCatalog] The catalogue is not a JSON object."));
}

// The copy must own its part list. Changing an element catches a shared list, and clearing
// afterwards catches one that merely refers to the original's storage.
TEST(MorbleCatalog, CoercedDescriptorOwnsItsParts) {
    MorbleDescriptor d = MorbleDescriptor::FromGenes("0x1");
    const MorbleDescriptor copy = MorbleCatalog::CoerceDescriptor(d);
    d.parts[0].variant = 99;
    d.parts.clear();
    EXPECT_EQ(copy.parts.size(), 6u);
    EXPECT_EQ(copy.parts[0].variant, 0);
    EXPECT_TRUE(MorbleCatalog::CoerceDescriptor(MorbleDescriptor{}).parts.empty());
}

TEST(MorbleCatalog, RefusesAFileNestedDeeperThanAnyCatalogue) {
    // Deep nesting where the reader looks (a body's template, a rig's template, a clip, an add-on
    // material, an override's type) and where it does not.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    // Nesting of 200000 levels can exhaust the stack of code that recurses once per level. The
    // whole file is refused, not just the deep value, and this holds even under a key the reader
    // does not use.
    const std::string files[] = {
        R"({"_bodies": [{"type": "Normal", "data": {"prefab": )" + deep + "}}]}",
        R"({"_parts": [{"name": "S00_Bug00_L1_Eye", "rigs": [{"type": "Eye_L", "prefab": )" + deep + "}]}]}",
        R"({"_bodies": [{"type": "Normal", "data": {"animations": [{"name": "Idle", "clip": )" + deep + "}]}}]}",
        R"({"_addons": [{"name": "a", "materials": [{"name": "", "material": )" + deep + "}]}]}",
        R"({"_defaultInstantiationParams": {"partLayerOverrides": [{"type": )" + deep + "}]}}",
        R"({"_bodies": [{"type": )" + deep + "}]}",
        R"({"_unread": )" + deep + "}",
    };
    for (const std::string& text : files) {
        SCOPED_TRACE(text.substr(0, 60));
        const json file = json::parse(text);
        engine::LogCapture log;
        EXPECT_FALSE(MorbleCatalog::FromJson(file));
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[MorbleCatalog] The catalogue is nested deeper than 64 levels."));
    }

    // As deep as the limit is still read.
    json nested = json::object();
    // The empty object is level 1 and the loop wraps it 62 times, which makes 63. The _extra
    // object around it is the 64th, exactly the limit.
    for (int level = 2; level < 64; ++level) nested = json{{"x", std::move(nested)}};
    engine::LogCapture log;
    const auto catalog = MorbleCatalog::FromJson(json{{"_extra", std::move(nested)}});
    EXPECT_TRUE(catalog);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
}

TEST(MorbleCatalog, APartSeriesMakesOneEntryPerVariantUnderItsKey) {
    const json rigs = json::parse(R"([{"type": "Horn_L", "prefab": {"model": "Models/P", "node": "H"}},
                                      {"type": "Horn_Q"}])");
    // The series share skin 2, level 3 and the same rigs, one readable and one not, so the rows
    // below differ in type, variants and class.
    const auto series = [&](json type, json variants, std::string cls = "Dusk") {
        return json{{"class", cls}, {"type", std::move(type)}, {"skin", 2}, {"level", 3},
                    {"variants", std::move(variants)}, {"rigs", rigs}};
    };
    // The first series steps from 1 by 127 to 128 and 255, its last variant included; the second
    // has a single variant and no class. The others are refused whole: an unknown type, a last
    // variant above 255, a negative first, a first after the last, a step of 0, which would never
    // advance, and variants that are no object.
    json file = {{"_parts", json::array({
        series("Horn", {{"first", 1}, {"last", 255}, {"step", 127}}),
        series("Horn", {{"first", 7}, {"last", 7}, {"step", 1}}, ""),
        series("Wing", {{"first", 0}, {"last", 3}, {"step", 1}}),
        series("Horn", {{"first", 0}, {"last", 256}, {"step", 1}}),
        series("Horn", {{"first", -1}, {"last", 3}, {"step", 1}}),
        series("Horn", {{"first", 5}, {"last", 3}, {"step", 1}}),
        series("Horn", {{"first", 0}, {"last", 3}, {"step", 0}}),
        series("Horn", 4),
    })}};
    engine::LogCapture log;
    auto catalog = MorbleCatalog::FromJson(file);
    ASSERT_TRUE(catalog);
    std::vector<std::string> names;
    for (const MorblePartEntry& e : catalog->_parts) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"S02_Dusk01_L3_Horn", "S02_Dusk128_L3_Horn", "S02_Dusk255_L3_Horn",
                                               "S02_07_L3_Horn"}));
    for (const MorblePartEntry& e : catalog->_parts) {
        ASSERT_TRUE(e.rigs);
        ASSERT_EQ(e.rigs->size(), 1u);
        EXPECT_EQ(e.rigs->front().type, MorbleRigType::Horn_L);
        EXPECT_EQ(e.rigs->front().prefab, (MorbleTemplateRef{"Models/P", "H"}));
    }
    // The rigs are read once per series, not once per variant: the first series makes three
    // entries but warns once about Horn_Q.
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 2u + 6u);  // a bad rig per read series, six bad series
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "A part series of class \"Dusk\" without a part type"));

    // The resolution finds series entries like named ones, down to skin 0 and level 1.
    const MorblePartEntry* entry = nullptr;
    int32_t skin = 0, level = 0;
    ASSERT_TRUE(catalog->TryResolvePart({MorblePartType::Horn, 2, "", 7, 3}, entry, skin, level));
    EXPECT_EQ(entry->name, "S02_07_L3_Horn");

    // However many series a file holds, they make a bounded number of rigs.
    json many = json::array();
    // Each series makes 256 entries with one readable rig. 781 of them make 199936 rigs, and one
    // more would reach 200192, above the limit of 200000, so it is left out whole. The
    // single-variant series added last still fits into the remaining 64, which gives the extra
    // entry.
    for (int i = 0; i < 800; ++i) many.push_back(series("Tail", {{"first", 0}, {"last", 255}, {"step", 1}}));
    many.push_back(series("Tail", {{"first", 0}, {"last", 0}, {"step", 1}}));
    engine::LogCapture capped;
    const auto big = MorbleCatalog::FromJson({{"_parts", many}});
    ASSERT_TRUE(big);
    EXPECT_EQ(big->_parts.size(), 781u * 256u + 1u);
    EXPECT_TRUE(capped.contains(engine::LogLevel::Warning, "beyond 200000 rigs in all"));
}

// A start reads the catalogue ahead on a worker; the next Load of that path takes what it read
// (here a missing file, whose warning shows how many times it was read), once. A read ahead of
// another path is left alone, and the engine's reset waits for one not taken and drops it.
TEST(MorbleCatalog, ACatalogueReadAheadIsTakenOnceByTheNextLoadOfItsPath) {
    // Counts warning lines that name the path, one for each attempt to read the missing file,
    // whichever thread made it.
    const auto reads = [](const engine::LogCapture& log, const std::string& path) {
        size_t n = 0;
        for (const std::string& line : log.lines(engine::LogLevel::Warning))
            n += line.find("Resource not found: " + path) != std::string::npos ? 1 : 0;
        return n;
    };
    {
        engine::LogCapture log;
        MorbleCatalog::LoadInBackground("Missing/Ahead");
        // Whether the worker has finished or not, this call must use its read and not start
        // another, or the count would be 2.
        EXPECT_FALSE(MorbleCatalog::Load("Missing/Ahead"));
        EXPECT_EQ(reads(log, "Missing/Ahead"), 1u) << "Load took the catalogue read ahead";
        EXPECT_FALSE(MorbleCatalog::Load("Missing/Ahead"));
        EXPECT_EQ(reads(log, "Missing/Ahead"), 2u) << "a second Load reads the file again";

        MorbleCatalog::LoadInBackground("Missing/Other");
        // The pending read belongs to the other path, so this load goes to the file itself and
        // brings its own count to 3.
        EXPECT_FALSE(MorbleCatalog::Load("Missing/Ahead"));
        engine::GlobalResets::resetAll();  // waits for the read of the other path
        // Counted after the reset, because before it the worker might not yet have logged its
        // warning.
        EXPECT_EQ(reads(log, "Missing/Ahead"), 3u);
        EXPECT_EQ(reads(log, "Missing/Other"), 1u);
    }
    // A new capture starts at zero. If the reset had kept the earlier read, Load would take it
    // without touching the file and the count would be 0.
    engine::LogCapture log;
    EXPECT_FALSE(MorbleCatalog::Load("Missing/Other"));
    EXPECT_EQ(reads(log, "Missing/Other"), 1u) << "the reset dropped the read ahead: Load read the file itself";
}
