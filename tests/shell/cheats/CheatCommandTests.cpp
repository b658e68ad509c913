// The command texts of the cheat bridge: how a command is read, which cheat it reaches with
// which amount, and that nothing reaches a cheat outside the developer sandbox.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/auth/PlayerSessionData.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "shell/cheats/DevCheatCommand.h"
#include "shell/cheats/DevCheatWebBridge.h"
#include "shell/cheats/IDebugCheatService.h"
#include "tests/support/EngineFixture.h"

namespace {

using Drevikon::Auth::PlayerSessionData;
using Drevikon::Auth::TarnelSessionMode;
using Drevikon::DebugSystem::DevCheatCommand;
using Drevikon::DebugSystem::DevCheatWebBridge;

// Writes down every cheat it is asked for, as "Name value".
class RecordingCheats final : public Drevikon::DebugSystem::IDebugCheatService {
public:
    // The vector stays with the caller and is held by reference, so it must outlive this object,
    // which the bridge under test takes over through a unique_ptr.
    explicit RecordingCheats(std::vector<std::string>& calls) : _calls(calls) {}
    void AddGold(std::int32_t a) override { note("AddGold", a); }
    void AddVTarnel(std::int32_t a) override { note("AddVTarnel", a); }
    void SetEnergy(std::int32_t a) override { note("SetEnergy", a); }
    void AddPlayerLevel(std::int32_t a) override { note("AddPlayerLevel", a); }
    void AddAllMaterials(std::int32_t a) override { note("AddAllMaterials", a); }
    void ResetAllGeneratorCooldowns() override { _calls.push_back("ResetAllGeneratorCooldowns"); }
    void FulfillFrontOrder() override { _calls.push_back("FulfillFrontOrder"); }
    void InstaFulfillAllOrders() override { _calls.push_back("InstaFulfillAllOrders"); }
    void AddPotions(std::int32_t a) override { note("AddPotions", a); }
    void EquipStarterMorble(const std::string& id) override { _calls.push_back("EquipStarterMorble " + id); }
    void ApplyCheckpointLevel5() override { _calls.push_back("ApplyCheckpointLevel5"); }
    void ApplyCheckpointLevel15() override { _calls.push_back("ApplyCheckpointLevel15"); }
    void GrantStarterEquipmentAndDrinks() override { _calls.push_back("GrantStarterEquipmentAndDrinks"); }

private:
    // Joins name and amount with one blank, so AddGold(250) is recorded as "AddGold 250". The
    // expected strings in the tables rely on that exact form; cheats without an amount are
    // recorded by their bare name.
    void note(const char* name, std::int32_t amount) { _calls.push_back(std::string(name) + " " + std::to_string(amount)); }
    std::vector<std::string>& _calls;
};

class CheatCommands : public testing_support::EngineFixture {
protected:
    // Every test starts in the sandbox; a test about another session mode switches it before it
    // gives a command or creates a bridge.
    void SetUp() override {
        EngineFixture::SetUp();
        PlayerSessionData::Instance().SetSessionMode(TarnelSessionMode::DevCheatSandbox);
    }
    // The cheats one command reaches.
    std::vector<std::string> run(const std::string& command) {
        // Declared before the bridge and therefore destroyed after it, which keeps the recorder's
        // reference valid for the bridge's whole life. Both are new for each command, so nothing
        // carries over from one table row to the next.
        std::vector<std::string> calls;
        DevCheatWebBridge bridge({}, std::make_unique<RecordingCheats>(calls));
        bridge.ExecuteCheat(command);
        return calls;
    }
};

TEST(CheatCommandParser, ReadsNameNumberAndText) {
    struct Case {
        const char* command;
        const char* name;
        std::int32_t number;
        const char* text;  // null: no second piece
    };
    // The name comes back trimmed and in lower case, but the second piece stays as typed: "GOLD :
    // 300" gives "gold" and " 300" with its blank, and the number is still read as 300. Text that
    // is no number gives 0, and so does 99999999999, which does not fit in 32 bits. A third piece
    // is dropped, as "slot:Gloves:extra" shows.
    const Case cases[] = {
        {"gold", "gold", 0, nullptr},
        {"gold:250", "gold", 250, "250"},
        {"GOLD : 300", "gold", 300, " 300"},
        {"vtarnel:-5", "vtarnel", -5, "-5"},
        {"gold:abc", "gold", 0, "abc"},
        {"gold:99999999999", "gold", 0, "99999999999"},
        {"equip:", "equip", 0, ""},
        {"slot:Gloves:extra", "slot", 0, "Gloves"},
        {"  Tab_Vozerud  ", "tab_vozerud", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const auto parsed = DevCheatCommand::Parse(c.command);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->name, c.name);
        EXPECT_EQ(parsed->number, c.number);
        // Presence is compared before content: "equip:" has a text that is empty, while "gold" has
        // none at all. The assertion also keeps the dereference below from reaching an empty
        // optional.
        ASSERT_EQ(parsed->text.has_value(), c.text != nullptr);
        if (c.text) {
            EXPECT_EQ(*parsed->text, c.text);
        }
    }
    // An empty command gives no result, not a command with an empty name.
    EXPECT_FALSE(DevCheatCommand::Parse(""));
}

TEST_F(CheatCommands, ReachTheirCheatWithTheDefaults) {
    struct Case {
        const char* command;
        const char* call;
    };
    // An amount counts only when it is above zero. "vtarnel:-5" and "potions:0" therefore fall
    // back to 500 and 20, just as the unreadable "gold:abc" falls back to 50000. An empty id after
    // "equip:" likewise means the default one. Several spellings share one cheat, such as the
    // three for the front order.
    const Case cases[] = {
        {"gold", "AddGold 50000"},
        {"gold:250", "AddGold 250"},
        {"gold:abc", "AddGold 50000"},
        {"GOLD : 300", "AddGold 300"},
        {"vtarnel:-5", "AddVTarnel 500"},
        {"vtarnel:40", "AddVTarnel 40"},
        {"energy", "SetEnergy 100"},
        {"energy:7", "SetEnergy 7"},
        {"level", "AddPlayerLevel 1"},
        {"level:1", "AddPlayerLevel 1"},
        {"level:5", "AddPlayerLevel 5"},
        {"materials", "AddAllMaterials 500"},
        {"potions:0", "AddPotions 20"},
        {"potions:3", "AddPotions 3"},
        {"equip", "EquipStarterMorble starter-tobbo"},
        {"equip:", "EquipStarterMorble starter-tobbo"},
        {"equip:starter-zumi", "EquipStarterMorble starter-zumi"},
        {"cooldowns", "ResetAllGeneratorCooldowns"},
        {"orders", "FulfillFrontOrder"},
        {"fulfill_order", "FulfillFrontOrder"},
        {"fulfill_front_order", "FulfillFrontOrder"},
        {"checkpoint5", "ApplyCheckpointLevel5"},
        {"checkpoint_lv5", "ApplyCheckpointLevel5"},
        {"checkpoint15", "ApplyCheckpointLevel15"},
        {"checkpoint_lv15", "ApplyCheckpointLevel15"},
        {"equipment", "GrantStarterEquipmentAndDrinks"},
        {"get_equipment", "GrantStarterEquipmentAndDrinks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Comparing the whole list also proves that the command reached exactly one cheat, once.
        EXPECT_EQ(run(c.command), std::vector<std::string>{c.call});
    }
}

TEST_F(CheatCommands, AllOrdersFulfilsTheFrontOrderOnly) {
    std::vector<std::string> calls;
    DevCheatWebBridge bridge({}, std::make_unique<RecordingCheats>(calls));
    // Calls the bridge's method directly, with no command text. The recorder has a separate entry
    // for InstaFulfillAllOrders, so a bridge that passed the call on under its own name would show
    // up here.
    bridge.InstaFulfillAllOrders();
    EXPECT_EQ(calls, std::vector<std::string>{"FulfillFrontOrder"});
}

TEST_F(CheatCommands, UnknownNamesAndScreenCommandsReachNoCheat) {
    // "gold_rush" starts with the name of a real cheat, so matching by prefix would be caught
    // here. The empty string covers the case where parsing yields no command.
    for (const char* command : {"tab_orders", "gold_rush", "", "slot:hat", "hub", "tab_vozerud", "close_inspector"}) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(run(command).empty());
    }
}

TEST_F(CheatCommands, OutsideTheSandboxNothingRuns) {
    PlayerSessionData::Instance().SetSessionMode(TarnelSessionMode::Online);
    // These names all reach a cheat in the sandbox, as the table of defaults shows, so an empty
    // result can only come from the session mode.
    for (const char* command : {"gold:500", "vtarnel", "energy", "checkpoint5", "equipment"}) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(run(command).empty());
    }
}

TEST_F(CheatCommands, ABridgeOutsideTheSandboxRemovesItself) {
    PlayerSessionData::Instance().SetSessionMode(TarnelSessionMode::Online);
    auto& object = engine::GameObject::create(DevCheatWebBridge::ObjectName);
    object.add<DevCheatWebBridge>(std::vector<std::string>{"gold:500"});
    // The lookups wait two frames. The object itself has to be gone by then, not only the bridge's
    // Instance.
    step(2);
    EXPECT_EQ(DevCheatWebBridge::Instance(), nullptr);
    EXPECT_EQ(engine::SceneManager::findObject(DevCheatWebBridge::ObjectName), nullptr);

    // The counterpart: the same object name in sandbox mode survives the same two frames, which
    // ties the removal above to the session mode.
    PlayerSessionData::Instance().SetSessionMode(TarnelSessionMode::DevCheatSandbox);
    auto& live = engine::GameObject::create(DevCheatWebBridge::ObjectName);
    live.add<DevCheatWebBridge>();
    step(2);
    EXPECT_NE(DevCheatWebBridge::Instance(), nullptr);
}

}  // namespace
