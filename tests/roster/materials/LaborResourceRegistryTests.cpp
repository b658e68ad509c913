/*
 * Checks the static lookups of the labor material registry: text to type, type to key and display
 * name, and type to family. Two parameterized suites feed tables of known answers through
 * TryGetType and GetFamily, including inputs that must miss. Two plain tests then walk the whole
 * list of 32 materials and the family member lists, so ids, keys, names and families are held
 * consistent with each other. The lookups need no setup, and the tests share no state.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <set>

#include "roster/materials/LaborResourceRegistry.h"
#include "tests/support/ParamNames.h"

using namespace Drevikon::Vozerud::Configs;

namespace {

// One lookup and its answer. A miss carries None as its type, because TryGetType must write None
// to its output when it returns false.
struct KeyCase {
    const char* key;
    bool found;
    LaborResourceType type;
};
// GoogleTest finds this printer by argument lookup, so it has to stay in the same namespace as
// KeyCase. A hit prints the type's number, a miss prints "none".
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << "'" << c.key << "' -> ";
    if (c.found) *os << static_cast<int>(c.type); else *os << "none";
}
class LaborResourceKeys : public ::testing::TestWithParam<KeyCase> {};
TEST_P(LaborResourceKeys, ResolveKeysAliasesNamesAndRegistryIds) {
    // Starts at OreIron, which is not the answer of any row, so a lookup that left its output
    // untouched would fail both hits and misses.
    LaborResourceType type = LaborResourceType::OreIron;
    EXPECT_EQ(LaborResourceRegistry::TryGetType(GetParam().key, type), GetParam().found) << GetParam().key;
    EXPECT_EQ(type, GetParam().type) << GetParam().key;
}
// Case and underscores don't matter, so "WOOD_PINE", "woodpine" and "WoodPine" all meet at the
// same type. Number text must match a registered id exactly: "511" lies between 501 and 582 but is
// refused, and so are "501x" and " 501". "None" is refused too, although ToKey gives that very
// text for None.
INSTANTIATE_TEST_SUITE_P(
    KnownAnswers, LaborResourceKeys,
    ::testing::Values(KeyCase{"WOOD_PINE", true, LaborResourceType::WoodPine},
                      KeyCase{"woodpine", true, LaborResourceType::WoodPine},
                      KeyCase{"WoodPine", true, LaborResourceType::WoodPine},
                      KeyCase{"501", true, LaborResourceType::WoodPine},
                      KeyCase{"stone_granite", true, LaborResourceType::StoneGranite},
                      KeyCase{"arcane_star_dust", true, LaborResourceType::ArcaneStarDust},
                      KeyCase{"582", true, LaborResourceType::ArcaneStarDust},
                      // Numbers only for ids a material has.
                      KeyCase{"999", false, LaborResourceType::None}, KeyCase{"0", false, LaborResourceType::None},
                      KeyCase{"-501", false, LaborResourceType::None}, KeyCase{"511", false, LaborResourceType::None},
                      KeyCase{"", false, LaborResourceType::None}, KeyCase{"None", false, LaborResourceType::None},
                      KeyCase{"gold", false, LaborResourceType::None},
                      KeyCase{"501x", false, LaborResourceType::None},
                      KeyCase{" 501", false, LaborResourceType::None}),
                         testing_support::PrintedParamName());

TEST(LaborResourceRegistry, ThirtyTwoMaterialsInRegistryOrderWithKeysAndNames) {
    const auto all = LaborResourceRegistry::GetAllResources();
    ASSERT_EQ(all.size(), 32u);
    EXPECT_EQ(all.front(), LaborResourceType::WoodPine);
    EXPECT_EQ(all.back(), LaborResourceType::ArcaneStarDust);
    std::set<std::string> keys;
    for (size_t i = 0; i < all.size(); ++i) {
        // The first entry has no predecessor, and i - 1 would wrap around for i = 0. The strict
        // comparison rules out duplicate ids as well as a wrong order.
        if (i > 0) {
            EXPECT_LT(static_cast<int>(all[i - 1]), static_cast<int>(all[i]));
        }
        keys.insert(LaborResourceRegistry::ToKey(all[i]));
        // Left unset until TryGetType fills it; the ASSERT ends the test before the comparison if
        // the key does not resolve back.
        LaborResourceType back;
        ASSERT_TRUE(LaborResourceRegistry::TryGetType(LaborResourceRegistry::ToKey(all[i]), back));
        EXPECT_EQ(back, all[i]);
    }
    // The set collapses equal keys, so 32 entries here prove that no two materials share a key.
    EXPECT_EQ(keys.size(), 32u);
    EXPECT_EQ(LaborResourceRegistry::ToKey(LaborResourceType::OrganicBeeWax), "OrganicBeeWax");
    EXPECT_EQ(LaborResourceRegistry::GetDisplayName(LaborResourceType::WoodPine), "Pine Wood");
    EXPECT_EQ(LaborResourceRegistry::GetDisplayName(LaborResourceType::OrganicLeather), "Tanned Leather");
    EXPECT_EQ(LaborResourceRegistry::GetDisplayName(LaborResourceType::ArcaneStarDust), "Arcane Stardust");
    // An id without a material falls back to its number as text, while None still has the key
    // "None".
    EXPECT_EQ(LaborResourceRegistry::GetDisplayName(static_cast<LaborResourceType>(999)), "999");
    EXPECT_EQ(LaborResourceRegistry::ToKey(LaborResourceType::None), "None");
}

// Holds plain integers so that rows can use ids no material has, such as 0 or 600.
struct FamilyCase {
    int value;
    int family;
};
void PrintTo(const FamilyCase& c, std::ostream* os) { *os << c.value << " -> family " << c.family; }
class LaborResourceFamilies : public ::testing::TestWithParam<FamilyCase> {};
TEST_P(LaborResourceFamilies, ByIdRange) {
    EXPECT_EQ(static_cast<int>(LaborResourceRegistry::GetFamily(static_cast<LaborResourceType>(GetParam().value))),
              GetParam().family)
        << GetParam().value;
}
// The rows sit on both edges of each band: 519 is still family 1 and 520 starts family 2, then
// 540, 560 and 580 start the next ones. 599 is the last id of family 5; 600 falls back to family
// 1, as 0 does.
INSTANTIATE_TEST_SUITE_P(KnownAnswers, LaborResourceFamilies,
                         ::testing::Values(FamilyCase{501, 1}, FamilyCase{0, 1}, FamilyCase{519, 1}, FamilyCase{520, 2},
                                           FamilyCase{539, 2}, FamilyCase{540, 3}, FamilyCase{559, 3}, FamilyCase{560, 4},
                                           FamilyCase{579, 4}, FamilyCase{580, 5}, FamilyCase{599, 5}, FamilyCase{600, 1}),
                         testing_support::PrintedParamName());

TEST(LaborResourceRegistry, FamilyNamesAndMembers) {
    EXPECT_EQ(LaborResourceRegistry::GetFamilyDisplayName(LaborResourceFamily::HuntingFishingOrganic),
              "Hunting, Fishing & Organic");
    // 0 and 6 lie just outside the five families, and both get the general name.
    EXPECT_EQ(LaborResourceRegistry::GetFamilyDisplayName(static_cast<LaborResourceFamily>(0)), "General");
    EXPECT_EQ(LaborResourceRegistry::GetFamilyDisplayName(static_cast<LaborResourceFamily>(6)), "General");
    // The vector comparison fixes the order of the members as well as which ones belong.
    const std::vector<LaborResourceType> stones = {LaborResourceType::StoneGranite, LaborResourceType::StoneMarble,
                                                   LaborResourceType::StoneObsidian, LaborResourceType::StoneSilicaSand};
    EXPECT_EQ(LaborResourceRegistry::GetResourcesByFamily(LaborResourceFamily::MasonryAndGlass), stones);
    // Together with the four stones the sizes add up to the full registry: 10 + 4 + 6 + 9 + 3 =
    // 32. A material moved to another family has to change two of these numbers.
    EXPECT_EQ(LaborResourceRegistry::GetResourcesByFamily(LaborResourceFamily::SilviculturalAndAgro).size(), 10u);
    EXPECT_EQ(LaborResourceRegistry::GetResourcesByFamily(LaborResourceFamily::HuntingFishingOrganic).size(), 9u);
    EXPECT_EQ(LaborResourceRegistry::GetResourcesByFamily(LaborResourceFamily::MetalsAndMining).size(), 6u);
    EXPECT_EQ(LaborResourceRegistry::GetResourcesByFamily(LaborResourceFamily::ArcaneAndTelluric).size(), 3u);
    EXPECT_TRUE(LaborResourceRegistry::GetResourcesByFamily(static_cast<LaborResourceFamily>(7)).empty());
}

}  // namespace
