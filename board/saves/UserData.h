#pragma once
// The saved player profile, "user.dat":
//   {"n":null,"e":0,"s":0,"h":0,"sp":0,"l":0,"ex":0,"er":0,"t":0}
// "t", the TARNEL balance, came last and later: a record without it holds no tokens.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "board/saves/RecordJson.h"
#include "core/helpers/SavableAttribute.h"
#include "core/services/ISavable.h"
#include "core/services/IUserData.h"

namespace Blendora::Game::User {

class UserData final : public Core::User::IUserData, public Core::Saves::ISavable {
public:
    static constexpr Core::Saves::SavableAttribute Savable{"user", "dat"};

    const std::optional<std::string>& Name() const override { return _name; }
    void SetName(std::optional<std::string> name) override { _name = std::move(name); }
    std::int32_t Energy() const override { return _energy; }
    void SetEnergy(std::int32_t value) override { _energy = value; }
    std::int32_t SoftCurrency() const override { return _softCurrency; }
    void SetSoftCurrency(std::int32_t value) override { _softCurrency = value; }
    std::int32_t HardCurrency() const override { return _hardCurrency; }
    void SetHardCurrency(std::int32_t value) override { _hardCurrency = value; }
    std::int32_t Splitters() const override { return _splitters; }
    void SetSplitters(std::int32_t value) override { _splitters = value; }
    std::int32_t Level() const override { return _level; }
    void SetLevel(std::int32_t value) override { _level = value; }
    std::int32_t Experience() const override { return _experience; }
    void SetExperience(std::int32_t value) override { _experience = value; }
    std::int64_t EnergyRestoringStartTime() const override { return _energyRestoringStartTime; }
    void SetEnergyRestoringStartTime(std::int64_t value) override { _energyRestoringStartTime = value; }
    std::int32_t TarnelToken() const override { return _tarnelToken; }
    void SetTarnelToken(std::int32_t value) override { _tarnelToken = value; }

    Saves::RecordJson::Json ToJson() const;
    std::string ToJsonText() const;
    // Nothing (logged) when the value is unreadable; absent keys keep their defaults.
    static std::optional<UserData> FromJson(const Saves::RecordJson::Json& json);
    static std::optional<UserData> FromJsonText(std::string_view text);
    // The record as read from its file: FromJsonText, but none (logged) for the JSON of another
    // record (RecordJson::ParseRecord).
    static std::optional<UserData> FromFileText(std::string_view text);

private:
    // Saved, in key order:
    std::optional<std::string> _name;           // "n"
    std::int32_t _energy = 0;                   // "e"
    std::int32_t _softCurrency = 0;             // "s"
    std::int32_t _hardCurrency = 0;             // "h"
    std::int32_t _splitters = 0;                // "sp"
    std::int32_t _level = 0;                    // "l"
    std::int32_t _experience = 0;               // "ex"
    std::int64_t _energyRestoringStartTime = 0;  // "er"
    std::int32_t _tarnelToken = 0;               // "t"
};

}  // namespace Blendora::Game::User
