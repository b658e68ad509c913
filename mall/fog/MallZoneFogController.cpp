/*
 * Covers the zones the player's level has not reached with fog veils and dissolves a veil once its
 * zone opens. RegisterTemplates() has to run before veils of its templates can be made. start(),
 * or an area change that comes earlier, runs initializeVeils(), which sets states without a
 * dissolve; later changes compare zones with the level again and dissolve, restore or create
 * veils. _activeVeils maps zone ids to veil handles for all of these steps, and veilDissolved()
 * takes an entry out when its veil is done.
 */
#include "mall/fog/MallZoneFogController.h"

#include <memory>

#include <glm/gtc/quaternion.hpp>

#include "engine/log/Log.h"
#include "engine/render3d/ShaderLibrary.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "mall/fog/MallZoneFogVeil.h"
#include "mall/shapes/MallShapes.h"
#include "mall/zones/MallZoneService.h"

namespace Drevikon::Mall {

namespace {

// Clouds read as fog, not as blocks: lit softly, see-through, and fading out towards their
// outlines so overlapping puffs blend into one another.
const char* kFogFragment = R"(
uniform vec4 _BaseColor = vec4(1.0);
uniform float _EdgeSoftness = 1.6;
void main() {
    vec3 n = surfaceNormal();
    float facing = clamp(dot(n, viewDirection()), 0.0, 1.0);
    vec3 lit = _BaseColor.rgb * mix(vec3(0.82), lambert(n), 0.35);
    fragColor = vec4(lit, _BaseColor.a * pow(facing, _EdgeSoftness));
}
)";

// The colour's alpha is the strongest the fog gets, where the surface faces the viewer. The shader
// lowers it towards the outline: at 0.55 with facing 0.5 it leaves 0.55 * 0.5^1.6, about 0.18.
std::shared_ptr<engine::Material> fogMaterial(const char* name, glm::vec4 colour) {
    auto material = std::make_shared<engine::Material>(name, MallZoneFogController::FogShader);
    material->setColor("_BaseColor", colour);
    return material;
}

void cloud(engine::GameObject& parent, const std::shared_ptr<engine::Material>& material, glm::vec3 position,
           glm::vec3 size) {
    MallShapes::Puff(parent, "Cloud", position, size, material);
}

}  // namespace

void MallZoneFogController::RegisterTemplates() {
    // Without depth writes a puff does not hide the ones behind it, so overlapping clouds blend
    // whatever order they are drawn in.
    engine::ShaderLibrary::registerShader(FogShader, {.fragment = kFogFragment,
                                                      .renderQueue = engine::ShaderLibrary::TransparentQueue,
                                                      .blend = engine::BlendMode::Alpha,
                                                      .depthWrite = false});
    engine::Templates::registerTemplate(VeilTemplate, [](engine::GameObject& root) {
        // Static, so the veils share these two materials, made when the first veil is built.
        // Changing a colour on one veil's material would change it on the others too.
        static const auto light = fogMaterial("FogLight", {0.97f, 0.96f, 1.0f, 0.55f});
        static const auto shade = fogMaterial("FogShade", {0.84f, 0.82f, 0.94f, 0.5f});
        auto& clouds = engine::GameObject::create(MallZoneFogVeil::CloudsName, &root);
        clouds.transform().setLocalPosition({0, 0, 0});
        // A low bank over the whole zone with rounder puffs on top, none of them square.
        cloud(clouds, shade, {0, 1.2f, 0}, {21, 3.2f, 21});
        cloud(clouds, light, {-5, 2.6f, -4.5f}, {10, 4.2f, 9});
        cloud(clouds, light, {5, 2.4f, 4}, {10.5f, 3.8f, 9.5f});
        cloud(clouds, light, {4.5f, 3.0f, -5}, {8, 3.6f, 8.5f});
        cloud(clouds, light, {-4.5f, 2.8f, 5}, {8.5f, 3.4f, 8});
        cloud(clouds, shade, {0, 3.4f, 0}, {7, 3.0f, 7});
        auto& collider = root.add<engine::BoxCollider>();
        // The box reaches from the ground to 3 above it and is 15 wide, narrower than the 21 wide
        // bank, so the outer fog lies outside the collider.
        collider.center = {0, 1.5f, 0};
        collider.size = {15, 3, 15};
        root.add<MallZoneFogVeil>();
    });
    engine::Templates::registerTemplate(PuffTemplate, [](engine::GameObject& root) {
        static const auto light = fogMaterial("FogPuff", {0.98f, 0.97f, 1.0f, 0.7f});
        cloud(root, light, {0, 0, 0}, {5, 3, 5});
        cloud(root, light, {3, 0.5f, 2}, {3, 2, 3});
        cloud(root, light, {-3, 0.3f, -2}, {3, 2, 3});
        root.add<MallFogPuff>();
    });
}

void MallZoneFogController::Setup(MallZoneService* zoneService, std::string veilTemplate, std::string poofTemplate) {
    _zoneService = engine::handleTo(zoneService);
    _fogVeilPrefab = std::move(veilTemplate);
    _unlockPoofVfxPrefab = std::move(poofTemplate);
}

// The service given by Setup() or found by awake() comes first; the global instance stands in when
// there is none or it has been destroyed.
MallZoneService* MallZoneFogController::service() const {
    if (auto* s = _zoneService.lock()) return s;
    return MallZoneService::Instance();
}

void MallZoneFogController::awake() {
    if (!_zoneService.lock()) {
        // Looks for a service on the parents when none was set, so a controller placed under one
        // uses that before the global instance.
        if (auto* own = gameObject().getInParent<MallZoneService>()) _zoneService = own->handleAs<MallZoneService>();
    }
    if (!_veilsContainer.lock()) _veilsContainer = gameObject().handle();
}

void MallZoneFogController::onEnable() {
    // The flag keeps a repeated enable from adding the handler twice. With no service it stays
    // false, and the next enable tries again.
    if (_subscribed) return;
    if (auto* s = service()) {
        s->OnRevealedAreaChanged.add(this, &MallZoneFogController::HandleRevealedAreaChanged);
        _subscribed = true;
    }
}

void MallZoneFogController::onDisable() {
    if (!_subscribed) return;
    if (auto* s = service()) s->OnRevealedAreaChanged.remove(this, &MallZoneFogController::HandleRevealedAreaChanged);
    _subscribed = false;
}

void MallZoneFogController::start() {
    // An area change between enable and start may already have initialised the veils.
    if (!_isInitialized) initializeVeils();
}

MallZoneFogVeil* MallZoneFogController::GetVeil(const std::string& zoneId) const {
    auto it = _activeVeils.find(zoneId);
    return it == _activeVeils.end() ? nullptr : it->second.lock();
}

// Returns null when the template is unnamed, unregistered or fails to instantiate; the zone then
// simply has no veil, and callers have to allow for that.
MallZoneFogVeil* MallZoneFogController::createVeil(const std::string& zoneId, const glm::vec3& position) {
    if (_fogVeilPrefab.empty() || !engine::Templates::has(_fogVeilPrefab)) return nullptr;
    auto* container = _veilsContainer.lock();
    auto* object = engine::Templates::instantiate(_fogVeilPrefab, container ? container : &gameObject());
    if (!object) return nullptr;
    object->setName("FogVeil_" + zoneId);
    object->transform().setPosition(position);
    // The quaternion is given as w, x, y, z, so this is no rotation at all.
    object->transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    auto& veil = object->getOrAdd<MallZoneFogVeil>();
    veil.Initialize(zoneId, _unlockPoofVfxPrefab);
    // Replaces an entry whose veil has been destroyed, for which GetVeil() also returns null.
    _activeVeils[zoneId] = veil.handleAs<MallZoneFogVeil>();
    return &veil;
}

void MallZoneFogController::initializeVeils() {
    auto* s = service();
    if (!s || !s->ZoneGrid()) {
        engine::Log::warning(
            "[MallZoneFogController] No se puede inicializar: MallZoneService o ZoneGrid no disponibles.");
        // _isInitialized stays false, so the next area change tries again.
        return;
    }
    // Veils already in the container are adopted under their zone id, so that no second one is
    // made on top. With two for the same zone, the first found is kept.
    if (auto* container = _veilsContainer.lock())
        for (auto* veil : container->getAllInChildren<MallZoneFogVeil>(true))
            if (!veil->ZoneId().empty() && !_activeVeils.contains(veil->ZoneId()))
                _activeVeils[veil->ZoneId()] = veil->handleAs<MallZoneFogVeil>();
    const int level = s->CurrentPlayerLevel();
    for (const auto& zone : s->ZoneGrid()->Zones()) {
        MallZoneFogVeil* veil = GetVeil(zone.ZoneId);
        // Reaching the level is enough: a zone with unlock level 5 is open at 5 and fogged at 4.
        const bool revealed = level >= zone.UnlockPlayerLevel;
        // An open zone needs no veil: none is made for it.
        if (!veil && !revealed) veil = createVeil(zone.ZoneId, s->ZoneGrid()->GridToWorld(zone.GridCoord));
        if (!veil) continue;
        veil->SetInstantState(revealed);
        if (_verboseLogging)
            engine::Log::info("[MallZoneFogController] Zona " + zone.ZoneId + " (Coord: (" + std::to_string(zone.GridCoord.x) +
                              ", " + std::to_string(zone.GridCoord.y) + "), ReqLv: " +
                              std::to_string(zone.UnlockPlayerLevel) + ") -> Revelada: " + (revealed ? "True" : "False"));
    }
    _isInitialized = true;
}

// Runs when a dissolve reports back. With the entry gone, a later drop in level makes a fresh
// veil; an entry whose veil has already been destroyed is erased as well.
void MallZoneFogController::veilDissolved(const std::string& zoneId) {
    auto it = _activeVeils.find(zoneId);
    if (it == _activeVeils.end()) return;
    if (auto* veil = it->second.lock()) {
        // A veil fogged again while it dissolved stays.
        if (veil->gameObject().activeSelf()) return;
        veil->gameObject().destroy();
    }
    _activeVeils.erase(it);
}

// Works from the player's level, not from the bounds, so a change is handled correctly whether it
// opens zones or closes them again.
void MallZoneFogController::HandleRevealedAreaChanged(MallBounds /*bounds*/) {
    if (!_isInitialized) {
        initializeVeils();
        // initializeVeils() has just set the zones to the current level, so nothing is left to
        // compare.
        return;
    }
    auto* s = service();
    if (!s || !s->ZoneGrid()) return;
    const int level = s->CurrentPlayerLevel();
    for (const auto& zone : s->ZoneGrid()->Zones()) {
        MallZoneFogVeil* veil = GetVeil(zone.ZoneId);
        if (level < zone.UnlockPlayerLevel) {
            if (!veil) veil = createVeil(zone.ZoneId, s->ZoneGrid()->GridToWorld(zone.GridCoord));
            // A veil that is already standing is left alone; one that is hidden or halfway through
            // dissolving is put back at once.
            if (veil && (!veil->gameObject().activeSelf() || veil->IsDissolving())) veil->SetInstantState(false);
            continue;
        }
        // Skipping a veil that is already dissolving keeps a second change from starting its
        // dissolve again.
        if (!veil || !veil->gameObject().activeSelf() || veil->IsDissolving()) continue;
        if (_verboseLogging)
            engine::Log::info("[MallZoneFogController] Disolviendo niebla de Zona " + zone.ZoneId + " para Nivel " +
                              std::to_string(level) + "!");
        // The callback runs after this loop, so it holds its own copy of the id instead of a
        // reference into the grid, and a handle instead of this, in case the controller is
        // destroyed first.
        const std::string id = zone.ZoneId;
        auto self = handleAs<MallZoneFogController>();
        veil->Dissolve([self, id] {
            if (auto* controller = self.lock()) controller->veilDissolved(id);
        });
    }
}

}  // namespace Drevikon::Mall
