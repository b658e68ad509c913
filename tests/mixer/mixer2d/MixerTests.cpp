// The splat skeleton mixer and the asset assembly on small hand-made samples.
#include <gtest/gtest.h>

#include "mixer/mixer2d/mixing/SplatSkeletonMixer.h"
#include "mixer/mixer2d/samples/MorbleMixerStuff.h"
#include "mixer/mixer2d/samples/SampleJSONLoader.h"

using namespace Halvane::MorbleMixer;
using nlohmann::json;

namespace {

// An empty parent marks a bone that hangs from nothing.
std::shared_ptr<const SampleBoneData> bone(const std::string& name, const std::string& parent = "") {
    auto b = std::make_shared<SampleBoneData>();
    b->boneName = name;
    b->parent = parent;
    return b;
}

std::vector<std::string> namesOf(const std::vector<std::shared_ptr<const SampleBoneData>>& bones) {
    std::vector<std::string> out;
    for (const auto& b : bones) out.push_back(b->boneName);
    return out;
}

// The entries are plain pointers that own nothing, so the names are copied out while the samples
// they came from are still alive.
std::vector<std::string> namesOf(const std::vector<const ISampleEntryData*>& entries) {
    std::vector<std::string> out;
    for (const auto* e : entries) out.push_back(e->name());
    return out;
}

// Samples go through the real loader, so the mixer sees the same defaults and unset fields as with
// shipped data.
std::shared_ptr<const SampleSkeletonData> sample(const json& j) { return SampleJSONLoader::LoadSampleSkeletonData(j); }

json bones(std::initializer_list<const char*> names) {
    json list = json::array();
    for (const char* n : names) list.push_back({{"name", n}});
    return list;
}

// The places follow the part order body, back, ear, eyes, horn, tail, mouth, so the ear is 2 and
// the tail 5. Each string is the key of a sample in the SampleMap.
BoneCombo combo(const std::string& body, const std::string& ear = "", const std::string& tail = "") {
    BoneCombo c;
    c[0] = body;
    c[2] = ear;
    c[5] = tail;
    return c;
}

}  // namespace

TEST(SplatMixer2D, CorrectBonesPlacesParentsFirstInOnePass) {
    // When c is reached its parent b is not placed yet, so c waits and follows b.
    EXPECT_EQ(namesOf(SplatSkeletonMixer::CorrectBones({bone("a"), bone("c", "b"), bone("b", "a")})),
              (std::vector<std::string>{"a", "b", "c"}));
    // The parent x is not in the list, so b can never follow it. Both c and b end up after a in
    // the order given, which leaves c ahead of its own parent: waiting bones are not sorted among
    // themselves.
    EXPECT_EQ(namesOf(SplatSkeletonMixer::CorrectBones({bone("c", "b"), bone("b", "x"), bone("a")})),
              (std::vector<std::string>{"a", "c", "b"}));
}

TEST(SplatMixer2D, OwnershipByPrefix) {
    const struct {
        // The plain start of the name decides, with no separator needed, so "mouthpiece" belongs
        // to the mouth and "ears-x" to the ear. A leading "@" keeps a socket with the body, and a
        // name without a part's prefix falls to the body as well.
        const char* name;
        BoneComboType owner;
    } cases[] = {{"@ear-socket", BoneComboType::body}, {"ears-x", BoneComboType::ear}, {"shadow", BoneComboType::body},
                 {"tail-tip", BoneComboType::tail}, {"mouthpiece", BoneComboType::mouth}, {"bodyx", BoneComboType::body}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplatSkeletonMixer::GetSampleBoneType(c.name), c.owner);
    }
    EXPECT_TRUE(SplatSkeletonMixer::CustomStartsWith("abc", ""));
    EXPECT_FALSE(SplatSkeletonMixer::CustomStartsWith("ab", "abc"));
    EXPECT_FALSE(SplatSkeletonMixer::IsBodySample("ear-left"));
    EXPECT_TRUE(SplatSkeletonMixer::IsBodySample("shadow"));
}

TEST(SplatMixer2D, ChainsLinkWhatEachPartOwns) {
    // Both samples begin with root and body, which must appear once in the mix. The ears' chain
    // joins ear-left to ear-right across tail-x, which lies between them but belongs to another
    // part.
    SampleMap samples = {
        {"b", sample({{"bones", bones({"root", "body", "body-neck", "ear-anchor", "body-tail-hook"})}})},
        {"e", sample({{"bones", bones({"root", "body", "ear-left", "tail-x", "ear-right", "shadow", "@ear-socket"})}})},
    };
    const auto mixed = namesOf(SplatSkeletonMixer().MixEntry("bones", combo("b", "e"), samples, nullptr));
    // ear-anchor is passed over by the chains yet still visited; "@ear-socket" is found in the
    // ears sample once its "@" is dropped; shadow (the body's, which lacks it) and tail-x (no
    // tail sample) are dropped.
    const std::vector<std::string> expected = {"root", "body", "body-neck", "body-tail-hook", "ear-anchor", "@ear-socket",
                                               "ear-left", "ear-right"};
    EXPECT_EQ(mixed, expected);
}

TEST(SplatMixer2D, SortingRulesOrderLinkedNamesOnly) {
    SampleMap samples = {
        {"b", sample({{"bones", bones({"root", "body", "body-neck"})}})},
        {"e", sample({{"bones", bones({"root", "body", "ear-left"})}})},
    };
    // A rule lists the names that must come before its key. In the test above, run without rules,
    // body-neck precedes ear-left; the first rule turns that round. The second asks the same of
    // root, which stays first all the same.
    SortingRules rules = {{"body-neck", {"ear-left"}}, {"root", {"ear-left"}}};
    const auto mixed = namesOf(SplatSkeletonMixer().MixEntry("bones", combo("b", "e"), samples, &rules));
    // A name that is absent gives the length of the list, so a lost ear-left fails the comparison
    // instead of passing unnoticed.
    const auto at = [&](const char* n) { return std::find(mixed.begin(), mixed.end(), n) - mixed.begin(); };
    EXPECT_LT(at("ear-left"), at("body-neck"));
    EXPECT_EQ(at("root"), 0);
}

TEST(SplatMixer2D, SlotsTakeTheirPartsColour) {
    SampleMap samples = {{"b", sample({{"bones", bones({"root"})},
                                       {"slots", json::array({{{"name", "body"}, {"bone", "root"}}, {{"name", "tail"}, {"bone", "root"}}})}})}};
    const BoneCombo c = combo("b");
    // Each triple holds a part, its colour variant and its shift. A slot uses its own part's
    // triple, then the body's, then zeros: with only {body, 3, 2} given, the tail slot gets 3 and
    // 2.
    auto colourOf = [&](const std::vector<MorbleColorTriple>& triples, const std::string& slot) {
        const auto mixed = SplatSkeletonMixer().Mix(c, triples, samples, nullptr);
        for (const auto& s : mixed.slots)
            if (s.name == slot) return std::pair<int, int>(s.colorVariant, s.colorShift);
        // A slot missing from the mix gives -1, which cannot be mistaken for the 0 of an
        // uncoloured one.
        return std::pair<int, int>(-1, -1);
    };
    EXPECT_EQ(colourOf({{BoneComboType::body, 3, 0}, {BoneComboType::tail, 9, 2}}, "tail"), (std::pair<int, int>{9, 2}));
    EXPECT_EQ(colourOf({{BoneComboType::body, 3, 0}, {BoneComboType::tail, 9, 2}}, "body"), (std::pair<int, int>{3, 0}));
    EXPECT_EQ(colourOf({{BoneComboType::body, 3, 2}}, "tail"), (std::pair<int, int>{3, 2}));
    EXPECT_EQ(colourOf({}, "tail"), (std::pair<int, int>{0, 0}));
}

TEST(SplatMixer2D, WeightedMeshesMoveToMixedBoneIndices) {
    // The ears sample's own bones: 0 root, 1 body, 2 ear-a, 3 ear-b; the mix gives other places.
    const json mesh = {{"type", "mesh"}, {"uvs", {0, 0}}, {"vertices", {2, 3, 1.5, 2.5, 0.25, 0, 4, 5, 0.75}}};
    // The three extra body bones push the ears' bones to new places, so an index copied unchanged
    // would point at the wrong bone.
    SampleMap samples = {
        {"b", sample({{"bones", bones({"root", "body", "body-x", "body-y", "body-z"})}, {"slots", json::array({{{"name", "body"}}})}})},
        {"e", sample({{"bones", json::array({{{"name", "root"}}, {{"name", "body"}}, {{"name", "ear-gone"}}, {{"name", "ear-b"}, {"parent", "body"}}})},
                      {"slots", json::array({{{"name", "body"}}, {{"name", "ear"}}})},
                      {"skins", json::array({{{"name", "default"}, {"attachments", {{"ear", {{"m", mesh}}}}}}})}})},
    };
    // ear-gone is not linked after anything the mix keeps?  It is: the ear chain links it.
    const auto mixed = SplatSkeletonMixer().Mix(combo("b", "e"), {}, samples, nullptr);
    std::vector<std::string> names;
    for (const auto& b : mixed.bones) names.push_back(b->boneName);
    // Mesh vertices hold bone indices as floats among the coordinates, hence the cast.
    const auto pos = [&](const char* n) { return static_cast<float>(std::find(names.begin(), names.end(), n) - names.begin()); };
    const auto* ear = findIn(mixed.skins.at(0).attachments, "ear");
    ASSERT_NE(ear, nullptr);
    const auto& v = *findIn(*ear, "m")->get()->vertices;
    // A weighted vertex is a bone count followed by index, x, y and weight for each bone. Here 2
    // bones follow: index 3 becomes the mixed place of ear-b and index 0 that of root. The count,
    // coordinates and weights must not change.
    EXPECT_EQ(v, (std::vector<float>{2, pos("ear-b"), 1.5, 2.5, 0.25, pos("root"), 4, 5, 0.75}));
    // The sample's record is untouched.
    EXPECT_EQ((*samples[1].second->skins[0]->attachments[0].second[0].second->vertices)[1], 3);
}

TEST(SplatMixer2D, MalformedWeightedMeshesAreRefused) {
    // In turn: five bones promised but data for one, bone 9 in a sample of two bones, a negative
    // count, and a bone cut off after two of its four numbers. Each must raise, since following
    // the counts or indices would read outside the lists.
    for (const json& vertices : {json{5, 0, 0, 0, 1}, json{1, 9, 0, 0, 1}, json{-1}, json{1, 0, 0}}) {
        SCOPED_TRACE(vertices.dump());
        // With no uvs, each of these vertex lists is longer than the uv list, which is what marks
        // a mesh as weighted.
        const json mesh = {{"type", "mesh"}, {"uvs", json::array()}, {"vertices", vertices}};
        SampleMap samples = {{"b", sample({{"bones", bones({"root", "body"})},
                                           {"slots", json::array({{{"name", "body"}}})},
                                           {"skins", json::array({{{"name", "default"}, {"attachments", {{"body", {{"m", mesh}}}}}}})}})}};
        EXPECT_THROW(SplatSkeletonMixer().Mix(combo("b"), {}, samples, nullptr), std::runtime_error);
    }
}

TEST(SplatMixer2D, EventsAreUnitedEmpty) {
    // Both samples name "step", and the body's carries a payload. The mix lists each event name
    // once, in order of first appearance, and drops the payload.
    SampleMap samples = {{"b", sample({{"bones", bones({"root"})}, {"events", {{"step", {{"a", {{"name", "x"}}}}}}}})},
                         {"t", sample({{"bones", bones({"root", "tail"})}, {"events", {{"step", json::object()}, {"hop", json::object()}}}})}};
    const auto mixed = SplatSkeletonMixer().Mix(combo("b", "", "t"), {}, samples, nullptr);
    ASSERT_EQ(mixed.events.size(), 2u);
    EXPECT_EQ(mixed.events[0].first, "step");
    EXPECT_TRUE(mixed.events[0].second.empty());
}

namespace {

// The samples leave gaps on purpose. The choice neck7 exists only as "neck7_00", tail-a alone maps
// the idle animation to a key, and the "-hd" samples lack that mapping. The accessory tracks are
// keyed by slot and then by choice.
const char* kSamples = R"({"version": 1, "items": {
  "body-a": {"bones": [{"name": "root"}, {"name": "body", "parent": "root"}],
             "slots": [{"name": "shadow", "bone": "root"}, {"name": "body-neck", "bone": "body"}, {"name": "body", "bone": "body"}],
             "skins": [{"name": "default", "attachments": {"body-neck": {"neck7_00": {"path": "n"}, "body-neck": {"path": "setup"}}}}]},
  "tail-a": {"bones": [{"name": "root"}, {"name": "tail", "parent": "root"}],
             "slots": [{"name": "shadow"}, {"name": "tail", "bone": "tail"}, {"name": "body"}],
             "keyAnimations": {"action/idle/random-03": "tail-only"}},
  "tail-a-hd": {"bones": [{"name": "root"}, {"name": "tail", "parent": "root"}], "slots": [{"name": "shadow"}, {"name": "tail", "bone": "tail"}],
             "keyAnimations": {"x": "y"}},
  "body-a-hd": {"bones": [{"name": "root"}], "slots": [{"name": "body"}]}
 },
 "accessoryAnims": {"body-neck": {"neck7": {"color": [{"time": 0, "color": "ffffffff"}]}}}})";

// A header names an animation, and its keys lead to the entries under "animations". The idle has
// no default key and depends on the samples' keyAnimations, walk has a default, and "action/none"
// has neither.
const char* kAnimations = R"({"version": 1, "items": {
  "header": [{"name": "action/idle/random-03"}, {"name": "action/walk", "defaultKey": "walk"}, {"name": "action/none"}],
  "animations": {
    "tail-only": {"bones": {"tail": {"rotate": [{"time": 0, "angle": 5}]}}, "events": [{"time": 0, "name": "step"}]},
    "walk": {"bones": {"body": {"rotate": []}, "tail": {"rotate": []}},
             "drawOrder": [{"time": 0.5, "offsets": [{"slot": "shadow", "offset": 7}, {"slot": "tail", "offset": 1}]}, {"time": 1}]}
  }}})";

// All seven part keys are present even when empty: an empty name means no such part, whereas a
// missing key raises.
MorbleCombo comboOf(const std::string& tail) {
    return {{"body", "body-a"}, {"back", ""}, {"ear", ""}, {"eyes", ""}, {"horn", ""}, {"tail", tail}, {"mouth", ""}};
}

}  // namespace

TEST(AssetAssembly2D, KeyedAnimationsPatchPartsTogether) {
    MorbleMixerStuff stuff;
    stuff.Load(kSamples, kAnimations);
    MorbleCombo combo = comboOf("tail-a");
    combo["body-neck"] = "neck7";
    const MixedSkeletonData mixed = stuff.GenerateAssetLite(combo, {}, "");
    ASSERT_TRUE(mixed.animations);
    ASSERT_EQ(mixed.animations->size(), 2u);  // "action/none" has no keys at all
    // The key "tail-only" comes from tail-a; body-a supplies none, so no body timeline may appear
    // in the result.
    const auto& idle = *findIn(*mixed.animations, "action/idle/random-03")->get();
    EXPECT_TRUE(findIn(*idle.bones, "tail"));
    EXPECT_FALSE(findIn(*idle.bones, "body"));
    EXPECT_FALSE(idle.events);  // events never carried
    EXPECT_TRUE(findIn(*idle.slots, "body-neck"));  // an idle takes the accessory's track
    const auto& walk = *findIn(*mixed.animations, "action/walk")->get();
    // The accessory's colour track belongs to idles, so walk has a slot table without it.
    EXPECT_FALSE(findIn(*walk.slots, "body-neck"));
    ASSERT_TRUE(walk.drawOrder);
    // The second keyframe has no offsets of its own, yet it must be kept: it is where the drawing
    // order returns to the setup order.
    ASSERT_EQ(walk.drawOrder->size(), 2u);
    // shadow stands 2 before body (shadow, tail, body-neck?, body): moved to body's place.
    const auto& offsets = *(*walk.drawOrder)[0].offsets;
    ASSERT_EQ(offsets.size(), 2u);
    // The places are looked up in the mixed slots because the expected offsets depend on how the
    // mix ordered them.
    int shadowAt = -1, bodyAt = -1, tailAt = -1;
    for (size_t i = 0; i < mixed.slots.size(); ++i) {
        if (mixed.slots[i].name == "shadow") shadowAt = static_cast<int>(i);
        if (mixed.slots[i].name == "body") bodyAt = static_cast<int>(i);
        if (mixed.slots[i].name == "tail") tailAt = static_cast<int>(i);
    }
    // The stored offsets 7 and 1 are not carried over, since they were counted in another slot
    // list. Each is worked out again as the distance to the body slot: with shadow at 0 and body
    // at 3, the offset would be 3.
    EXPECT_EQ(offsets[0].offset, bodyAt - shadowAt);
    EXPECT_EQ(offsets[1].offset, bodyAt - tailAt);
    // The accessory choice found only as "_00" dresses the slot's own entry.
    const auto& neck = *findIn(mixed.skins[0].attachments, "body-neck");
    // The attachment keeps the name "body-neck" that the slot shows at setup, while its path
    // changes from "setup" to "n", the path of "neck7_00".
    EXPECT_EQ((*findIn(neck, "body-neck"))->path, "n");
}

TEST(AssetAssembly2D, SuffixLooksUpLongerNames) {
    MorbleMixerStuff stuff;
    stuff.Load(kSamples, kAnimations);
    // The suffix is joined with a hyphen, so tail-a is read from "tail-a-hd" and body-a from
    // "body-a-hd".
    const MixedSkeletonData mixed = stuff.GenerateAssetLite(comboOf("tail-a"), {}, "hd");
    std::vector<std::string> slots;
    for (const auto& s : mixed.slots) slots.push_back(s.name);
    // The tail slot must come through exactly once, from the longer-named sample.
    EXPECT_EQ(std::count(slots.begin(), slots.end(), "tail"), 1);
    EXPECT_FALSE(findIn(*mixed.animations, "action/idle/random-03"));  // its key came from tail-a, not tail-a-hd
}

TEST(AssetAssembly2D, BrokenCombosAndTablesRaise) {
    MorbleMixerStuff stuff;
    stuff.Load(kSamples, kAnimations);
    MorbleCombo lacking = comboOf("tail-a");
    lacking.erase("mouth");
    EXPECT_THROW(stuff.GenerateAssetLite(lacking, {}, ""), std::runtime_error);
    // A part name with no sample raises too, unlike the empty name.
    EXPECT_THROW(stuff.GenerateAssetLite(comboOf("tail-zzz"), {}, ""), std::runtime_error);
    MorbleMixerStuff twice;
    // Loading accepts a header name that appears twice; the exception comes only when an asset is
    // assembled.
    twice.Load(kSamples, R"({"version": 1, "items": {"header": [{"name": "a", "defaultKey": "k"}, {"name": "a", "defaultKey": "k"}],
                                                        "animations": {}}})");
    EXPECT_THROW(twice.GenerateAssetLite(comboOf(""), {}, ""), std::runtime_error);
    MorbleMixerStuff doubled;
    // The idle animation already has a track for the body-neck slot, and wearing neck7 would add
    // the accessory's track to the same slot. The assembly raises instead of choosing one of them.
    doubled.Load(kSamples, R"({"version": 1, "items": {"header": [{"name": "action/idle/normal", "defaultKey": "k"}],
                                                        "animations": {"k": {"slots": {"body-neck": {}}}}}})");
    MorbleCombo dressed = comboOf("");
    dressed["body-neck"] = "neck7";
    EXPECT_THROW(doubled.GenerateAssetLite(dressed, {}, ""), std::runtime_error);
}

TEST(SampleLoading2D, LenientReadingRules) {
    MorbleMixerStuff wrong;
    // With another version nothing is read, not even the sorting rules, and both members stay
    // unset.
    wrong.LoadSamples(R"({"version": 2, "items": {}, "sortingRules": {}})");
    EXPECT_FALSE(wrong.sampleSkeletonMap);
    EXPECT_FALSE(wrong.sortingRules);
    MorbleMixerStuff empty;
    empty.LoadSamples(R"({"version": 1})");
    // With the right version but no items the map is set and empty, which differs from never
    // loaded.
    ASSERT_TRUE(empty.sampleSkeletonMap);
    EXPECT_TRUE(empty.sampleSkeletonMap->empty());
    EXPECT_FALSE(empty.sortingRules);
    EXPECT_THROW(empty.LoadSamples("[]"), std::runtime_error);
    // Animations are stricter than samples: a header list without the "animations" table raises.
    EXPECT_THROW(empty.LoadAnimations(R"({"version": 1, "items": {"header": []}})"), std::runtime_error);

    // Numbers may arrive as text, so "2.5" is read as 2.5. A missing scale becomes 1, while a
    // missing x stays unset, so later code can tell it from a zero.
    const auto b = SampleJSONLoader::LoadSampleBoneData(json{{"name", "b"}, {"y", "2.5"}});
    EXPECT_EQ(b->scaleX, 1);
    EXPECT_FALSE(b->x);
    EXPECT_EQ(*b->y, 2.5f);
    // Whole-number fields drop the fraction towards zero: 12.7 becomes 12 and -3.9 becomes -3,
    // where rounding down would give -4.
    const auto a = SampleJSONLoader::LoadSampleSkinAttachmentData(json{{"rotation", 12.7}, {"width", -3.9}});
    EXPECT_EQ(*a->rotation, 12);
    EXPECT_EQ(a->width, -3);
    EXPECT_FALSE(a->uvs);
    // The light copy leaves a missing uv list missing and does not make an empty one.
    EXPECT_EQ(a->CloneLite()->uvs, a->uvs);
    EXPECT_TRUE(SampleJSONLoader::LoadSampleIkData(json::object())->bones.empty());
    // A missing draw order stays unset, while an empty list counts as present, so the two must not
    // be merged.
    EXPECT_FALSE(SampleJSONLoader::LoadSampleAnimationData(json::object())->drawOrder);
    ASSERT_TRUE(SampleJSONLoader::LoadSampleAnimationData(json{{"drawOrder", json::array()}})->drawOrder);
    const auto h = SampleJSONLoader::LoadAnimationHeader(json{{"name", "n"}});
    EXPECT_TRUE(h.crcKeys.empty());
    EXPECT_TRUE(h.defaultKey.empty());
    // Mistyped values read as missing rather than throwing.
    EXPECT_NO_THROW(SampleJSONLoader::LoadSampleSkeletonData(json{{"bones", 3}, {"slots", {1, "x"}}, {"events", {{"e", 5}}}}));
}
