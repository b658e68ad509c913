#pragma once
// Tests start and end with no global state through this one helper: every reset the linked
// subsystems registered (engine/globals/GlobalResets.h), in its stated order. The test
// programs' main runs it before and after each suite; a fixture or rig that needs a clean
// process between its tests, or a restart within one, calls resetGlobals() or derives from
// FreshGlobals instead of listing resets of its own.
#include <gtest/gtest.h>

namespace testing_support {

// Every registered global back to its start, and this thread the main one again.
void resetGlobals();

class FreshGlobals : public ::testing::Test {
protected:
    void SetUp() override { resetGlobals(); }
    void TearDown() override { resetGlobals(); }
    // A fresh start inside one test (the next case of a table): this fixture's own TearDown
    // and SetUp, so what the fixture prepares is prepared again.
    void restart() {
        TearDown();
        SetUp();
    }
};

// Resets the globals around each suite of the program (installed by the shared main).
void installGlobalResetsBetweenSuites();

}  // namespace testing_support
