/*
 * Turns one backend row into a ProfileModel and writes the current UTC time as text. Only a
 * missing or empty id rejects a row object; other columns fall back to empty values.
 */
#include "account/auth/ProfileModel.h"

#include <chrono>
#include <ctime>

#include <nlohmann/json.hpp>

namespace Drevikon::Auth {
namespace {

// A missing key, a JSON null and a non-string value all give nullopt. So a null "username" leaves
// Username unset, while a null "display_name" becomes "".
std::optional<std::string> textOf(const nlohmann::json& row, const char* key) {
    const auto it = row.find(key);
    if (it == row.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

std::optional<ProfileModel> ProfileModel::FromRowJson(std::string_view json) {
    // The false argument turns parser exceptions off; bad JSON arrives as a discarded value.
    const auto row = nlohmann::json::parse(json, nullptr, false);
    if (row.is_discarded() || !row.is_object()) return std::nullopt;
    ProfileModel profile;
    const auto id = textOf(row, "id");
    if (!id || id->empty()) return std::nullopt;
    profile.Id = *id;
    profile.DisplayName = textOf(row, "display_name").value_or("");
    profile.Username = textOf(row, "username");
    profile.Email = textOf(row, "email");
    profile.KavrinAddress = textOf(row, "kavrin_address").value_or("");
    profile.CreatedAt = textOf(row, "created_at").value_or("");
    profile.UpdatedAt = textOf(row, "updated_at").value_or("");
    return profile;
}

std::string ProfileModel::NowUtc() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace Drevikon::Auth
