#include "tests/support/Globals.h"

#include "engine/globals/GlobalResets.h"
#include "engine/tasks/MainThreadDispatcher.h"

namespace testing_support {

namespace {

// Around suites rather than tests: a suite may load something costly once for all its tests
// (SetUpTestSuite runs after the suite's start and TearDownTestSuite before its end).
class ResetsBetweenSuites : public ::testing::EmptyTestEventListener {
    void OnTestSuiteStart(const ::testing::TestSuite&) override { resetGlobals(); }
    void OnTestSuiteEnd(const ::testing::TestSuite&) override { resetGlobals(); }
};

}  // namespace

void resetGlobals() {
    engine::GlobalResets::resetAll();
    engine::MainThreadDispatcher::setMainThread();
}

void installGlobalResetsBetweenSuites() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetsBetweenSuites);
}

}  // namespace testing_support
