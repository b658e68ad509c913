// Shared main of the test programs: the console log shows warnings and errors only, and each
// suite starts and ends with no global state.
#include <gtest/gtest.h>

#include "engine/log/Log.h"
#include "engine/tasks/WorkerPool.h"
#include "tests/support/Globals.h"

int main(int argc, char** argv) {
    engine::Log::setConsoleMinimumLevel(engine::LogLevel::Warning);
    ::testing::InitGoogleTest(&argc, argv);
    testing_support::installGlobalResetsBetweenSuites();
    const int result = RUN_ALL_TESTS();
    // The workers end here rather than among the exit handlers, where the leak checker runs.
    engine::WorkerPool::shutdown();
    return result;
}
