#pragma once
// A signed-in player on the loopback backend and a light main scene (the board's bus, a user
// model and an empty board in the container), with the save manager kept across loads.
#include <memory>
#include <string>

#include "account/state/GameStateSaveManager.h"
#include "board/services/user/UserServiceModel.h"
#include "tests/account/signin/SignInFixture.h"

namespace cloud_tests {

class CloudStateFixture : public signin_tests::SignInFixture {
public:
    // The gold the device's own profile record holds when the light main scene starts.
    static std::int32_t deviceGold;
    // The vTARNEL it holds (a fresh device's starting balance, or what another account left).
    static std::int32_t deviceVirtualTarnel;

protected:
    using Manager = Drevikon::Core::Saves::GameStateSaveManager;
    static constexpr const char* MainScene = "CloudTestMainScene";
    static constexpr const char* OtherScene = "CloudTestOtherScene";

    void SetUp() override;
    void TearDown() override;

    // The manager, made once; its save loop off unless asked.
    Manager& manager(bool autoSave = false);
    // Enters the light main scene and waits until the cloud session start has finished.
    void enterMainScene();
    void leaveMainScene();
    void signIn(const std::string& subject = "g-ana");
    std::string userId() const { return backend.userIdForSubject(subjectInUse); }
    Blendora::Game::Services::UserServiceModel& user();
    bool sync();

    std::string subjectInUse = "g-ana";
    Manager* saveManager = nullptr;
};

}  // namespace cloud_tests
