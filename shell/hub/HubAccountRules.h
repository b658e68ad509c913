#pragma once
// The texts the hub menu and the settings card show for the account, the wallet address and
// the warehouse's pages, as plain functions of what is known (so every row of their tables is
// tested without a scene). The facts are gathered from the account service and the session
// data at the moment of a refresh.
#include <optional>
#include <string>

namespace Drevikon::Auth {
class PlayerSessionData;
}

namespace Drevikon::UI::Hub {

inline constexpr const char* ApplicationVersion = "0.9.0";
inline constexpr int FirstFamily = 1;
inline constexpr int LastFamily = 5;

// What a refresh knows of the account; empty texts are "none".
struct AccountFacts {
    bool hasSessionData = false;
    bool sandbox = false;
    bool anonymous = false;
    std::string sessionUserId;         // the session data's user id
    std::string sessionProfileEmail;   // the session data's profile e-mail
    std::string userEmail, userId;     // the account service's signed-in user
    std::string profileEmail, profileId;  // the account service's profile
    bool hasSessionUser = false;       // the account service's current session has a user
    std::string sessionUserEmail, sessionUserIdOfSession;
};

struct AccountLabels {
    std::string account;
    std::string id;
    bool operator==(const AccountLabels&) const = default;
};

// The account service's and the session data's view now; sessionData may be null.
AccountFacts GatherAccountFacts(const Auth::PlayerSessionData* sessionData);
// The first matching row of the hub's table, and of the settings card's.
AccountLabels HubAccountLabels(const AccountFacts& facts);
AccountLabels SettingsAccountLabels(const AccountFacts& facts);

// "Kavrin: Not Linked" for none; longer than 12 characters: first 6, "..." and last 4.
std::string HubWalletText(const std::string& address);

// Warehouse paging: past the last family is the first, before the first the last.
int NextFamily(int family);
int PreviousFamily(int family);
int ClampFamily(int family);

}  // namespace Drevikon::UI::Hub
