#pragma once
// The live player profile, one per board scene, owned by the container. Every subsystem reads
// and changes the balances here; the observables are never replaced, so a subscription lasts
// as long as the scene.
//
// The start-up fills it on a worker thread: change events raised then arrive on that thread,
// and listeners that touch the screen move their work to the main loop.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "board/saves/UserData.h"
#include "board/services/user/ProtectedBindableInt.h"
#include "core/services/IUserData.h"
#include "core/utils/Bindable.h"

namespace Blendora::Game::Services {

class UserServiceModel {
public:
    // -1: energy is at or above its cap and no restore period runs.
    static constexpr std::int64_t NotRestoring = -1;

    Core::Utils::Bindable<std::optional<std::string>>& Name() { return _name; }
    ProtectedBindableInt& Energy() { return _energy; }
    ProtectedBindableInt& SoftCurrency() { return _softCurrency; }
    ProtectedBindableInt& HardCurrency() { return _hardCurrency; }
    ProtectedBindableInt& Splitters() { return _splitters; }
    ProtectedBindableInt& Level() { return _level; }
    ProtectedBindableInt& Experience() { return _experience; }
    ProtectedBindableInt& TarnelToken() { return _tarnelToken; }
    const Core::Utils::Bindable<std::optional<std::string>>& Name() const { return _name; }
    const ProtectedBindableInt& Energy() const { return _energy; }
    const ProtectedBindableInt& SoftCurrency() const { return _softCurrency; }
    const ProtectedBindableInt& HardCurrency() const { return _hardCurrency; }
    const ProtectedBindableInt& Splitters() const { return _splitters; }
    const ProtectedBindableInt& Level() const { return _level; }
    const ProtectedBindableInt& Experience() const { return _experience; }
    const ProtectedBindableInt& TarnelToken() const { return _tarnelToken; }

    // Unix seconds of the device's UTC clock.
    std::int64_t EnergyRestoringStartTime() const { return _energyRestoringStartTime; }
    void SetEnergyRestoringStartTime(std::int64_t value) { _energyRestoringStartTime = value; }

    // Name, the six balances in record order through their setters (each change raises its
    // events), the restore start, then the token balance through its setter.
    void Set(const Core::User::IUserData& data);
    // A new record of the profile, for the user saver.
    std::shared_ptr<User::UserData> GetData() const;

private:
    // Saved in the user record:
    Core::Utils::Bindable<std::optional<std::string>> _name;
    ProtectedBindableInt _energy{0};
    ProtectedBindableInt _softCurrency{0};
    ProtectedBindableInt _hardCurrency{0};
    ProtectedBindableInt _splitters{0};
    ProtectedBindableInt _level{0};
    ProtectedBindableInt _experience{0};
    std::int64_t _energyRestoringStartTime = 0;
    ProtectedBindableInt _tarnelToken{0};
};

}  // namespace Blendora::Game::Services
