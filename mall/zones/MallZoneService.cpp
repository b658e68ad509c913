/*
 * Keeps the mall's revealed zones and box in step with the player level. Waking claims the single
 * live slot and adopts a grid, which leads to a first refresh; after that each update compares the
 * level with the last one seen and refreshes on a difference. A refresh stores the new zones and
 * box before it raises the event. Position queries then work on the stored box, except the reveal
 * test, which asks the grid itself.
 */
#include "mall/zones/MallZoneService.h"

#include <algorithm>

#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"

namespace Drevikon::Mall {

using Blendora::Game::Services::UserServiceModel;
using Blendora::SimpleDI::DiContainer;

namespace {

// Returned by reference so that awake and onDestroy can write the slot as well as read it.
MallZoneService*& liveInstance() {
    static MallZoneService* instance = nullptr;
    return instance;
}

float distanceSquared(glm::vec3 a, glm::vec3 b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d);
}

// Compares id and cell only, in order; lists of different length are unequal. A changed unlock
// level or name does not count as a change of the revealed zones.
bool sameZones(const std::vector<MallZoneDefinition>& a, const std::vector<MallZoneDefinition>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.ZoneId == y.ZoneId && x.GridCoord == y.GridCoord;
    });
}

// [low, high] of one axis after the inset; the centre when the inset leaves nothing.
std::pair<float, float> axisRange(float centre, float extent, float inset) {
    const float low = centre - extent + inset;
    const float high = centre + extent - inset;
    // For centre 0 and extent 10, an inset of 2 gives -8 to 8, while 12 gives 2 and -2 and so
    // collapses to 0. Callers hand the pair to std::clamp, which is undefined when low is above
    // high.
    return low <= high ? std::pair{low, high} : std::pair{centre, centre};
}

}  // namespace

// A service already marked destroyed reads as null even while it still holds the slot, so a new
// one can take over before the old one's onDestroy runs.
MallZoneService* MallZoneService::Instance() {
    auto* instance = liveInstance();
    return instance && !instance->destroyed() ? instance : nullptr;
}

void MallZoneService::awake() {
    // A second service removes its own object and leaves before touching the slot or any grid.
    if (Instance() && Instance() != this) {
        gameObject().destroy();
        return;
    }
    liveInstance() = this;
    // An override set before waking is dropped here; set it afterwards for it to count.
    _debugPlayerLevelOverride = 0;
    if (!_zoneGrid && engine::Resources::exists(MallZoneGridConfig::ResourcePath)) {
        if (const auto text = engine::Resources::loadText(MallZoneGridConfig::ResourcePath)) {
            std::string error;
            if (auto grid = ReadMallZoneGridConfig(*text, &error))
                adoptGrid(std::make_shared<const MallZoneGridConfig>(std::move(*grid)));
            else
                engine::Log::error("[MallZoneService] Rejilla invalida: " + error);
        }
        return;
    }
    // Reached with a grid given beforehand, or with none when no shipped one exists; adoptGrid
    // logs the latter. The pointer is passed by value, so the reset inside adoptGrid does not
    // release the grid being adopted.
    adoptGrid(_zoneGrid);
}

void MallZoneService::SetZoneGrid(std::shared_ptr<const MallZoneGridConfig> grid) { adoptGrid(std::move(grid)); }

void MallZoneService::adoptGrid(std::shared_ptr<const MallZoneGridConfig> grid) {
    // Cleared first, so a null or refused grid leaves the service without one rather than with the
    // previous one.
    _zoneGrid.reset();
    if (!grid) {
        engine::Log::error(
            "[MallZoneService] '_zoneGrid' no esta asignado en el Inspector. Sin rejilla no hay area jugable: la camara, el "
            "paseo de Vozerud y la niebla no tendran limites que respetar.");
        return;
    }
    const auto problems = grid->Validate();
    for (const auto& problem : problems) engine::Log::error("[MallZoneService] Rejilla invalida: " + problem);
    // Every cell lookup divides by the zone size: such a grid is not used at all.
    if (!(grid->ZoneSize() > 0.01f)) return;
    _zoneGrid = std::move(grid);
    RefreshRevealedArea();
}

// The level may differ from the one read in awake; when nothing changed, this raises no event.
void MallZoneService::start() { RefreshRevealedArea(); }

void MallZoneService::update() {
    if (!_zoneGrid) return;
    // Polling also picks up a changed debug override, since it goes through the same level lookup.
    if (CurrentPlayerLevel() != _lastKnownLevel) RefreshRevealedArea();
}

void MallZoneService::onDestroy() {
    if (liveInstance() == this) liveInstance() = nullptr;
}

// A positive override wins over the user's level. With no user model registered the level is 1,
// and lower values are raised to 1.
int MallZoneService::CurrentPlayerLevel() const {
    if (_debugPlayerLevelOverride > 0) return _debugPlayerLevelOverride;
    auto* user = DiContainer::TryGet<UserServiceModel>();
    if (!user) return 1;
    return std::max(1, user->Level().Value());
}

// Height is ignored; with no revealed zone the box has zero size and this is false.
bool MallZoneService::HasRevealedArea() const {
    const glm::vec3 size = _revealedBounds.size();
    return size.x > 0.01f && size.z > 0.01f;
}

void MallZoneService::RefreshRevealedArea() {
    if (!_zoneGrid) return;
    const int level = CurrentPlayerLevel();
    const MallBounds previous = _revealedBounds;
    _lastKnownLevel = level;
    std::vector<MallZoneDefinition> revealed;
    // Zones are copied, because the grid's pointers would dangle once another grid replaces it.
    for (const auto* zone : _zoneGrid->GetRevealedZones(level)) revealed.push_back(*zone);
    const bool zonesChanged = !sameZones(revealed, _revealedZones);
    _revealedZones = std::move(revealed);
    _revealedBounds = _zoneGrid->GetRevealedBounds(level);
    // Squared distances up to 1e-10 mean shifts of about 0.00001 units, so rounding noise does not
    // count as a change.
    const bool boxSame = distanceSquared(_revealedBounds.center, previous.center) <= 1e-10f &&
                         distanceSquared(_revealedBounds.size(), previous.size()) <= 1e-10f;
    // With (0, 0), (1, 0) and (0, 1) open, opening (1, 1) leaves the box as it was, yet the zone
    // list differs and listeners are told.
    if (boxSame && !zonesChanged) return;
    OnRevealedAreaChanged.raise(_revealedBounds);
}

// Tests the point's own cell at the current level, so a closed cell inside the revealed box gives
// false.
bool MallZoneService::IsPositionRevealed(glm::vec3 worldPos) const {
    return _zoneGrid && _zoneGrid->IsWorldPositionRevealed(worldPos, CurrentPlayerLevel());
}

// Height passes through unchanged, and without a revealed area so does the whole point. For a box
// from -10 to 10 and an inset of 1, x = 25 becomes 9.
glm::vec3 MallZoneService::ClampToRevealedArea(glm::vec3 p, float inset) const {
    if (!HasRevealedArea()) return p;
    const auto [xLow, xHigh] = axisRange(_revealedBounds.center.x, _revealedBounds.extents.x, inset);
    const auto [zLow, zHigh] = axisRange(_revealedBounds.center.z, _revealedBounds.extents.z, inset);
    return {std::clamp(p.x, xLow, xHigh), p.y, std::clamp(p.z, zLow, zHigh)};
}

// Drawn from the inset box at height 0; with nothing revealed it falls back to the grid's origin,
// or to zero without a grid.
glm::vec3 MallZoneService::GetRandomRevealedPoint(float inset) const {
    if (!HasRevealedArea()) return _zoneGrid ? _zoneGrid->GridOrigin() : glm::vec3(0.0f);
    const auto [xLow, xHigh] = axisRange(_revealedBounds.center.x, _revealedBounds.extents.x, inset);
    const auto [zLow, zHigh] = axisRange(_revealedBounds.center.z, _revealedBounds.extents.z, inset);
    return {engine::Random::range(xLow, xHigh), 0.0f, engine::Random::range(zLow, zHigh)};
}

}  // namespace Drevikon::Mall
