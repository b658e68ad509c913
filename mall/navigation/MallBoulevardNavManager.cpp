/*
 * Builds the shop list from the children of the boulevard root and picks random destinations and
 * points from it, the zone service and the pathfinder. Shops are stored in child order, and the
 * choice among built shops relies on that match between indices. Random points go through the same
 * plot test, and are snapped to the walking grid where a pathfinder is active. One instance
 * registers itself in awake; a second one destroys its object and stays out of the scan and the
 * camera set-up.
 */
#include "mall/navigation/MallBoulevardNavManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/log/Log.h"
#include "engine/nav/Pathfinder.h"
#include "engine/random/Random.h"
#include "engine/render3d/Camera.h"
#include "engine/scene/Transform.h"
#include "mall/bubbles/MallSpeechBubbleController.h"
#include "mall/plots/MallBuildingPlot.h"
#include "mall/zones/MallZoneService.h"

namespace Drevikon::Mall::Navigation {

namespace {

MallBoulevardNavManager* g_instance = nullptr;

// The format must take exactly one int. "Building_%02d" with 7 gives Building_07; text beyond 63
// characters is cut off.
std::string numbered(const char* format, int n) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, n);
    return buffer;
}

// Depth first, starting with the object itself, so the first match in child order wins.
engine::GameObject* findNamed(engine::GameObject& object, std::string_view name) {
    if (object.name() == name) return &object;
    for (const auto& child : object.children())
        if (auto* found = findNamed(*child, name)) return found;
    return nullptr;
}

}  // namespace

MallBoulevardNavManager* MallBoulevardNavManager::Instance() { return g_instance; }

void MallBoulevardNavManager::Setup(engine::GameObject* root, engine::Camera* camera) {
    _boulevardRoot = root ? root->handle() : engine::Handle<engine::GameObject>{};
    _camera3DBase = engine::handleTo(camera);
    // Setup may come before or after awake. Before it, the instance flag is still false and awake
    // passes the stored camera on; after it, this line does.
    if (_isInstance) Speech::MallSpeechBubbleController::SetDefaultCamera(camera);
    AutoCollectShopDestinations();
}

engine::Camera* MallBoulevardNavManager::Camera3DBase() const { return _camera3DBase.lock(); }

void MallBoulevardNavManager::awake() {
    // The early return leaves the instance flag false, which keeps onEnable and start from
    // scanning for a duplicate that is about to go.
    if (g_instance && g_instance != this) {
        gameObject().destroy();
        return;
    }
    g_instance = this;
    _isInstance = true;
    if (auto* camera = _camera3DBase.lock()) Speech::MallSpeechBubbleController::SetDefaultCamera(camera);
    AutoCollectShopDestinations();
}

void MallBoulevardNavManager::onEnable() {
    if (_isInstance) EnsureGraphScanned();
}
// A second attempt for the case that no pathfinder was active in onEnable. If the grid already has
// nodes, the call does nothing.
void MallBoulevardNavManager::start() {
    if (_isInstance) EnsureGraphScanned();
}

void MallBoulevardNavManager::onDestroy() {
    // The comparison matters when a duplicate is destroyed: it must not clear the registered
    // instance.
    if (g_instance == this) g_instance = nullptr;
}

engine::GameObject* MallBoulevardNavManager::boulevardRoot() const {
    if (auto* root = _boulevardRoot.lock()) return root;
    if (auto* parent = gameObject().parent()) return parent->find(BoulevardName);
    return nullptr;
}

MallZoneService* MallBoulevardNavManager::zones() const { return MallZoneService::Instance(); }

void MallBoulevardNavManager::AutoCollectShopDestinations() {
    // Rebuilding the list invalidates pointers handed out earlier by GetRandomShopDestination, so
    // callers should not keep them across a new collection.
    _shopDestinations.clear();
    engine::GameObject* root = boulevardRoot();
    if (!root) {
        engine::Log::error(
            "[MallNav] '_boulevardRoot' no esta asignado en el Inspector y no se encontro 'Mall_Plots_Boulevard' entre los "
            "hijos del padre. Asignalo en World_3D > MallBoulevardNavManager.");
        return;
    }
    int n = 0;
    for (const auto& childPtr : root->children()) {
        engine::GameObject& child = *childPtr;
        // Counts each child, with or without a plot component, so shop number n always belongs to
        // child n - 1. Skipping a child here would shift the pairs that GetRandomShopDestination
        // forms.
        ++n;
        MallShopDestination shop;
        auto* plot = child.get<MallBuildingPlot>();
        shop.BuildingId = plot && !plot->BuildingId().empty() ? plot->BuildingId() : numbered("Building_%02d", n);
        const glm::vec3 origin = child.transform().position();
        if (engine::GameObject* door = findNamed(child, "Pivot_Door_Entrance")) {
            shop.EntrancePosition = door->transform().position();
            const glm::vec3 d = origin - shop.EntrancePosition;
            const float length = glm::length(d);
            // Faces from the door towards the plot's origin, with the height dropped. A door at
            // (0, 0, -3) of a plot at the origin gives (0, 0, 1).
            shop.FacingDirection = length > 0.00001f ? glm::vec3(d.x / length, 0.0f, d.z / length) : glm::vec3(0.0f);
        } else {
            shop.EntrancePosition = child.transform().transformPoint({0.0f, 0.0f, -3.3f});
            const glm::vec3 f = child.transform().forward();
            shop.FacingDirection = {f.x, 0.0f, f.z};
        }
        const glm::vec3& f = shop.FacingDirection;
        // A door directly above, below or at the origin leaves no horizontal direction, so the
        // facing falls back to +z.
        if (f.x * f.x + f.z * f.z < 0.001f) shop.FacingDirection = {0.0f, 0.0f, 1.0f};
        shop.ShopNameKey = numbered("MALL_SHOP_%02d_NAME", n);
        shop.ThemeQuoteKey = numbered("MALL_SHOP_%02d_QUOTE", n);
        _shopDestinations.push_back(std::move(shop));
    }
}

std::vector<WorldInput::MallShopEntrance> MallBoulevardNavManager::ShopDestinations() const {
    std::vector<WorldInput::MallShopEntrance> out;
    for (const auto& s : _shopDestinations) out.push_back({s.BuildingId, s.EntrancePosition, s.FacingDirection});
    return out;
}

// Prefers shops whose plot has a level above 0 and draws from the whole list only when there are
// none. An empty list is collected once more first; null means that this found nothing either.
const MallShopDestination* MallBoulevardNavManager::GetRandomShopDestination() {
    if (_shopDestinations.empty()) AutoCollectShopDestinations();
    if (_shopDestinations.empty()) return nullptr;
    std::vector<const MallShopDestination*> built;
    if (engine::GameObject* root = boulevardRoot()) {
        // The children may have changed since the list was collected; the smaller count keeps both
        // indices in range.
        const size_t count = std::min(root->childCount(), _shopDestinations.size());
        for (size_t i = 0; i < count; ++i)
            if (auto* plot = root->child(i)->get<MallBuildingPlot>(); plot && plot->CurrentLevel() > 0)
                built.push_back(&_shopDestinations[i]);
    }
    if (!built.empty()) return built[static_cast<size_t>(engine::Random::range(0, static_cast<int>(built.size())))];
    return &_shopDestinations[static_cast<size_t>(engine::Random::range(0, static_cast<int>(_shopDestinations.size())))];
}

bool MallBoulevardNavManager::IsInsideAnyPlot(glm::vec3 p) const {
    engine::GameObject* root = boulevardRoot();
    if (!root) return false;
    for (const auto& child : root->children()) {
        const glm::vec3 c = child->transform().position();
        // A square test that ignores height. A plot centred at z = 10 covers z from 6.95 to 13.05,
        // and a point exactly on the edge counts as outside.
        if (std::abs(p.x - c.x) < PlotHalfSize && std::abs(p.z - c.z) < PlotHalfSize) return true;
    }
    return false;
}

bool MallBoulevardNavManager::IsPositionWalkable(glm::vec3 p) const {
    if (IsInsideAnyPlot(p)) return false;
    auto* z = zones();
    return !(z && z->HasRevealedArea()) || z->IsPositionRevealed(p);
}

// The nearest node can lie some way from the candidate, so plots and fog are tested again at the
// node itself. The height is set to 0, and out is written only on success.
bool MallBoulevardNavManager::snap(glm::vec3 candidate, glm::vec3& out) const {
    auto* system = engine::Pathfinder::active();
    if (!system) return false;
    const auto node = system->nearest(candidate);
    if (!node || !node->walkable) return false;
    const glm::vec3 p{node->position.x, 0.0f, node->position.z};
    if (IsInsideAnyPlot(p)) return false;
    if (auto* z = zones(); z && !z->IsPositionRevealed(p)) return false;
    out = p;
    return true;
}

glm::vec3 MallBoulevardNavManager::GetRandomBoulevardPoint() const {
    auto* z = zones();
    // Only a candidate inside a plot costs another try. The first one off the plots ends the loop,
    // snapped if possible and otherwise as drawn.
    for (int i = 0; i < 30; ++i) {
        glm::vec3 candidate;
        if (z && z->HasRevealedArea()) {
            candidate = z->GetRandomRevealedPoint(_revealedAreaInset);
        } else {
            candidate = {engine::Random::range(_xBounds.x, _xBounds.y), 0.0f, engine::Random::range(_zBounds.x, _zBounds.y)};
        }
        if (IsInsideAnyPlot(candidate)) continue;
        glm::vec3 snapped;
        return snap(candidate, snapped) ? snapped : candidate;
    }
    // Reached when all 30 candidates fell inside plots, so that the caller still gets a point.
    const float zSide = engine::Random::value() < 0.5f ? 4.5f : -4.5f;
    return {engine::Random::range(-4.5f, 4.5f), 0.0f, zSide};
}

// Shrinks the range to fit a narrow area and keeps the minimum well below the maximum. Width 10
// with 3 to 8 gives a maximum of 4.5 and a minimum of 1.575; width 0 keeps the maximum of 8 and
// gives a minimum of 2.8.
glm::vec2 MallBoulevardNavManager::NearDistanceRange(float revealedWidth, float minDistance, float maxDistance) {
    if (revealedWidth > 0.0f) maxDistance = std::min(maxDistance, 0.45f * revealedWidth);
    return {std::min(minDistance, 0.35f * maxDistance), maxDistance};
}

glm::vec3 MallBoulevardNavManager::GetRandomBoulevardPointNear(glm::vec3 origin, float minDistance, float maxDistance) const {
    auto* z = zones();
    const bool revealed = z && z->HasRevealedArea();
    const glm::vec2 range = NearDistanceRange(revealed ? z->RevealedBounds().size().x : 0.0f, minDistance, maxDistance);
    const bool hasSystem = engine::Pathfinder::active() != nullptr;
    for (int i = 0; i < 20; ++i) {
        const float angle = glm::radians(engine::Random::range(0.0f, 360.0f));
        const float distance = engine::Random::range(range.x, range.y);
        glm::vec3 candidate = origin + distance * glm::vec3(std::cos(angle), 0.0f, std::sin(angle));
        if (revealed) {
            // Clamping can pull the point closer to the origin than the minimum distance; the
            // range applies to the draw, not to the result.
            candidate = z->ClampToRevealedArea(candidate, _revealedAreaInset);
        } else {
            candidate.x = std::clamp(candidate.x, _xBounds.x, _xBounds.y);
            candidate.z = std::clamp(candidate.z, _zBounds.x, _zBounds.y);
        }
        if (IsInsideAnyPlot(candidate)) continue;
        if (!hasSystem) return candidate;
        glm::vec3 snapped;
        if (snap(candidate, snapped)) return snapped;
    }
    // After 20 failed tries the origin and distances are given up in favour of a point anywhere in
    // the allowed area.
    return GetRandomBoulevardPoint();
}

void MallBoulevardNavManager::EnsureGraphScanned() {
    auto* system = engine::Pathfinder::active();
    if (!system) return;
    engine::GridGraph* grid = nullptr;
    if (system->graphs().empty()) {
        grid = &system->addGridGraph();
        grid->setCenter({0.0f, 0.0f, 0.0f});
        grid->setDimensions(14, 72, 0.5f);
    } else {
        grid = system->graphs().front().get();
    }
    // Existing nodes mean the grid is already scanned, which makes repeated calls harmless and
    // leaves a grid prepared elsewhere as it is.
    if (!grid || grid->nodeCount() > 0) return;
    system->scan();
    engine::Log::info("[MallNav] Grafo escaneado: " + std::to_string(grid->nodeCount()) + " nodos.");
}

}  // namespace Drevikon::Mall::Navigation
