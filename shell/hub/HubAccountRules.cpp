/*
 * Account facts are read once from the account service and the session data into plain values, and
 * the label functions then choose texts from those values alone. The hub and the settings card
 * share their first rows and differ in the fallback. Wallet shortening and page stepping need no
 * account at all.
 */
#include "shell/hub/HubAccountRules.h"

#include <algorithm>

#include "account/auth/DrevikonAuth.h"
#include "account/auth/PlayerSessionData.h"

namespace Drevikon::UI::Hub {

AccountFacts GatherAccountFacts(const Auth::PlayerSessionData* sessionData) {
    AccountFacts facts;
    auto& auth = Auth::DrevikonAuth::Instance();
    if (sessionData) {
        facts.hasSessionData = true;
        facts.sandbox = sessionData->IsSandboxSession();
        facts.anonymous = sessionData->IsAnonymous();
        facts.sessionUserId = sessionData->SupabaseUserID().value_or("");
        if (sessionData->UserProfile) facts.sessionProfileEmail = sessionData->UserProfile->Email.value_or("");
    }
    if (const auto* user = auth.CurrentUser()) {
        facts.userEmail = user->email;
        facts.userId = user->id;
    }
    if (const auto& profile = auth.UserProfile()) {
        facts.profileEmail = profile->Email.value_or("");
        facts.profileId = profile->Id;
    }
    // The pointer, the session behind it and its user can each be missing, so all three are tested
    // before the user is read.
    if (const auto* session = auth.CurrentSession(); session && *session && (*session)->user) {
        facts.hasSessionUser = true;
        facts.sessionUserEmail = (*session)->user->email;
        facts.sessionUserIdOfSession = (*session)->user->id;
    }
    return facts;
}

namespace {

// The rows both tables open with; none when no row of them matches.
std::optional<AccountLabels> sharedRows(const AccountFacts& f) {
    // The order is the priority: a sandbox session hides even a signed-in user's e-mail, and the
    // guest row is reached only when no e-mail is known.
    if (f.hasSessionData && f.sandbox) return AccountLabels{"Dev Cheat Mode", "Developer Sandbox"};
    if (!f.userEmail.empty()) return AccountLabels{f.userEmail, "ID: " + f.userId};
    if (!f.profileEmail.empty()) return AccountLabels{f.profileEmail, "ID: " + f.profileId};
    if (!f.sessionProfileEmail.empty()) return AccountLabels{f.sessionProfileEmail, "ID: " + f.sessionUserId};
    if (f.hasSessionData && f.anonymous) return AccountLabels{"Guest (F2P)", "ID: " + f.sessionUserId};
    return std::nullopt;
}

}  // namespace

AccountLabels HubAccountLabels(const AccountFacts& facts) {
    if (auto labels = sharedRows(facts)) return *labels;
    return {"Veldara Pioneer", "ID: #1001"};
}

AccountLabels SettingsAccountLabels(const AccountFacts& facts) {
    if (auto labels = sharedRows(facts)) return *labels;
    if (facts.hasSessionUser)
        return {facts.sessionUserEmail.empty() ? "Supabase Account" : facts.sessionUserEmail,
                "ID: " + facts.sessionUserIdOfSession};
    // Reached without a session user; the session data's own id still counts as an account, and
    // only its absence gives "Not Authenticated".
    if (!facts.hasSessionData || facts.sessionUserId.empty()) return {"Not Authenticated", ""};
    return {"Supabase Account", "ID: " + facts.sessionUserId};
}

std::string HubWalletText(const std::string& address) {
    if (address.empty()) return "Kavrin: Not Linked";
    if (address.size() <= 12) return address;
    // "ABCDEFGHIJKLMNOP" becomes "ABCDEF...MNOP".
    return address.substr(0, 6) + "..." + address.substr(address.size() - 4);
}

// NextFamily(5) gives 1 and PreviousFamily(1) gives 5, while ClampFamily(9) stops at 5.
int NextFamily(int family) { return family >= LastFamily ? FirstFamily : family + 1; }
int PreviousFamily(int family) { return family <= FirstFamily ? LastFamily : family - 1; }
int ClampFamily(int family) { return std::clamp(family, FirstFamily, LastFamily); }

}  // namespace Drevikon::UI::Hub
