// Shared main of the test programs: the console log shows warnings and errors only.
#include <gtest/gtest.h>

#include "engine/log/Log.h"

int main(int argc, char** argv) {
    engine::Log::setConsoleMinimumLevel(engine::LogLevel::Warning);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
