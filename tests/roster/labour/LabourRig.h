/*
 * Gives each labour test a fresh service and lets it decide each random draw. A test queues
 * numbers on the random source, dispatches and claims through the service, then reads the user
 * model and the material amounts. The Morble and part builders also work without the fixture.
 */
#pragma once
// A labour service on a stepped clock with a scripted random source, a player profile in the
// container and an empty stored-preference store.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/GameObject.h"
#include "roster/labour/LaborShiftService.h"
#include "roster/materials/PlayerMaterialsInventory.h"
#include "roster/model/MorbleModel.h"
#include "tests/support/EngineFixture.h"

namespace labour_test {

using namespace Drevikon::Vozerud;
using namespace Drevikon::Vozerud::Labor;

// Answers the queued numbers in order; an empty queue answers the range's minimum (ints) or 0.
class ScriptedRandom final : public ILaborRandom {
public:
    std::deque<int32_t> ints;
    // Shared by the float Range and Value, so numbers must be queued in the order the two are
    // called.
    std::deque<float> floats;
    // Each integer range asked for, [min, maxExclusive).
    std::vector<std::pair<int32_t, int32_t>> intRanges;

    int32_t Range(int32_t minInclusive, int32_t maxExclusive) override {
        // Recorded before the queue is looked at, so unscripted draws keep their index too. A
        // queued number is returned even if it lies outside the range.
        intRanges.emplace_back(minInclusive, maxExclusive);
        if (ints.empty()) return minInclusive;
        const int32_t v = ints.front();
        ints.pop_front();
        return v;
    }
    float Range(float minInclusive, float) override { return next(minInclusive); }
    float Value() override { return next(0.0f); }

private:
    float next(float fallback) {
        if (floats.empty()) return fallback;
        const float v = floats.front();
        floats.pop_front();
        return v;
    }
};

// The level is stored in the stage field, and the derived name is the one that appears in service
// messages.
inline Model::MorbleModelPtr morbleWith(std::string id, int32_t level, std::vector<Model::MorblePartModel> parts) {
    auto m = std::make_shared<Model::MorbleModel>();
    m->id = id;
    m->name = "Name-" + id;
    m->stage = level;
    m->parts = std::move(parts);
    return m;
}

// The id depends on the type alone, so two parts of one type share it.
inline Model::MorblePartModel part(Model::MorblePartType type, std::string name = {}, int32_t stage = 0) {
    Model::MorblePartModel p;
    p.type = type;
    p.name = name.empty() ? "NoConfig " + Model::ToString(type) : name;
    p.id = "x_" + Model::ToString(type);
    p.stage = stage;
    return p;
}

class LabourRig : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Wiped before the service exists, so that nothing stored by an earlier test can reach it.
        engine::Prefs::deleteAll();
        user = std::make_shared<Blendora::Game::Services::UserServiceModel>();
        // Level 10 allows two shifts at a time.
        user->Level().SetValue(10);
        Blendora::SimpleDI::DiContainer::RegisterInstance(user);
        random = std::make_shared<ScriptedRandom>();
        service = &engine::GameObject::create("[LaborShiftService]").add<LaborShiftService>();
        service->SetRandom(random);
    }
    void TearDown() override {
        engine::Prefs::deleteAll();
        EngineFixture::TearDown();
    }

    // Tests compare this with an amount read before the claim, since the inventory is a shared
    // instance.
    int32_t amount(Configs::LaborResourceType type) const { return PlayerMaterialsInventory::Instance().GetAmount(type); }

    std::shared_ptr<Blendora::Game::Services::UserServiceModel> user;
    std::shared_ptr<ScriptedRandom> random;
    // Owned by its game object; it dangles once a test destroys that object.
    LaborShiftService* service = nullptr;
};

}  // namespace labour_test
