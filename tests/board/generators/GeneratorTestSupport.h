#pragma once
// Live generators made by hand, and a generator clock the test sets.
#include <atomic>
#include <cstdint>
#include <memory>

#include "board/generators/FieldGeneratorElementExtensions.h"
#include "core/field/ConfigParameters.h"
#include "core/field/FieldElement.h"
#include "core/field/GeneratorOpenParameters.h"
#include "core/field/GeneratorParameters.h"
#include "core/field/InfoParameters.h"
#include "tests/board/support/BoardTestContent.h"

namespace generator_test {

using namespace Blendora;
using Core::FieldElements::FieldElementPtr;
using Core::FieldElements::GridPoint;
using Game::Helpers::FieldGeneratorElementExtensions;

constexpr std::int64_t Now = 1'800'000'000;

// The generator clock stands at `now` until the test moves it; the device clock comes back after.
class TestClock {
public:
    TestClock() { install(); }
    // Again after the globals were reset (a fixture's SetUp runs after its members are made).
    void install() { FieldGeneratorElementExtensions::SetCurrentTimeProvider([this] { return now.load(); }); }
    ~TestClock() { FieldGeneratorElementExtensions::SetCurrentTimeProvider({}); }
    std::atomic<std::int64_t> now{Now};
};

struct ChargeState {
    std::int32_t available = 0;
    std::int32_t charged = 0;
    std::int64_t startCharging = 0;
    std::int32_t dropped = 0;
};

inline FieldElementPtr makeGenerator(const board_test::ElementConfigPtr& kind, ChargeState state,
                                     GridPoint at = GridPoint(3, 3)) {
    auto e = std::make_shared<Core::FieldElements::FieldElement>();
    auto info = std::make_shared<Core::FieldElements::InfoParameters>();
    info->SetLogicPosition(at);
    info->SetType(kind->Type);
    e->SetInfoParameters(info);
    e->SetConfigParameters(std::make_shared<Core::FieldElements::ConfigParameters>(kind, nullptr));
    if (kind->Type == board_test::ElementType::Generator) {
        auto p = std::make_shared<Core::FieldElements::GeneratorParameters>();
        p->SetAvailableToDrop(state.available);
        p->SetChargedCount(state.charged);
        p->SetStartChargingTime(state.startCharging);
        p->SetDroppedElements(state.dropped);
        e->SetGeneratorParameters(p);
    }
    return e;
}

// Gives the generator an opening state started at startOpening (0 = not started).
inline void addOpening(const FieldElementPtr& e, std::int64_t startOpening) {
    auto o = std::make_shared<Core::FieldElements::GeneratorOpenParameters>();
    o->SetStartOpeningTime(startOpening);
    e->SetGeneratorOpenParameters(o);
}

inline Core::FieldElements::IGeneratorParameters& charge(const FieldElementPtr& e) { return *e->GeneratorParameters(); }

}  // namespace generator_test
