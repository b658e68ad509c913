/*
 * Turns a place in the starter table into genes, the genes into a figure, the figure into an image
 * and the image into a texture kept under its resource path. A registered template asks for its
 * picture only when it is built, so drawing waits until then. The map of drawn pictures and the 3D
 * renderer's texture library are filled together and emptied together, because the card's material
 * finds its texture through the library.
 */
#include "creature_screens/views/StarterAvatars.h"

#include <map>
#include <optional>
#include <stdexcept>

#include "creature_screens/host/CreatureScreensHost.h"
#include "creature_screens/views/MorbleFigureChoice.h"
#include "engine/log/Log.h"
#include "engine/mesh/Material.h"
#include "engine/mesh/Mesh.h"
#include "engine/render/IRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture.h"
#include "engine/render3d/MeshFilter.h"
#include "engine/render3d/MeshRenderer.h"
#include "engine/render3d/Renderer3D.h"
#include "engine/render3d/TextureLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "mixer/factory/MorbleAvatarRenderer.h"
#include "mixer/factory/MorbleCharacter3D.h"
#include "mixer/factory/MorbleFactory.h"
#include "mixer/genes/MorbleDescriptor.h"
#include "roster/graphql/StarterRoster.h"
#include "roster/model/OrdinalIgnoreCase.h"

namespace Drevikon::Vozerud::UI {

using Halvane::MorbleMixer3D::MorbleBodyType;
using Halvane::MorbleMixer3D::MorbleCharacter3D;
using Halvane::MorbleMixer3D::MorbleDescriptor;

namespace {

// The picture spans the avatar renderer's view: 2 units across, centred 0.75 above the feet.
constexpr float PictureSpan = 2.0f;
constexpr float PictureCentreY = 0.75f;

std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>>& pictures() {
    static std::map<std::string, std::shared_ptr<engine::Texture>, std::less<>> drawn;
    return drawn;
}

// The two tables are joined by text, not by position: the first definition whose id contains this
// place's key, in any letter case, is taken. Without a match the result is null, and GenesFor
// falls back to Beast.
const Services::StarterDefinition* starterAt(size_t index) {
    const auto& table = MorbleFigureChoice::StarterResourceNames();
    if (index >= table.size()) return nullptr;
    for (const auto& starter : Services::StarterDefinitions())
        if (Model::OrdinalIgnoreCase::contains(starter.id, table[index].key)) return &starter;
    return nullptr;
}

// The roster's part type of a mixer part type (the two enumerations differ in order).
Model::MorblePartType rosterPartType(Halvane::MorbleMixer3D::MorblePartType type) {
    using Mixer = Halvane::MorbleMixer3D::MorblePartType;
    switch (type) {
        case Mixer::Eye: return Model::MorblePartType::Eyes;
        case Mixer::Ear: return Model::MorblePartType::Ears;
        case Mixer::Mouth: return Model::MorblePartType::Mouth;
        case Mixer::Horn: return Model::MorblePartType::Horn;
        case Mixer::Back: return Model::MorblePartType::Back;
        case Mixer::Tail: return Model::MorblePartType::Tail;
    }
    return Model::MorblePartType::Eyes;
}

std::optional<size_t> indexOfPath(std::string_view path) {
    const auto& table = MorbleFigureChoice::StarterResourceNames();
    for (size_t i = 0; i < table.size(); ++i)
        if (path == std::string(MorbleFigureChoice::AvatarFolder) + std::string(table[i].resourceName)) return i;
    return std::nullopt;
}

// A card standing on its lower edge, facing +z like a figure, seen from both sides.
std::shared_ptr<engine::Mesh> pictureCard() {
    static const std::shared_ptr<engine::Mesh> mesh = [] {
        auto m = std::make_shared<engine::Mesh>("StarterAvatarCard");
        // With a span of 2 and a centre at 0.75, half is 1, so the card runs from x -1 to 1 and
        // from y -0.25 to 1.75.
        const float half = PictureSpan / 2, top = PictureCentreY + half, bottom = PictureCentreY - half;
        const glm::vec3 corners[4] = {{-half, top, 0}, {half, top, 0}, {half, bottom, 0}, {-half, bottom, 0}};
        const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < 4; ++i) {
                m->positions.push_back(corners[i]);
                m->normals.push_back({0, 0, side == 0 ? 1.0f : -1.0f});
                m->colors.push_back(glm::vec4(1.0f));
                m->uv[0].push_back(uvs[i]);
            }
        // Corners 0 to 3 wind counter-clockwise seen from +z; 4 to 7 repeat the positions with the
        // opposite normal and winding, so back-face culling leaves one side visible from either
        // direction. The uvs are shared, so the picture is mirrored from behind.
        m->subMeshes.push_back({{0, 3, 2, 0, 2, 1, 4, 5, 6, 4, 6, 7}});
        m->recalculateBounds();
        return m;
    }();
    return mesh;
}

}  // namespace

// Decodes a fixed text of 128 hex digits, overwrites the body, the colour and each part's class
// and variant, and encodes the result again. Fields not set here keep what the base text gives
// them.
std::string StarterAvatars::GenesFor(size_t index) {
    static const std::string base = "0x" + std::string(16, '0') + "8" + std::string(111, '0');
    MorbleDescriptor d = MorbleDescriptor::FromGenes(base);
    // Place 7 gives body 7 and part variant 1; place 8 wraps round to body 0 but takes part
    // variant 2, where place 0 has variant 0.
    d.body = static_cast<MorbleBodyType>(index % 8);
    const Services::StarterDefinition* starter = starterAt(index);
    const auto cls = static_cast<uint32_t>(starter ? starter->morbleClass : Model::MorbleClassType::Beast);
    // The result stays within 0 to 47: a class value of 2 at place 7 gives 2 * 5 + 7 = 17.
    d.colorVariant = static_cast<int32_t>((cls * 5 + index) % 48);
    for (auto& part : d.parts) {
        // By name: the mixer numbers the classes in an order of its own.
        Model::MorbleClassType partClass = starter ? starter->morbleClass : Model::MorbleClassType::Beast;
        // A part the starter does not list keeps the starter's main class; if a type is listed
        // twice, the later entry wins.
        if (starter)
            for (const auto& own : starter->parts)
                if (own.type == rosterPartType(part.type)) partClass = own.classType;
        part.className = Model::ToString(partClass);
        part.variant = static_cast<int32_t>(index % 3);
    }
    return d.ToGenes();
}

// Builds a temporary figure, renders it into a square target, reads the pixels back and destroys
// the figure. Missing prerequisites, a null target or a render that returns false give an empty
// image without a log entry here; only a caught exception is logged.
engine::Image StarterAvatars::Draw(const std::string& genes, int size) {
    engine::IRenderer* renderer = CreatureScreensHost::Renderer();
    engine::Renderer3D* world = CreatureScreensHost::World();
    if (!renderer || !world || !world->drawsWithGl() || !Halvane::MorbleMixer3D::MorbleFactory::Default()) return {};
    Halvane::MorbleMixer3D::MorbleInstantiationParams params;
    params.combineMeshes = false;
    auto character = MorbleCharacter3D::FromGenes(genes, &params);
    if (!character || !character->Root()) return {};
    // Never seen by a frame's camera: the avatar renderer draws inactive renderers too.
    character->Root()->setActive(false);
    engine::Image picture;
    // Remembered because the drawing switches the renderer to its own target. It is set back after
    // the try block, so a caught exception does not leave later drawing aimed at the small
    // picture.
    const auto previous = renderer->renderTarget();
    try {
        auto target = renderer->createRenderTarget(size, size);
        if (target) {
            Halvane::MorbleMixer3D::MorbleAvatarRenderer avatar(character.get());
            Halvane::MorbleMixer3D::MorbleAvatarRenderParams view;
            view.width = size;
            view.height = size;
            // A frame of the target's own size, so its pixels can be read back whole.
            renderer->setRenderTarget(target);
            renderer->beginFrame(size, size, engine::Rgba8{0, 0, 0, 0});
            const bool drawn = avatar.Render(*world, *renderer, target, view);
            renderer->endFrame();
            // Read after the frame has ended but before the previous target is restored, while the
            // avatar's target is still the current one.
            if (drawn) picture = renderer->readPixels();
            avatar.Dispose();
        }
    } catch (const std::exception& e) {
        engine::Log::warning(std::string("[StarterAvatars] The avatar could not be drawn: ") + e.what());
        picture = {};
    }
    renderer->setRenderTarget(previous);
    engine::GameObject* root = character->Root();
    character->Dispose();
    if (root && !root->destroyed()) root->destroyImmediate();
    return picture;
}

std::shared_ptr<engine::Texture> StarterAvatars::DrawnPicture(std::string_view path) {
    const auto it = pictures().find(path);
    return it != pictures().end() ? it->second : nullptr;
}

// Both null returns come before anything is stored, so a failed drawing leaves no empty entry
// behind. A success is drawn once and then served from the map until Reset.
std::shared_ptr<engine::Texture> StarterAvatars::Picture(std::string_view path) {
    if (auto drawn = DrawnPicture(path)) return drawn;
    const auto index = indexOfPath(path);
    if (!index) return nullptr;
    engine::Image image = Draw(GenesFor(*index), PictureSize);
    if (image.empty()) return nullptr;
    auto texture = engine::Texture::create(std::move(image), std::string(path));
    engine::TextureLibrary::add(std::string(path), texture);
    pictures().emplace(std::string(path), texture);
    return texture;
}

void StarterAvatars::Reset() {
    // The map's keys tell which library entries to remove, so the map is cleared last.
    for (const auto& [path, texture] : pictures()) engine::TextureLibrary::remove(path);
    pictures().clear();
}

void StarterAvatars::Register() {
    for (const auto& entry : MorbleFigureChoice::StarterResourceNames()) {
        const std::string path = std::string(MorbleFigureChoice::AvatarFolder) + std::string(entry.resourceName);
        // The path is captured by value because the template outlives this loop's string.
        engine::Templates::registerTemplate(path, [path](engine::GameObject& root) {
            if (!Picture(path)) return;  // nothing to show yet: an empty avatar
            auto& card = engine::GameObject::create("Picture", &root);
            card.add<engine::MeshFilter>(pictureCard());
            auto material = std::make_shared<engine::Material>("StarterAvatar", "Unlit/Transparent");
            // The material names its texture by path, so the Picture call above must come first:
            // it makes sure the texture was added to the library under this path.
            material->setTexture("_BaseMap", path);
            material->setColor("_BaseColor", glm::vec4(1.0f));
            card.add<engine::MeshRenderer>(std::vector<std::shared_ptr<engine::Material>>{material});
        });
    }
}

}  // namespace Drevikon::Vozerud::UI
