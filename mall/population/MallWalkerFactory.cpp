/*
 * Builds walking characters in two steps: a registered template supplies the components that move
 * them, and Dress then hangs a visible body on the result. The body is either a Morble made from
 * genes or a plain box, both under the same child name so that a later Dress can find and replace
 * it. A Morble is handed to a MallMorbleBody component on the walker, which picks its clip from
 * the path follower's speed and disposes of it when the walker goes.
 */
#include "mall/population/MallWalkerFactory.h"

#include "engine/log/Log.h"
#include "engine/mesh/Material.h"
#include "engine/mesh/Primitives.h"
#include "engine/nav/AvoidanceAgent.h"
#include "engine/nav/PathFollower.h"
#include "engine/render3d/MeshFilter.h"
#include "engine/render3d/MeshRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "mall/bubbles/MallSpeechBubbleController.h"
#include "mall/navigation/MallWandererAgent.h"
#include "mall/population/MallPlayerAvatarController.h"
#include "mall/shapes/MallShapes.h"
#include "mixer/animation/MorblePlayable.h"
#include "mixer/factory/MorbleCharacter3D.h"
#include "mixer/factory/MorbleFactory.h"
#include "mixer/genes/MorbleDescriptor.h"

namespace Drevikon::Mall::Population {

namespace {

constexpr const char* BodyName = "Body";

std::shared_ptr<engine::Material> flat(const char* name, glm::vec4 colour) { return MallShapes::FlatMaterial(name, colour); }

void boxChild(engine::GameObject& parent, const char* name, glm::vec3 position, glm::vec3 size,
              const std::shared_ptr<engine::Material>& material) {
    MallShapes::Block(parent, name, position, size, material);
}

// Has to run after the wanderer component is added; without it the bubble is created but connected
// to nothing.
void addBubble(engine::GameObject& root) {
    auto& bubbleObject = engine::GameObject::create("SpeechBubble", &root);
    auto& bubble = bubbleObject.add<Speech::MallSpeechBubbleController>();
    if (auto* agent = root.get<Navigation::MallWandererAgent>()) agent->SetupSpeechBubble(&bubble);
}

}  // namespace

void MallWalkerFactory::RegisterTemplates() {
    engine::Templates::registerTemplate(WandererTemplate, [](engine::GameObject& root) {
        root.add<engine::PathFollower>();
        root.add<engine::AvoidanceAgent>();
        root.add<Navigation::MallWandererAgent>();
        addBubble(root);
    });
    engine::Templates::registerTemplate(AvatarTemplate, [](engine::GameObject& root) {
        root.add<engine::PathFollower>();
        root.add<engine::AvoidanceAgent>();
        // Static, so avatars built from this template share one material.
        static const auto ring = flat("AvatarMarker", {1.0f, 0.85f, 0.25f, 1});
        auto& marker = engine::GameObject::create("GroundMarker", &root);
        // Two crossed bars form a plus sign. Each spans 0.01 to 0.05 in height, which keeps its
        // top above the mall's paving (0.02) and boulevard strips (0.045).
        boxChild(marker, "MarkerA", {0, 0.03f, 0}, {1.3f, 0.04f, 0.25f}, ring);
        boxChild(marker, "MarkerB", {0, 0.03f, 0}, {0.25f, 0.04f, 1.3f}, ring);
        // Added after the follower and the avoidance agent, so its getOrAdd calls can find those
        // instead of creating them.
        auto& avatar = root.add<MallPlayerAvatarController>();
        avatar.SetGroundMarker(&marker);
    });
}

// Steps through 8 bodies and 48 colours. As 11 shares no factor with 48, the looks repeat only
// after 48 indices: index 0 gives body 0, colour 5; index 1 gives body 1, colour 16; index 7 gives
// body 7, colour 34. The index must not be negative, or the remainders would be too.
std::string MallWalkerFactory::ShopperGenes(int index) {
    using namespace Halvane::MorbleMixer3D;
    static const std::string base = "0x" + std::string(16, '0') + "8" + std::string(111, '0');
    MorbleDescriptor d = MorbleDescriptor::FromGenes(base);
    d.body = static_cast<MorbleBodyType>(index % 8);
    d.colorVariant = (index * 11 + 5) % 48;
    return d.ToGenes();
}

bool MallWalkerFactory::Dress(engine::GameObject& walker, const std::string& genes) {
    if (auto* old = walker.find(BodyName)) old->destroy();
    using Halvane::MorbleMixer3D::MorbleCharacter3D;
    using Halvane::MorbleMixer3D::MorbleFactory;
    if (MorbleFactory::Default() && !genes.empty()) {
        if (auto character = MorbleCharacter3D::FromGenes(genes)) {
            if (auto* body = character->Root()) {
                body->setName(BodyName);
                body->setParent(&walker, false);
                body->transform().setLocalPosition({0, 0, 0});
                body->transform().setLocalScale(glm::vec3(BodyScale));
                // Ownership passes to the walker here; body stays usable just because the
                // component now keeps the character alive.
                walker.add<MallMorbleBody>(std::move(character));
                return true;
            }
        }
    }
    static const auto skin = flat("WalkerStandIn", {0.55f, 0.75f, 0.95f, 1});
    auto& body = engine::GameObject::create(BodyName, &walker);
    // Centred at half its 0.9 height, so the box stands on the walker's origin instead of sinking
    // into it.
    boxChild(body, "Torso", {0, 0.45f, 0}, {0.7f, 0.9f, 0.6f}, skin);
    return false;
}

MallMorbleBody::MallMorbleBody(std::unique_ptr<Halvane::MorbleMixer3D::MorbleCharacter3D> character)
    : _character(std::move(character)) {}

// Defined here because the header only forward-declares the character, and unique_ptr needs the
// full type to delete it.
MallMorbleBody::~MallMorbleBody() = default;

void MallMorbleBody::update() {
    if (!_character || !_character->Root()) return;
    auto* follower = gameObject().get<engine::PathFollower>();
    const bool walking = follower && glm::length(follower->velocity()) > WalkingSpeed;
    const char* clip = walking ? "Walk" : "Idle";
    // Play is called on a change of clip only; calling it each frame could keep restarting the
    // animation. _clip starts empty, so the first update gets past this check.
    if (_clip == clip) return;
    _clip = clip;
    if (auto playable = _character->Playable()) playable->Play(clip, {}, true);
}

void MallMorbleBody::onDestroy() {
    if (_character) _character->Dispose();
}

}  // namespace Drevikon::Mall::Population
