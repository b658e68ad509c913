/*
 * Prepares the shared state the services read, but leaves creating them to startRoster() and
 * startLabour(), so a test can first set preferences, server data or the address. The online
 * fixture signs in during SetUp and hands the service callbacks instead of values, so later
 * changes to the fixture's members are seen. Preferences and the dirty marker outlive a single
 * test, which is why they are reset around each one.
 */
#pragma once
// A roster service (and a labour service) on a stepped clock with empty stored preferences and
// no account; RosterOnline adds the loopback backend, a signed-in client and the GraphQL client
// bound to it.
#include <memory>
#include <string>

#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "engine/backend/BackendClient.h"
#include "engine/platform/Device.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "roster/labour/LaborShiftService.h"
#include "roster/services/HalvaneGraphQLClient.h"
#include "roster/services/MorbleInventoryService.h"
#include "roster/state/GameStateDirtyMarker.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackBackend.h"

namespace roster_test {

using namespace Drevikon::Vozerud;
using namespace Drevikon::Vozerud::Services;

// Both constants hold the same forty digits under different prefixes: the account link reports
// this form, while tests register wallets under kOwner. Change them together.
inline const std::string kAddress = "kavrin:00112233445566778899aabbccddeeff00112233";
inline const std::string kOwner = "0x00112233445566778899aabbccddeeff00112233";

class RosterRig : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Prefs::deleteAll();
        // The callback captures this fixture, so TearDown has to unbind it before the fixture is
        // destroyed.
        GameStateDirtyMarker::Bind([this] { ++dirtyMarks; });
        user = std::make_shared<Blendora::Game::Services::UserServiceModel>();
        user->Level().SetValue(5);
        Blendora::SimpleDI::DiContainer::RegisterInstance(user);
    }
    void TearDown() override {
        GameStateDirtyMarker::Unbind();
        EngineFixture::TearDown();
        engine::Prefs::deleteAll();
    }

    MorbleInventoryService& startRoster() {
        roster = &engine::GameObject::create("[MorbleInventoryService]").add<MorbleInventoryService>();
        return *roster;
    }
    Labor::LaborShiftService& startLabour() {
        labour = &engine::GameObject::create("[LaborShiftService]").add<Labor::LaborShiftService>();
        return *labour;
    }
    // Destroys both services as a quit would, keeping the stored preferences.
    void stopServices() {
        // A service that was never started is null and skipped; clearing the pointers afterwards
        // makes a second call harmless and lets a test start fresh services on the kept
        // preferences.
        if (roster) roster->gameObject().destroyImmediate();
        if (labour) labour->gameObject().destroyImmediate();
        roster = nullptr;
        labour = nullptr;
    }
    // Needs startRoster() first. The pointer goes in as a parameter, which the coroutine frame
    // copies, so the coroutine does not rely on lambda captures. An empty result means the task
    // did not finish.
    void gather() { ASSERT_TRUE(awaitTask([](MorbleInventoryService* r) -> engine::Task<bool> {
                                    co_await r->RefreshVozerudFromCloudAsync();
                                    co_return true;
                                }(roster)).has_value()); }

    int dirtyMarks = 0;
    std::shared_ptr<Blendora::Game::Services::UserServiceModel> user;
    MorbleInventoryService* roster = nullptr;
    Labor::LaborShiftService* labour = nullptr;
};

class RosterOnline : public RosterRig {
protected:
    void SetUp() override {
        RosterRig::SetUp();
        engine::Device::setInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        HalvaneGraphQLClient::SetEndpointSource([this] { return HalvaneGraphQLClient::Endpoint{server.graphqlUrl(), ""}; });
        HalvaneGraphQLClient::Instance();
        engine::backend::BackendOptions options;
        options.url = server.url();
        options.anonKey = server.anonKey();
        client = std::make_unique<engine::backend::BackendClient>(options);
        const std::string nonce = "nonce-roster";
        // The token and the sign-in call carry the same nonce, since an ID token is tied to the
        // nonce it was issued for.
        auto auth = awaitTask(client->signInWithIdToken("google", server.makeIdToken("g-roster", "r@example.com", nonce), nonce));
        ASSERT_TRUE(auth && auth->ok());
        userId = server.userIdForSubject("g-roster");
        MorbleInventoryService::SetAccountLink({[this] { return client.get(); }, [this] { return address; }});
    }

    // Declared before client, so the client is destroyed while the server still exists.
    testing_support::LoopbackBackend server;
    std::unique_ptr<engine::backend::BackendClient> client;
    std::string userId;
    std::string address = kAddress;
};

}  // namespace roster_test
