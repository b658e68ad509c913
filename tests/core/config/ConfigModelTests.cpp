/*
 * Pins down how the configuration objects treat identity, equality and copying. Element kinds and
 * graph nodes make up a GUID when they have none and then keep it, evolution data compares by id
 * alone, and copies share the element kind they point to. Each test builds its objects in memory,
 * with no files or loader involved.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/config/Guid.h"
#include "core/config/data/EvolutionData.h"
#include "core/config/data/LevelElementData.h"
#include "core/config/elements/ElementConfig.h"
#include "core/config/schemes/ElementNodeData.h"
#include "core/config/schemes/EvolutionNodeData.h"
#include "core/config/schemes/SchemeObject.h"

using namespace Blendora::Core::Configs;
namespace Schemes = Blendora::Core::Schemes;
namespace Nodes = Blendora::Core::Schemes::Data;
using Blendora::Core::FieldElements::GridPoint;

TEST(ElementConfig, EmptyIdBecomesOneStableGuid) {
    Elements::ElementConfig config;
    // The first read settles the id. Its 36 characters are 32 hex digits plus 4 dashes, and a
    // second read must give the same text.
    const std::string first = config.Id();
    EXPECT_EQ(first.size(), 36u);
    EXPECT_TRUE(Guid::IsGuidText(first)) << first;
    EXPECT_EQ(config.Id(), first);
    // Replaces the stored id as well as returning it, so anything that refers to the old id no
    // longer matches.
    const std::string fresh = config.GenerateGuid();
    EXPECT_NE(fresh, first);
    EXPECT_EQ(config.Id(), fresh);

    Elements::ElementConfig fixed("3f2a0c1e-0000-4000-8000-000000000001");
    EXPECT_EQ(fixed.Id(), "3f2a0c1e-0000-4000-8000-000000000001");
}

// The same digits in upper case or without dashes are refused, so ids can be compared as plain
// text.
TEST(Guid, RecognisesOnlyTheLowerCaseGroupedForm) {
    EXPECT_TRUE(Guid::IsGuidText("5b0f3c1e-8a4d-4b7e-9c2a-6d1e0f4a7b93"));
    EXPECT_FALSE(Guid::IsGuidText("5B0F3C1E-8A4D-4B7E-9C2A-6D1E0F4A7B93"));
    EXPECT_FALSE(Guid::IsGuidText("5b0f3c1e8a4d4b7e9c2a6d1e0f4a7b93"));
    EXPECT_FALSE(Guid::IsGuidText(""));
}

// Name, description and the flag differ between a and b, yet they are equal and hash alike; c
// shares those fields with a but has another id. An object without an id hashes to 0.
TEST(EvolutionData, EqualByIdAndHashedByIdText) {
    Data::EvolutionData a("chain-1", "Bakery", "", true);
    Data::EvolutionData b("chain-1", "Other name", "x", false);
    Data::EvolutionData c("chain-2", "Bakery", "", true);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
    EXPECT_FALSE(a == c);
    EXPECT_EQ(Data::EvolutionData().GetHashCode(), 0u);
    EXPECT_TRUE(a.Chain.empty());
}

TEST(LevelElementData, CloneCopiesPositionOnlyWhenAsked) {
    Data::LevelElementData source;
    source.EvolutionId = "chain-1";
    source.Element = std::make_shared<Elements::ElementConfig>("kind-1");
    source.IsBlocked = true;
    source.Position = GridPoint(4, 3);

    // Leaving out the position gives a default GridPoint. The element is compared by pointer: the
    // clone shares the kind and does not duplicate it.
    const auto without = source.GetClone(false);
    EXPECT_EQ(without.Position, GridPoint());
    EXPECT_EQ(without.EvolutionId, "chain-1");
    EXPECT_EQ(without.Element, source.Element);
    EXPECT_TRUE(without.IsBlocked);
    EXPECT_EQ(source.GetClone(true).Position, GridPoint(4, 3));
}

// Callers must tell two cases apart: null when there is no SchemeData, and an empty list when
// there is data without chains.
TEST(SchemeGraph, SchemeWithoutDataHasNoChains) {
    Schemes::SchemeObject empty;
    EXPECT_EQ(empty.Evolution(), nullptr);
    Schemes::SchemeObject withData;
    withData.SchemeData = std::make_shared<Nodes::SchemeData>();
    ASSERT_NE(withData.Evolution(), nullptr);
    EXPECT_TRUE(withData.Evolution()->empty());
}

TEST(SchemeGraph, NodeIdsAndCopies) {
    Nodes::ElementNodeData element;
    EXPECT_TRUE(Guid::IsGuidText(element.Id()));
    element.SetElementConfig(std::make_shared<Elements::ElementConfig>("kind-1"));
    element.SetPosition({10, 20, 200, 120});
    auto elementCopy = element.Copy();
    // A copy needs its own id, as both nodes may stand in one graph, where edges name nodes by id.
    EXPECT_NE(elementCopy->Id(), element.Id());
    EXPECT_EQ(elementCopy->ElementConfig(), element.ElementConfig());
    EXPECT_EQ(elementCopy->Position(), element.Position());

    // Unlike the element node, this one's id is read twice before copying, to show that it stays
    // put once made.
    Nodes::EvolutionNodeData evolution;
    const std::string lazy = evolution.Id();
    EXPECT_TRUE(Guid::IsGuidText(lazy));
    EXPECT_EQ(evolution.Id(), lazy);
    evolution.SetName("Bakery");
    evolution.SetDescription("Bread");
    evolution.SetDiscovered(true);
    evolution.SetPosition({1, 2, 3, 4});
    auto evolutionCopy = evolution.Copy();
    EXPECT_NE(evolutionCopy->Id(), lazy);
    EXPECT_EQ(evolutionCopy->Name(), "Bakery");
    EXPECT_EQ(evolutionCopy->Description(), "Bread");
    EXPECT_TRUE(evolutionCopy->Discovered());
    EXPECT_EQ(evolutionCopy->Position(), (Nodes::NodeRect{1, 2, 3, 4}));
}
