/*
 * Keeps the starter creatures seen in the mall in step with the roster and the work shifts.
 * RefreshStarters works out who should be walking, removes those who should not and spawns the
 * missing ones, with _spawnedStarters as the record between calls. It is driven from two sides:
 * the timed refreshLoop and the shift service's change event, so it has to be repeatable without
 * spawning anyone twice. Ambient characters are not spawned here; start() just gives the ones
 * already listed their identity.
 */
#include "mall/population/MallPopulationController.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include <glm/gtc/quaternion.hpp>

#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/Awaiters.h"
#include "engine/text/AsciiCase.h"
#include "mall/navigation/MallBoulevardNavManager.h"
#include "mall/navigation/MallWandererAgent.h"
#include "mall/population/MallWalkerFactory.h"
#include "mall/zones/MallZoneService.h"
#include "roster/labour/LaborShiftService.h"
#include "roster/services/MorbleInventoryService.h"

namespace Drevikon::Mall::Population {

namespace {
MallPopulationController* g_instance = nullptr;
}  // namespace

using Drevikon::Vozerud::Labor::LaborShiftService;
using Drevikon::Vozerud::Services::MorbleInventoryService;
using Speech::MallCharacterCategory;

MallPopulationController* MallPopulationController::Instance() { return g_instance; }

void MallPopulationController::awake() {
    // The duplicate returns with _isInstance still false, which start() checks so that it neither
    // subscribes nor runs a loop.
    if (g_instance && g_instance != this) {
        destroy();
        return;
    }
    g_instance = this;
    _isInstance = true;
    // A root that was set earlier is kept; otherwise starters are parented to this object.
    if (!_populationRoot.lock()) _populationRoot = gameObject().handle();
}

void MallPopulationController::SetPopulationRoot(engine::GameObject* root) {
    _populationRoot = root ? root->handle() : gameObject().handle();
}

// Replaces the list rather than adding to it. start() configures the characters listed at that
// moment, so a list set later needs its own call to ConfigureAmbientNpcs.
void MallPopulationController::SetAmbientNpcs(std::vector<Navigation::MallWandererAgent*> npcs) {
    _ambientNpcs.clear();
    for (auto* npc : npcs) _ambientNpcs.push_back(engine::handleTo(npc));
}

void MallPopulationController::start() {
    if (!_isInstance) return;
    ConfigureAmbientNpcs();
    subscribeToShifts();
    _refreshRoutine = engine::Tasks::run(refreshLoop(), handle());
}

// Called again on each pass of the loop, so it returns early when this same service is already
// subscribed; otherwise one shift change would trigger several refreshes.
void MallPopulationController::subscribeToShifts() {
    auto* shifts = LaborShiftService::Instance();
    if (!shifts || _subscribedTo == shifts) return;
    // The callback holds a handle, not this, so an event that comes after the controller is gone
    // does nothing.
    auto self = handleAs<MallPopulationController>();
    _shiftToken = shifts->OnShiftsStateChanged.add([self] {
        if (auto* controller = self.lock()) controller->RefreshStarters();
    });
    _subscribedTo = shifts;
}

void MallPopulationController::onDestroy() {
    if (g_instance == this) g_instance = nullptr;
    // The token belongs to the service that issued it, so it is handed back only if that service
    // is still the current one.
    if (auto* shifts = LaborShiftService::Instance(); shifts && shifts == _subscribedTo)
        shifts->OnShiftsStateChanged.remove(_shiftToken);
    _subscribedTo = nullptr;
}

void MallPopulationController::ConfigureAmbientNpcs() {
    int configured = 0;
    for (auto& handle : _ambientNpcs)
        if (auto* npc = handle.lock()) {
            npc->ConfigureIdentity(MallCharacterCategory::AmbientNpc, _defaultAmbientDialogue);
            ++configured;
        }
    if (_verboseLogs) engine::Log::info("[MallPopulation] " + std::to_string(configured) + " NPC de ambiente configurados.");
}

engine::Task<> MallPopulationController::refreshLoop() {
    co_await engine::delay(1.5f);
    while (true) {
        // A shift service that appears later is listened to from then on.
        subscribeToShifts();
        RefreshStarters();
        // The interval is read anew on each pass and never drops below 2 s: a setting of 0.5 waits
        // 2 s, the default of 10 waits 10 s.
        co_await engine::delay(std::max(2.0f, _refreshIntervalSeconds));
    }
}

// Null means either that no such starter is recorded or that its object no longer exists.
engine::GameObject* MallPopulationController::SpawnedStarter(const std::string& morbleId) const {
    auto it = _spawnedStarters.find(morbleId);
    return it == _spawnedStarters.end() ? nullptr : it->second.lock();
}

// Matches a piece of the name, ignoring ASCII case, so "Tobbo" fits "Big TOBBO". The first fitting
// entry wins, so narrower names belong before broader ones. The result points into _starterPrefabs
// and does not outlive a call to SetStarterPrefabs.
const StarterWorldPrefabEntry* MallPopulationController::ResolvePrefabEntry(
    const Drevikon::Vozerud::Model::MorbleModel* creature) const {
    if (!creature || creature->name.empty()) return nullptr;
    const std::string name = engine::asciiLower(creature->name);
    for (const auto& entry : _starterPrefabs)
        if (!entry.NameContains.empty() && name.find(engine::asciiLower(entry.NameContains)) != std::string::npos) return &entry;
    return nullptr;
}

// Falls back in steps: a boulevard point, then a random revealed point, then the origin when
// neither service can help.
glm::vec3 MallPopulationController::GetSpawnPoint() const {
    if (auto* manager = Navigation::MallBoulevardNavManager::Instance()) return manager->GetRandomBoulevardPoint();
    auto* zones = MallZoneService::Instance();
    if (zones && zones->HasRevealedArea()) return zones->GetRandomRevealedPoint(2.0f);
    return glm::vec3(0.0f);
}

void MallPopulationController::RefreshStarters() {
    auto* roster = MorbleInventoryService::Instance();
    if (!roster) return;
    auto* shifts = LaborShiftService::Instance();
    std::vector<Drevikon::Vozerud::Model::MorbleModelPtr> wanted;
    for (const auto& creature : roster->AllVozerud()) {
        // The cap counts chosen starters, not roster entries. With starters A, B, C, D and B at
        // work, the choice is A, C, D. Without a shift service nobody counts as working.
        if (static_cast<int>(wanted.size()) >= _maxStarters) break;
        if (!creature || !creature->isStarter) continue;
        if (shifts && shifts->IsMorbleWorking(creature->id)) continue;
        wanted.push_back(creature);
    }
    for (auto it = _spawnedStarters.begin(); it != _spawnedStarters.end();) {
        // A walking starter can also lose its place to an earlier one: when B returns in the
        // example above, the choice is A, B, C and D is removed.
        const bool keep = std::any_of(wanted.begin(), wanted.end(), [&](const auto& c) { return c->id == it->first; });
        if (keep) {
            ++it;
            continue;
        }
        if (auto* object = it->second.lock()) object->destroy();
        if (_verboseLogs) engine::Log::info("[MallPopulation] Starter '" + it->first + "' retirado (ya no esta idle).");
        it = _spawnedStarters.erase(it);
    }
    for (const auto& creature : wanted) {
        // Those already walking are left alone, so a refresh does not move or redress them.
        if (_spawnedStarters.contains(creature->id)) continue;
        const StarterWorldPrefabEntry* entry = ResolvePrefabEntry(creature.get());
        // Nothing is recorded for a starter without a usable template, so the next refresh tries
        // it again.
        if (!entry || entry->WorldPrefab.empty() || !engine::Templates::has(entry->WorldPrefab)) continue;
        const glm::vec3 at = GetSpawnPoint();
        auto* root = _populationRoot.lock();
        auto* object = engine::Templates::instantiate(entry->WorldPrefab, root ? root : &gameObject());
        if (!object) continue;
        object->transform().setPosition(at);
        object->transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        object->setName("Starter_" + creature->name + "_" + creature->id);
        // Fallback starters carry no genes: each still gets a look of its own.
        MallWalkerFactory::Dress(*object, !creature->genes.empty()
                                              ? creature->genes
                                              : MallWalkerFactory::ShopperGenes(static_cast<int>(std::hash<std::string>{}(creature->id) % 64)));
        if (auto* agent = object->get<Navigation::MallWandererAgent>())
            agent->ConfigureIdentity(MallCharacterCategory::PlayerStarter, entry->DialogueSet);
        // Recorded last, once the walker is placed and dressed; from here on later refreshes skip
        // this id.
        _spawnedStarters[creature->id] = object->handle();
        if (_verboseLogs)
            engine::Log::info("[MallPopulation] Starter '" + creature->name + "' instanciado en (" + std::to_string(at.x) +
                              ", " + std::to_string(at.y) + ", " + std::to_string(at.z) + ").");
    }
}

}  // namespace Drevikon::Mall::Population
