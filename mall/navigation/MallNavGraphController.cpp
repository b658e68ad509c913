/*
 * Keeps the pathfinder's first grid graph in step with the zone service's revealed area. The start
 * call and each area event lead to TryResize, which gets a layout from MallNavGraphFit, writes it
 * to the grid, scans it and then has ApplyPlotUnwalkableBounds block plots and unrevealed zones.
 * The last applied layout is remembered so that an equal fit causes no new scan. Scene objects are
 * held as handles and locked again at each use, and no subscription can exist until Setup has
 * supplied a zone service.
 */
#include "mall/navigation/MallNavGraphController.h"

#include <cstdio>

#include "engine/log/Log.h"
#include "engine/nav/Pathfinder.h"
#include "engine/scene/Transform.h"
#include "mall/navigation/MallBoulevardNavManager.h"
#include "mall/navigation/MallNavGraphFit.h"
#include "mall/zones/MallZoneService.h"

namespace Drevikon::Mall::Navigation {

namespace {
// One decimal for the log, with a trailing ".0" cut off: 12.0 gives "12", 12.5 stays "12.5".
std::string fixed1(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(v));
    std::string s = buffer;
    if (s.size() > 2 && s.ends_with(".0")) s.resize(s.size() - 2);
    return s;
}
std::string vec(const glm::vec3& v) { return "(" + fixed1(v.x) + ", " + fixed1(v.y) + ", " + fixed1(v.z) + ")"; }
}  // namespace

void MallNavGraphController::Setup(MallZoneService* zoneService, engine::Pathfinder* pathfinder,
                                   engine::GameObject* plotsRoot) {
    // Read before onDisable clears the flag. The old subscription must go while _zoneService still
    // points at the old service; after the handle is replaced, the removal would reach the new
    // one.
    const bool wasSubscribed = _subscribed;
    if (wasSubscribed) onDisable();
    _zoneService = engine::handleTo(zoneService);
    _pathfinder = engine::handleTo(pathfinder);
    _plotsRoot = plotsRoot ? plotsRoot->handle() : engine::Handle<engine::GameObject>{};
    // An onEnable that ran before any service was set returned without subscribing, so it is
    // called again here for a component that is already active.
    if (wasSubscribed || isActiveAndEnabled()) onEnable();
}

void MallNavGraphController::start() {
    // Checked at start: the scene hands the references over right after adding the component.
    if (!_zoneService.lock())
        engine::Log::error(
            "[MallNavGraphController] '_zoneService' no esta asignado: sin el, el grafo conserva su tamano fijo y los "
            "Vozerud no pueden salir del primer rectangulo del grafo.");
    if (!_pathfinder.lock()) engine::Log::error("[MallNavGraphController] '_pathfinder' no esta asignado.");
    // Fits once without waiting for an event, since the subscription reports only later changes.
    TryResize("arranque");
}

void MallNavGraphController::onEnable() {
    auto* zones = _zoneService.lock();
    // Setup calls this method directly as well, so the flag keeps the listener from being added
    // twice.
    if (_subscribed || !zones) return;
    zones->OnRevealedAreaChanged.add(this, &MallNavGraphController::onRevealedAreaChanged);
    _subscribed = true;
}

void MallNavGraphController::onDisable() {
    if (!_subscribed) return;
    // If the service is already gone there is nothing to remove from, and only the flag is reset.
    if (auto* zones = _zoneService.lock()) zones->OnRevealedAreaChanged.remove(this, &MallNavGraphController::onRevealedAreaChanged);
    _subscribed = false;
}


// The bounds sent with the event are ignored; TryResize reads the current ones from the service.
void MallNavGraphController::onRevealedAreaChanged(MallBounds) { TryResize("zona revelada"); }

engine::GridGraph* MallNavGraphController::GetGridGraph() const {
    auto* system = _pathfinder.lock();
    if (!system || system->graphs().empty()) return nullptr;
    return system->graphs().front().get();
}

// Falls back to looking up the boulevard's name under this object's parent when no root was given
// or the given one no longer exists. May return null.
engine::GameObject* MallNavGraphController::plotsRoot() const {
    if (auto* root = _plotsRoot.lock()) return root;
    if (auto* parent = gameObject().parent()) return parent->find(MallBoulevardNavManager::BoulevardName);
    return nullptr;
}

// Every early return leaves the remembered layout untouched, so a later call with the same area
// still gets its fit.
void MallNavGraphController::TryResize(const std::string& reason) {
    auto* zones = _zoneService.lock();
    auto* system = _pathfinder.lock();
    if (!zones || !system) return;
    if (!zones->HasRevealedArea()) {
        if (_verboseLogging)
            engine::Log::warning(
                "[MallNavGraphController] El area revelada es de tamano cero; se conservan las dimensiones actuales del "
                "grafo.");
        return;
    }
    engine::GridGraph* graph = GetGridGraph();
    if (!graph) {
        engine::Log::error(
            "[MallNavGraphController] El sistema de busqueda de caminos no tiene ningun grafo de rejilla; crea uno.");
        return;
    }
    const MallBounds& revealed = zones->RevealedBounds();
    // With cells of 0.5 and a margin of 2, a revealed side of 40 gives (40 + 4) / 0.5 = 88 cells.
    // The cap of 512 cells is reached at a side of 252.
    const auto fit = MallNavGraphFit::ForRevealedArea(revealed, _nodeSize, _margin, _graphY, _maxNodesPerSide);
    if (fit.Matches(_lastWidth, _lastDepth, _lastCenter)) return;
    // Taken before the new layout overwrites them, for the log line below.
    const int oldWidth = graph->width(), oldDepth = graph->depth();
    const float oldCell = graph->nodeSize();
    // A scan already running finishes, then the grid scans again on this layout: the fit is
    // never lost to it.
    graph->setCenter(fit.center);
    graph->setDimensions(fit.width, fit.depth, fit.nodeSize);
    system->scan(*graph);
    ApplyPlotUnwalkableBounds();
    _lastWidth = fit.width;
    _lastDepth = fit.depth;
    _lastCenter = fit.center;
    ++_fitCount;
    if (_verboseLogging) {
        const glm::vec3 size = revealed.size();
        engine::Log::info("[MallNavGraphController] Grafo ajustado (" + reason + "): " + std::to_string(oldWidth) + "x" +
                          std::to_string(oldDepth) + " @ " + fixed1(oldCell) + " -> " + std::to_string(fit.width) + "x" +
                          std::to_string(fit.depth) + " @ " + fixed1(fit.nodeSize) + " = " +
                          fixed1(fit.nodeSize * float(fit.width)) + " x " + fixed1(fit.nodeSize * float(fit.depth)) +
                          " unidades, centro " + vec(fit.center) + ". Area revelada " + fixed1(size.x) + " x " +
                          fixed1(size.z) + " + margen " + fixed1(_margin) + ".");
    }
}

void MallNavGraphController::ApplyPlotUnwalkableBounds() {
    auto* system = _pathfinder.lock();
    engine::GameObject* root = plotsRoot();
    if (!system || !root) return;
    for (const auto& child : root->children()) {
        const glm::vec3 c = child->transform().position();
        // Half extents of 3 give the 6 x 6 footprint of a plot around the child's position. In
        // height the box runs from 1 below the graph's plane to 3 above it.
        system->queueUnwalkable(engine::Bounds::fromCenterExtents({c.x, _graphY + 1.0f, c.z}, {3.0f, 2.0f, 3.0f}));
    }
    // Cells of the rectangle that are not revealed (closed zones, or no zone at all) are fog,
    // not ground; so are the cells around it, where the grid's margin lies.
    if (auto* zones = _zoneService.lock(); zones && zones->ZoneGrid() && zones->HasRevealedArea()) {
        const auto* grid = zones->ZoneGrid();
        const float size = grid->ZoneSize();
        const MallBounds& area = zones->RevealedBounds();
        // Half a zone inwards from each corner, so that the lookup does not fall on the
        // rectangle's edge, where rounding could pick the neighbouring zone.
        const glm::ivec2 lo = grid->WorldToGrid(area.min() + glm::vec3(size * 0.5f, 0.0f, size * 0.5f));
        const glm::ivec2 hi = grid->WorldToGrid(area.max() - glm::vec3(size * 0.5f, 0.0f, size * 0.5f));
        // One extra ring of zones on each side: columns 0 to 2 are visited as -1 to 3.
        for (int x = lo.x - 1; x <= hi.x + 1; ++x)
            for (int y = lo.y - 1; y <= hi.y + 1; ++y) {
                const glm::vec3 c = grid->GridToWorld({x, y});
                if (zones->IsPositionRevealed(c)) continue;
                system->queueUnwalkable(engine::Bounds::fromCenterExtents({c.x, _graphY + 1.0f, c.z},
                                                                          {size * 0.5f, 2.0f, size * 0.5f}));
            }
    }
    // Both loops only queue boxes; this one call after them applies the lot.
    system->applyQueuedUpdates();
    if (_verboseLogging)
        engine::Log::info("[MallNavGraphController] Aplicados limites no transitables en " +
                          std::to_string(root->childCount()) + " parcelas del bulevar.");
}

}  // namespace Drevikon::Mall::Navigation
