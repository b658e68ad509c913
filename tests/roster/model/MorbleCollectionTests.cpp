/*
 * Covers a collection that keeps its models in an ordered list and finds them by id through an
 * index, ignoring case. InitializeCollection fills both from a starter list and a wallet list, and
 * AddOrUpdateVozerud merges later pages into them. EditableVozerud lets outside code change the
 * list without the index noticing, so several tests make the two disagree and check that lookups
 * and updates still follow the list. Change announcements are counted throughout.
 */
#include <gtest/gtest.h>

#include <memory>

#include "roster/model/MorbleCollectionSO.h"

using namespace Drevikon::Vozerud::Model;

namespace {

// Builds a new object on each call, so tests can compare pointers to tell a replacement from the
// model it replaced, even when the ids are equal.
MorbleModelPtr morble(std::string id, std::string name = "M", MorbleClassType cls = MorbleClassType::Beast) {
    auto m = std::make_shared<MorbleModel>();
    m->id = std::move(id);
    m->name = std::move(name);
    m->morbleClass = cls;
    return m;
}

// Counts announcements from the moment the collection exists. The handler captures this object's
// address, so a Counted must stay where it was built and not be copied or moved.
struct Counted {
    MorbleCollectionSO collection;
    int changes = 0;
    Counted() { collection.OnCollectionChanged.add([this] { ++changes; }); }
};

TEST(MorbleCollection, InitializeKeepsTheFirstOfIdsEqualIgnoringCase) {
    Counted c;
    // Of these four only the first gets in: the second has the same id in other letters, the third
    // is null and the last has no id. With "123" from the wallet that makes 2.
    std::vector<MorbleModelPtr> starters = {morble("starter-tobbo", "first"), morble("STARTER-TOBBO", "second"), nullptr,
                                            morble("")};
    // Equal to the starter's id apart from case. Starters are taken first, so the wallet's model
    // loses.
    auto wallet = morble("Starter-Tobbo", "wallet");
    std::vector<MorbleModelPtr> walletList = {wallet, morble("123")};
    c.collection.InitializeCollection(&starters, &walletList);
    ASSERT_EQ(c.collection.Count(), 2);
    EXPECT_EQ(c.collection.Vozerud()[0]->name, "first");
    // The flag is set on the caller's own object, because the collection holds the same pointer.
    EXPECT_TRUE(c.collection.Vozerud()[0]->isStarter);
    EXPECT_FALSE(c.collection.Vozerud()[1]->isStarter);
    EXPECT_FALSE(wallet->isStarter);  // skipped: its flag is left as it was
    EXPECT_FALSE(starters[1]->isStarter);
    EXPECT_EQ(c.changes, 1);
}

TEST(MorbleCollection, InitializeWithNothingEmptiesAndStillAnnounces) {
    Counted c;
    std::vector<MorbleModelPtr> some = {morble("1")};
    c.collection.InitializeCollection(&some, nullptr);
    // Leaves out the announcement of the first fill, so the 1 below belongs to the call with null
    // lists. Those count as empty, and the index is emptied along with the list.
    c.changes = 0;
    c.collection.InitializeCollection(nullptr, nullptr);
    EXPECT_EQ(c.collection.Count(), 0);
    EXPECT_EQ(c.changes, 1);
    EXPECT_EQ(c.collection.GetMorble("1"), nullptr);
}

TEST(MorbleCollection, AddOrUpdateReplacesKnownIdsInPlaceAndCountsOnlyAppends) {
    Counted c;
    std::vector<MorbleModelPtr> initial = {morble("1"), morble("2"), morble("3")};
    c.collection.InitializeCollection(nullptr, &initial);
    c.changes = 0;
    auto replacement = morble("2", "new two");
    replacement->isStarter = true;
    // One known id, one new one and two unusable entries. Only "4" is appended, so the result is 1
    // and the count goes from 3 to 4, while "2" keeps its place at index 1.
    std::vector<MorbleModelPtr> page = {replacement, morble("4"), nullptr, morble("")};
    EXPECT_EQ(c.collection.AddOrUpdateVozerud(&page), 1);
    ASSERT_EQ(c.collection.Count(), 4);
    EXPECT_EQ(c.collection.Vozerud()[1], replacement);
    EXPECT_TRUE(replacement->isStarter);  // the flag comes with the object
    EXPECT_EQ(c.collection.GetMorble("2"), replacement);
    EXPECT_EQ(c.changes, 1);
}

// Unlike InitializeCollection, which announces even when it ends up empty, an update that takes
// nothing in stays silent.
TEST(MorbleCollection, AddOrUpdateWithOnlyUnusableEntriesSaysNothing) {
    Counted c;
    std::vector<MorbleModelPtr> page = {nullptr, morble("")};
    EXPECT_EQ(c.collection.AddOrUpdateVozerud(&page), 0);
    EXPECT_EQ(c.collection.AddOrUpdateVozerud(nullptr), 0);
    EXPECT_EQ(c.changes, 0);
}

TEST(MorbleCollection, StaleIndexReplacementMissingFromTheListIsAppended) {
    Counted c;
    std::vector<MorbleModelPtr> initial = {morble("1"), morble("2")};
    c.collection.InitializeCollection(nullptr, &initial);
    // An outside edit takes "2" out of the list; the index still names it.
    c.collection.EditableVozerud().pop_back();
    auto replacement = morble("2", "back again");
    std::vector<MorbleModelPtr> page = {replacement};
    // The index knows "2" but the list has no slot for it, so the model is appended and counted as
    // new: 1, not 0.
    EXPECT_EQ(c.collection.AddOrUpdateVozerud(&page), 1);
    ASSERT_EQ(c.collection.Count(), 2);
    EXPECT_EQ(c.collection.Vozerud()[1], replacement);
    EXPECT_EQ(c.collection.GetMorble("2"), replacement);
}

TEST(MorbleCollection, StaleIndexReplacesAnEqualIdTheEditPutInTheList) {
    Counted c;
    std::vector<MorbleModelPtr> initial = {morble("1"), morble("2")};
    c.collection.InitializeCollection(nullptr, &initial);
    // Same id but another object, while the index still points to the old one. A search for the
    // old pointer would miss this slot and append a duplicate; matching by id replaces it, so the
    // result is 0.
    c.collection.EditableVozerud()[1] = morble("2", "edited in");
    auto replacement = morble("2", "from the page");
    std::vector<MorbleModelPtr> page = {replacement};
    EXPECT_EQ(c.collection.AddOrUpdateVozerud(&page), 0);
    ASSERT_EQ(c.collection.Count(), 2);
    EXPECT_EQ(c.collection.Vozerud()[1], replacement);
}

TEST(MorbleCollection, GetMorbleIgnoresCaseAndFallsBackToTheList) {
    Counted c;
    std::vector<MorbleModelPtr> starters = {morble("starter-tobbo")};
    c.collection.InitializeCollection(&starters, nullptr);
    EXPECT_EQ(c.collection.GetMorble("STARTER-TOBBO"), starters[0]);
    EXPECT_EQ(c.collection.GetMorble(""), nullptr);
    EXPECT_EQ(c.collection.GetMorble("nobody"), nullptr);
    // Added behind the index's back: found by the scan.
    auto late = morble("Late-One");
    c.collection.EditableVozerud().push_back(late);
    EXPECT_EQ(c.collection.GetMorble("late-one"), late);
    MorbleModelPtr out;
    EXPECT_TRUE(c.collection.TryGetMorble("LATE-ONE", out));
    EXPECT_EQ(out, late);
    // A miss must clear the output, which still holds the model found just before.
    EXPECT_FALSE(c.collection.TryGetMorble("x", out));
    EXPECT_EQ(out, nullptr);
}

TEST(MorbleCollection, RebuildLookupSkipsNullsEmptyIdsAndLaterDuplicates) {
    auto first = morble("7", "first");
    // The constructor keeps the list as given, all four entries. Only the index leaves out the
    // null, the empty id and the later "7", so the first "7" is the one found.
    MorbleCollectionSO collection({nullptr, morble(""), first, morble("7", "second")});
    EXPECT_EQ(collection.Count(), 4);
    EXPECT_EQ(collection.GetMorble("7"), first);
}

TEST(MorbleCollection, ClearEmptiesAndAnnounces) {
    Counted c;
    std::vector<MorbleModelPtr> some = {morble("1")};
    c.collection.InitializeCollection(&some, nullptr);
    c.collection.Clear();
    EXPECT_EQ(c.collection.Count(), 0);
    EXPECT_EQ(c.collection.GetMorble("1"), nullptr);
    // One announcement from the fill and one from Clear.
    EXPECT_EQ(c.changes, 2);
}

TEST(MorbleCollection, ByClassKeepsListOrder) {
    Counted c;
    // The Beast stands between the two Bugs, so the result shows both the filtering and the kept
    // order.
    std::vector<MorbleModelPtr> list = {morble("1", "a", MorbleClassType::Bug), morble("2", "b", MorbleClassType::Beast),
                                        morble("3", "c", MorbleClassType::Bug)};
    c.collection.InitializeCollection(nullptr, &list);
    const auto bugs = c.collection.GetVozerudByClass(MorbleClassType::Bug);
    ASSERT_EQ(bugs.size(), 2u);
    EXPECT_EQ(bugs[0]->id, "1");
    EXPECT_EQ(bugs[1]->id, "3");
}

TEST(MorbleCollection, PartQueries) {
    Counted c;
    auto m = morble("9");
    // The tail has a name and the horn has none, which separates a missing part from a part
    // without a name.
    m->parts = {{"9_tail", "Bushy Tail", MorblePartType::Tail}, {"9_horn", "", MorblePartType::Horn}};
    std::vector<MorbleModelPtr> list = {m, morble("10")};
    c.collection.InitializeCollection(nullptr, &list);
    EXPECT_TRUE(c.collection.HasTail("9", ""));  // an empty name asks whether the part has a name
    // Part of the name is enough, in any case: "bushy" matches "Bushy Tail".
    EXPECT_TRUE(c.collection.HasTail("9", "bushy"));
    // The horn exists, but an empty query needs a name to be there. The eyes below fail because
    // the model has no such part.
    EXPECT_FALSE(c.collection.HasHorn("9", ""));
    EXPECT_FALSE(c.collection.HasEyes("9", ""));
    // The general query treats an empty text as no match, unlike HasTail.
    EXPECT_FALSE(c.collection.HasPart("9", ""));
    EXPECT_TRUE(c.collection.HasPart("9", "TAIL"));
    EXPECT_FALSE(c.collection.HasPart("9", "wing"));
    EXPECT_FALSE(c.collection.HasPart("10", "tail"));
    EXPECT_FALSE(c.collection.HasPart("missing", "tail"));
}

}  // namespace
