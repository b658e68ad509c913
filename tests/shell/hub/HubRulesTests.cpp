/*
 * Checks the shared account rules as pure functions, with no engine or window: a table goes in,
 * text or a page number comes out. The label rules turn one set of account facts into two
 * captions, one for the hub and one for the settings, and the tables show where the two part. The
 * wallet and warehouse tables sit on the limits where the result changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/hub/HubAccountRules.h"
#include "shell/hud/DrevikonHudController.h"

namespace {

using namespace Drevikon::UI::Hub;

// One set of facts with the title and ID line expected from both label functions. The name goes to
// the trace, so a failure tells which row broke.
struct LabelCase {
    const char* name;
    AccountFacts facts;
    AccountLabels hub;
    AccountLabels settings;
};

// Starts from default facts and applies the steps in order, so a row names just what differs from
// an unknown account. The steps are plain function pointers: a lambda that captures does not
// convert to one.
AccountFacts facts(std::initializer_list<void (*)(AccountFacts&)> steps) {
    AccountFacts f;
    for (auto step : steps) step(f);
    return f;
}

TEST(HubAccountRules, TheFirstMatchingRowNamesTheAccount) {
    const std::vector<LabelCase> cases = {
        {"sandbox beats everything",
         facts({[](AccountFacts& f) { f.hasSessionData = f.sandbox = true; f.userEmail = "ana@example.com"; f.userId = "u1"; }}),
         {"Dev Cheat Mode", "Developer Sandbox"}, {"Dev Cheat Mode", "Developer Sandbox"}},
        {"the signed-in user's e-mail",
         facts({[](AccountFacts& f) { f.hasSessionData = true; f.userEmail = "ana@example.com"; f.userId = "u1";
                                      f.profileEmail = "old@example.com"; f.profileId = "p0"; }}),
         {"ana@example.com", "ID: u1"}, {"ana@example.com", "ID: u1"}},
        {"the account profile's e-mail",
         facts({[](AccountFacts& f) { f.profileEmail = "bea@example.com"; f.profileId = "p2"; }}),
         {"bea@example.com", "ID: p2"}, {"bea@example.com", "ID: p2"}},
        {"the session data's profile",
         facts({[](AccountFacts& f) { f.hasSessionData = true; f.sessionProfileEmail = "cid@example.com"; f.sessionUserId = "s3"; }}),
         {"cid@example.com", "ID: s3"}, {"cid@example.com", "ID: s3"}},
        {"an anonymous guest",
         facts({[](AccountFacts& f) { f.hasSessionData = f.anonymous = true; f.sessionUserId = "g4"; }}),
         {"Guest (F2P)", "ID: g4"}, {"Guest (F2P)", "ID: g4"}},
        {"a session user without e-mail",
         facts({[](AccountFacts& f) { f.hasSessionData = true; f.hasSessionUser = true; f.sessionUserIdOfSession = "s5"; }}),
         {"Veldara Pioneer", "ID: #1001"}, {"Supabase Account", "ID: s5"}},
        {"nothing known", AccountFacts{}, {"Veldara Pioneer", "ID: #1001"}, {"Not Authenticated", ""}},
        {"session data with an id only",
         facts({[](AccountFacts& f) { f.hasSessionData = true; f.sessionUserId = "s6"; }}),
         {"Veldara Pioneer", "ID: #1001"}, {"Supabase Account", "ID: s6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HubAccountLabels(c.facts), c.hub);
        EXPECT_EQ(SettingsAccountLabels(c.facts), c.settings);
    }
}

// The limits differ by two characters, so lengths 11 and 12 are whole in the hub but short in the
// bar. At 13 both give six characters, three dots and the last four.
TEST(HubAccountRules, TheHubShortensAWalletAddressAboveTwelveCharactersAndTheBarAboveTen) {
    struct Case {
        std::string address;
        std::string hub;
        std::string bar;
    };
    const std::vector<Case> cases = {
        {"", "Kavrin: Not Linked", ""},
        {"0x12345678", "0x12345678", "0x12345678"},
        {"0x123456789", "0x123456789", "0x1234...6789"},
        {"0x1234567890", "0x1234567890", "0x1234...7890"},
        {"0x12345678901", "0x1234...8901", "0x1234...8901"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(HubWalletText(c.address), c.hub);
        EXPECT_EQ(Drevikon::UI::DrevikonHudController::ShortenWalletAddress(c.address), c.bar);
    }
}

TEST(HubAccountRules, WarehousePagesWrapRoundAndAnIndexIsClamped) {
    struct Case {
        int family, next, previous, clamped;
    };
    // Values outside 1 to 5 show that each step wraps at one end: next turns -3 into -2 and 9 into
    // 1, previous turns -3 into 5 and 9 into 8. Clamp first if the index may be out of range.
    const std::vector<Case> cases = {{1, 2, 5, 1}, {2, 3, 1, 2}, {5, 1, 4, 5}, {0, 1, 5, 1}, {-3, -2, 5, 1}, {9, 1, 8, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(NextFamily(c.family), c.next);
        EXPECT_EQ(PreviousFamily(c.family), c.previous);
        EXPECT_EQ(ClampFamily(c.family), c.clamped);
    }
}

}  // namespace
