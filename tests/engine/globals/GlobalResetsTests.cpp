/*
 * Checks the order in which GlobalResets runs its resets, and that one run clears the engine's own
 * global state. Static initialisation registers four test resets, each of which appends a word to
 * g_ran. The tests that read g_ran clear it just before resetAll, so they see that run alone. The
 * others read the registered names or look the state up again after a reset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tasks/TaskScheduler.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"

using engine::GlobalResets;
using engine::ResetStage;

namespace {

std::vector<std::string> g_ran;

// Gives names.size() for an absent name, so a position below the size means the name is
// registered.
size_t positionOf(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

// Registered out of order on purpose: the stage decides first, then the name.
const bool kRegistered = [] {
    GlobalResets::add(ResetStage::Storage, "test::Storage", [] { g_ran.push_back("storage"); });
    GlobalResets::add(ResetStage::Work, "test::WorkB", [] { g_ran.push_back("work b"); });
    GlobalResets::add(ResetStage::Services, "test::Services", [] { g_ran.push_back("services"); });
    GlobalResets::add(ResetStage::Work, "test::WorkA", [] { g_ran.push_back("work a"); });
    return true;
}();

}  // namespace

TEST(GlobalResets, RunStageByStageAndByNameWithinAStage) {
    ASSERT_TRUE(kRegistered);
    g_ran.clear();
    GlobalResets::resetAll();
    // Registered as storage, work b, services, work a: both Work resets move to the front, and
    // WorkA passes WorkB by name.
    EXPECT_EQ(g_ran, (std::vector<std::string>{"work a", "work b", "services", "storage"}));
}

// A library's reset comes with its state: what the program links registers itself.
TEST(GlobalResets, TheEngineRegistersItsOwnWithTasksBeforeScenesAndScenesBeforeTheClock) {
    EXPECT_EQ(engine::TaskScheduler::waitingCount(), 0u);
    const auto names = GlobalResets::names();
    for (const char* name : {"engine::TaskScheduler", "engine::MainThreadDispatcher", "engine::SceneManager",
                             "engine::Templates", "engine::Time"})
        EXPECT_LT(positionOf(names, name), names.size()) << name << " is not registered";
    EXPECT_LT(positionOf(names, "engine::TaskScheduler"), positionOf(names, "engine::SceneManager"));
    EXPECT_LT(positionOf(names, "engine::SceneManager"), positionOf(names, "engine::Templates"));
    EXPECT_LT(positionOf(names, "engine::Templates"), positionOf(names, "engine::Time"));
}

TEST(GlobalResets, ANameTakenKeepsItsFirstReset) {
    // The capture has to exist before add, which logs the refusal during the call.
    engine::LogCapture log;
    GlobalResets::add(ResetStage::Work, "test::WorkA", [] { g_ran.push_back("impostor"); });
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "[GlobalResets] A reset is already registered as test::WorkA"));
    g_ran.clear();
    GlobalResets::resetAll();
    EXPECT_EQ(std::count(g_ran.begin(), g_ran.end(), "impostor"), 0);
}

TEST(GlobalResets, LeaveNoSceneObjectTemplateOrClockBehind) {
    engine::Time::setClock(std::make_shared<engine::ManualClock>());
    engine::GameObject::create("Left over");
    engine::Templates::registerTemplate("Prefabs/Left/Over", [](engine::GameObject&) {});
    GlobalResets::resetAll();
    EXPECT_EQ(engine::SceneManager::findObject("Left over"), nullptr);
    EXPECT_FALSE(engine::Templates::has("Prefabs/Left/Over"));
    // The pointer form of dynamic_cast gives null when the clock is of another type, so null means
    // the manual clock is gone.
    EXPECT_EQ(dynamic_cast<engine::ManualClock*>(&engine::Time::clock()), nullptr);
}
