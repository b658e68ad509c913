/*
 * Copies the profile between its observables and a plain user record, field for field in both
 * directions. Set changes the live balances and can raise events; GetData only reads, and later
 * balance changes do not reach the record it returned.
 */
#include "board/services/user/UserServiceModel.h"

namespace Blendora::Game::Services {

void UserServiceModel::Set(const Core::User::IUserData& data) {
    _name.SetValue(data.Name());
    // An energy listener called from here still reads the earlier restore start, which is assigned
    // only after the balances.
    _energy.SetValue(data.Energy());
    _softCurrency.SetValue(data.SoftCurrency());
    _hardCurrency.SetValue(data.HardCurrency());
    _splitters.SetValue(data.Splitters());
    _level.SetValue(data.Level());
    _experience.SetValue(data.Experience());
    _energyRestoringStartTime = data.EnergyRestoringStartTime();
    _tarnelToken.SetValue(data.TarnelToken());
}

std::shared_ptr<User::UserData> UserServiceModel::GetData() const {
    auto data = std::make_shared<User::UserData>();
    data->SetName(_name.Value());
    data->SetEnergy(_energy.Value());
    data->SetSoftCurrency(_softCurrency.Value());
    data->SetHardCurrency(_hardCurrency.Value());
    data->SetSplitters(_splitters.Value());
    data->SetLevel(_level.Value());
    data->SetExperience(_experience.Value());
    data->SetEnergyRestoringStartTime(_energyRestoringStartTime);
    data->SetTarnelToken(_tarnelToken.Value());
    return data;
}

}  // namespace Blendora::Game::Services
