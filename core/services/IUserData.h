#pragma once
// The saved player profile as the user service reads and fills it.
#include <cstdint>
#include <optional>
#include <string>

namespace Blendora::Core::User {

class IUserData {
public:
    virtual ~IUserData() = default;
    // Nothing until the profile gets a name.
    virtual const std::optional<std::string>& Name() const = 0;
    virtual void SetName(std::optional<std::string> name) = 0;
    virtual std::int32_t Energy() const = 0;
    virtual void SetEnergy(std::int32_t value) = 0;
    virtual std::int32_t SoftCurrency() const = 0;
    virtual void SetSoftCurrency(std::int32_t value) = 0;
    virtual std::int32_t HardCurrency() const = 0;
    virtual void SetHardCurrency(std::int32_t value) = 0;
    virtual std::int32_t Splitters() const = 0;
    virtual void SetSplitters(std::int32_t value) = 0;
    virtual std::int32_t Level() const = 0;
    virtual void SetLevel(std::int32_t value) = 0;
    virtual std::int32_t Experience() const = 0;
    virtual void SetExperience(std::int32_t value) = 0;
    // Unix seconds; -1 while energy is not restoring.
    virtual std::int64_t EnergyRestoringStartTime() const = 0;
    virtual void SetEnergyRestoringStartTime(std::int64_t value) = 0;
    // The TARNEL token balance.
    virtual std::int32_t TarnelToken() const = 0;
    virtual void SetTarnelToken(std::int32_t value) = 0;
};

}  // namespace Blendora::Core::User
