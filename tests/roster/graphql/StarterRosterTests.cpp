/*
 * Checks the built-in starter list that GetFallbackStarterVozerud returns: its order, titles,
 * classes, parts and ids. The tests address starters by index, so the order is part of what they
 * fix, and inserting or moving one breaks them. The last test shows that a caller gets objects of
 * its own, which it may change without touching another caller's list.
 */
#include <gtest/gtest.h>

#include <set>

#include "roster/graphql/StarterRoster.h"

using namespace Drevikon::Vozerud::Services;
using namespace Drevikon::Vozerud::Model;

namespace {

TEST(StarterRoster, NineStartersInOrderWithTheirTitlesAndClasses) {
    const auto starters = GetFallbackStarterVozerud();
    // Asserted, not expected, because the lines below index up to 8 and would read past a shorter
    // list.
    ASSERT_EQ(starters.size(), 9u);
    const char* ids[] = {"starter-tobbo", "starter-plimsy", "starter-fenwattle", "starter-wexa",   "starter-yelka",
                         "starter-hemlo", "starter-dorrel", "starter-tumpa",     "starter-grisbane"};
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(starters[i]->id, ids[i]);
        EXPECT_TRUE(starters[i]->genes.empty());
        EXPECT_EQ(starters[i]->stage, 1);
        EXPECT_TRUE(starters[i]->isStarter);
        ASSERT_EQ(starters[i]->parts.size(), 6u);
    }
    EXPECT_EQ(starters[0]->title, "El Guardabosques");
    EXPECT_EQ(starters[1]->title, "The Optics Master");
    // The literal is split because the "a" would otherwise be taken as a further hex digit of the
    // escape; the two bytes are the UTF-8 form of an accented i.
    EXPECT_EQ(starters[5]->title, "El Esp\xc3\xad" "a Sigiloso");
    EXPECT_EQ(starters[8]->morbleClass, MorbleClassType::Reptile);
    EXPECT_EQ(starters[2]->morbleClass, MorbleClassType::Bug);
}

TEST(StarterRoster, PartOrderAndClassesPerStarter) {
    const auto starters = GetFallbackStarterVozerud();
    using T = MorblePartType;
    // The two orders differ only in the places of Mouth and Ears; the first five starters use this
    // one, the last four the other.
    const std::vector<T> early = {T::Eyes, T::Mouth, T::Ears, T::Horn, T::Back, T::Tail};
    const std::vector<T> late = {T::Eyes, T::Ears, T::Mouth, T::Horn, T::Back, T::Tail};
    for (size_t i = 0; i < 9; ++i) {
        std::vector<T> order;
        for (const auto& p : starters[i]->parts) order.push_back(p.type);
        EXPECT_EQ(order, i < 5 ? early : late) << starters[i]->id;
    }
    using C = MorbleClassType;
    // Fenwattle's classes by part type: Eyes Bird, Ears Bug, Mouth Beast, Horn Mech, Back Mech, Tail Bug.
    const auto& fen = *starters[2];
    // Looked up by type and not by index, since the position of a part depends on the starter.
    EXPECT_EQ(fen.GetPart(T::Eyes)->classType, C::Bird);
    EXPECT_EQ(fen.GetPart(T::Ears)->classType, C::Bug);
    EXPECT_EQ(fen.GetPart(T::Mouth)->classType, C::Beast);
    EXPECT_EQ(fen.GetPart(T::Horn)->classType, C::Mech);
    EXPECT_EQ(fen.GetPart(T::Back)->classType, C::Mech);
    EXPECT_EQ(fen.GetPart(T::Tail)->classType, C::Bug);
    // Grisbane: Reptile, Plant, Beast, Plant, Plant, Plant.
    const auto& gris = *starters[8];
    EXPECT_EQ(gris.GetPart(T::Eyes)->classType, C::Reptile);
    EXPECT_EQ(gris.GetPart(T::Ears)->classType, C::Plant);
    EXPECT_EQ(gris.GetPart(T::Mouth)->classType, C::Beast);
    // The starters at 6 and 7 have a single class throughout, so each of their six parts is
    // checked alike.
    for (const auto& p : starters[6]->parts) EXPECT_EQ(p.classType, C::Aquatic);
    for (const auto& p : starters[7]->parts) EXPECT_EQ(p.classType, C::Plant);
}

TEST(StarterRoster, PartIdsUseTheLowerCaseTypeAndStageZero) {
    const auto starters = GetFallbackStarterVozerud();
    const auto& eyes = starters[0]->parts[0];
    // Built from the starter's id, an underscore and the type's name in lower case.
    EXPECT_EQ(eyes.id, "starter-tobbo_eyes");
    EXPECT_EQ(eyes.stage, 0);
    EXPECT_EQ(starters[0]->parts[1].id, "starter-tobbo_mouth");
    // A set, so a name used by several parts counts once.
    std::set<std::string> names;
    for (const auto& s : starters)
        for (const auto& p : s->parts) {
            EXPECT_FALSE(p.name.empty());
            names.insert(p.name);
        }
    EXPECT_GT(names.size(), 40u);  // 54 entries, a few shared
}

TEST(StarterRoster, EveryCallMakesNewObjectsWithEqualContent) {
    const auto a = GetFallbackStarterVozerud();
    const auto b = GetFallbackStarterVozerud();
    for (size_t i = 0; i < a.size(); ++i) {
        // Compares the pointers: the objects must differ although their content, checked next, is
        // equal.
        EXPECT_NE(a[i], b[i]);
        EXPECT_EQ(a[i]->name, b[i]->name);
        EXPECT_EQ(a[i]->parts, b[i]->parts);
    }
    // A change through the first list must not show in the second, which would happen if both
    // shared their objects.
    a[0]->stage = 5;
    EXPECT_EQ(b[0]->stage, 1);
}

}  // namespace
