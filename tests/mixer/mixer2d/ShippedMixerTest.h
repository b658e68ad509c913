#pragma once
// A suite over the shipped 2D mixer: loaded once from the repository's resources before the
// suite, dropped after it with the other globals (the shared main resets them around suites).
#include <gtest/gtest.h>

#include "engine/resources/Resources.h"
#include "mixer/mixer2d/engine/Mixer.h"
#include "mixer/mixer2d/engine/Morble2dFigure.h"
#include "tests/support/TempDir.h"

namespace mixer2d_tests {

class ShippedMixerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::Resources::setRoot(testing_support::resourcesDir());
        ASSERT_TRUE(Halvane::MorbleMixer::Engine::Morble2dFigure::Init());
    }
};

}  // namespace mixer2d_tests
