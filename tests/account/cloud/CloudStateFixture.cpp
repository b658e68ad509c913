/*
 * Builds the device side of the cloud tests: a light board scene, a user model with chosen
 * balances and one save manager that outlives scene changes. A test sets the static device
 * balances and signs in first, then enters the main scene, whose root component copies those
 * balances into a new user model in the global container. Entering also announces the loaded game
 * and steps frames until the cloud start is over. Leaving the scene empties the container again.
 */
#include "tests/account/cloud/CloudStateFixture.h"

#include "board/messages/BoardMessages.h"
#include "board/messages/LoadedGameMessage.h"
#include "core/di/DiContainer.h"
#include "core/messages/MessageBus.h"
#include "board/field/FieldLogicModel.h"
#include "engine/log/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/TaskScheduler.h"
#include "roster/materials/PlayerMaterialsInventory.h"

namespace cloud_tests {

namespace {

using Blendora::SimpleDI::DiContainer;

// The container a board scene fills, reduced to what the save manager reads.
class LightMainRoot final : public engine::Component {
protected:
    // Runs as the scene loads, so device balances set later only count at the next entry.
    void awake() override {
        Blendora::Game::Messages::RegisterBoardMessages();
        auto bus = std::make_shared<Blendora::Core::Messages::MessageBus>();
        bus->Initialize();
        // Registered under the interface type, because enterMainScene looks the bus up by that
        // type.
        DiContainer::RegisterInstance<Blendora::Core::Messages::IMessageBus>(
            std::shared_ptr<Blendora::Core::Messages::IMessageBus>(bus));
        auto user = std::make_shared<Blendora::Game::Services::UserServiceModel>();
        user->SoftCurrency().SetValue(CloudStateFixture::deviceGold);
        user->HardCurrency().SetValue(CloudStateFixture::deviceVirtualTarnel);
        DiContainer::RegisterInstance(user);
        DiContainer::RegisterInstance(std::make_shared<Blendora::Game::Field::FieldLogicModel>());
    }
    void onDestroy() override { DiContainer::Clear(); }
};

}  // namespace

// Static because the scene's component has no pointer to the fixture; SetUp zeroes them since they
// outlast a test.
std::int32_t CloudStateFixture::deviceGold = 0;
std::int32_t CloudStateFixture::deviceVirtualTarnel = 0;

void CloudStateFixture::SetUp() {
    SignInFixture::SetUp();
    deviceGold = 0;
    deviceVirtualTarnel = 0;
    engine::Log::setConsoleEnabled(false);
    engine::Prefs::setStorageFile(dataDir.path() / "prefs.json");
    // The inventory is a process-wide singleton, so materials from an earlier test would otherwise
    // remain.
    Drevikon::Vozerud::Labor::PlayerMaterialsInventory::Instance().ResetToZero();
    engine::SceneManager::registerScene(MainScene, [](engine::Scene& scene) {
        engine::GameObject::createIn(scene, "LightMainRoot").add<LightMainRoot>();
    });
    engine::SceneManager::registerScene(OtherScene, [](engine::Scene&) {});
    session.SetSessionMode(Drevikon::Auth::TarnelSessionMode::Online);
}

void CloudStateFixture::TearDown() {
    SignInFixture::TearDown();
    engine::Log::setConsoleEnabled(true);
}

// The autoSave choice counts only on the call that creates the manager. A test wanting the save
// loop must call manager(true) before enterMainScene, which asks with the default.
CloudStateFixture::Manager& CloudStateFixture::manager(bool autoSave) {
    if (!saveManager) {
        auto& object = engine::GameObject::create("GameStateSaveManager");
        // Kept inactive until the session, store and save flag are set, then activated and stepped
        // once.
        object.setActive(false);
        saveManager = &object.add<Manager>();
        saveManager->autoSaveEnabled = autoSave;
        saveManager->playerSessionData = &session;
        saveManager->SetProtectedStore(store);
        object.setActive(true);
        step();
    }
    return *saveManager;
}

void CloudStateFixture::signIn(const std::string& subject) {
    subjectInUse = subject;
    signInWithIdToken(subject, subject + "@example.com");
}

// A failed assertion here returns only from this helper, so the calling test carries on.
void CloudStateFixture::enterMainScene() {
    manager();
    ASSERT_TRUE(engine::SceneManager::loadSceneNow(MainScene));
    step(2);
    if (auto* bus = DiContainer::TryGet<Blendora::Core::Messages::IMessageBus>())
        bus->Fire(Blendora::Game::Messages::LoadedGameMessage{});
    // Both conditions matter: balances are settled only once the cloud start is done as well as
    // the local load.
    ASSERT_TRUE(stepUntil([this] { return saveManager->IsGameLoaded() && saveManager->CloudStartFinished(); }))
        << "the cloud session start never finished";
}

void CloudStateFixture::leaveMainScene() {
    ASSERT_TRUE(engine::SceneManager::loadSceneNow(OtherScene));
    step(2);
}

Blendora::Game::Services::UserServiceModel& CloudStateFixture::user() {
    return *DiContainer::Get<Blendora::Game::Services::UserServiceModel>();
}

// Gives the manager's own result, which is false when the exchange fails or another is already
// running.
bool CloudStateFixture::sync() { return await(manager().SyncSnapshotToCloudAsync()); }

}  // namespace cloud_tests
