/*
 * Checks where the generator rules take their time from: an installed provider if there is one,
 * otherwise the engine's device clock. The provider is static state, so the tests swap it first on
 * one thread and then while a second thread keeps reading it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "board/generators/FieldGeneratorElementExtensions.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"
#include "tests/support/Globals.h"

namespace {

using Blendora::Game::Helpers::FieldGeneratorElementExtensions;

using GeneratorClock = testing_support::FreshGlobals;

TEST_F(GeneratorClock, ReadsTheDeviceClockUntilAProviderIsInstalled) {
    auto device = std::make_shared<engine::ManualClock>(1'700'000'000'500);
    engine::Time::setClock(device);
    // The device clock is set in milliseconds and the rules read whole seconds; the trailing 500
    // is cut off.
    EXPECT_EQ(FieldGeneratorElementExtensions::GetCurrentTime(), 1'700'000'000);

    FieldGeneratorElementExtensions::SetCurrentTimeProvider([] { return std::int64_t{42}; });
    EXPECT_EQ(FieldGeneratorElementExtensions::GetCurrentTime(), 42);
    EXPECT_EQ(FieldGeneratorElementExtensions::CurrentTimeProvider()(), 42);

    // An empty function uninstalls the provider rather than being called.
    FieldGeneratorElementExtensions::SetCurrentTimeProvider({});
    EXPECT_EQ(FieldGeneratorElementExtensions::GetCurrentTime(), 1'700'000'000);
}

// The cloud side installs its clock on the main loop while start-up reads it on a worker.
TEST_F(GeneratorClock, MayBeReplacedWhileAnotherThreadReadsIt) {
    // Installed before the reader starts, since a device clock reading would count as foreign.
    FieldGeneratorElementExtensions::SetCurrentTimeProvider([] { return std::int64_t{1000}; });
    std::atomic<bool> stop{false};
    std::atomic<int> foreign{0};
    std::thread reader([&] {
        while (!stop.load()) {
            std::int64_t t = FieldGeneratorElementExtensions::GetCurrentTime();
            // Providers return 1000 to 2999 (i = 1999), so other values come from none of them.
            if (t < 1000 || t >= 1000 + 2000) foreign.fetch_add(1);
        }
    });
    for (int i = 0; i < 2000; ++i) {
        // Each provider owns state that dies with it, so a read of a freed provider would show.
        auto offset = std::make_shared<std::int64_t>(1000 + i);
        FieldGeneratorElementExtensions::SetCurrentTimeProvider([offset] { return *offset; });
    }
    stop = true;
    reader.join();
    EXPECT_EQ(foreign.load(), 0);
    EXPECT_EQ(FieldGeneratorElementExtensions::GetCurrentTime(), 2999);
}

}  // namespace
