#pragma once
// One row of the backend table "profiles", matched by column name. Date-times are kept as
// the backend's text (ISO 8601, UTC); rows made up here carry the current UTC time.
#include <optional>
#include <string>
#include <string_view>

namespace Drevikon::Auth {

struct ProfileModel {
    static constexpr const char* TableName = "profiles";

    std::string Id;                       // "id"
    std::string DisplayName;              // "display_name"
    std::optional<std::string> Username;  // "username"
    std::optional<std::string> Email;     // "email"
    std::string KavrinAddress;            // "kavrin_address"
    std::string CreatedAt;                // "created_at"
    std::string UpdatedAt;                // "updated_at"

    // The row object as the table read gives it; nothing when it is not an object with an id.
    static std::optional<ProfileModel> FromRowJson(std::string_view json);
    // The current UTC time in the form the backend writes ("2024-05-01T12:00:00Z").
    static std::string NowUtc();
};

}  // namespace Drevikon::Auth
