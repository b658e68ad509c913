/*
 * Draws a building as a few flat rectangles tinted with the average vertex colours of its model.
 * Show is the entry point: it creates the parts on first use, asks ColoursOf for the roof and wall
 * colours, and paints them. ColoursOf picks the meshes of one level and sorts their vertices into
 * roof and walls by normal and height. The last building and level shown are remembered, so
 * repeated calls do not go through the model again.
 */
#include "mall/drawer/MallBuildingPicture.h"

#include <algorithm>
#include <cmath>

#include "engine/render3d/ModelCache.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "mall/buildings/MallBuildingService.h"

namespace Drevikon::Mall::UI {

using namespace engine::ui;

namespace {

// "<id>_L01" … "<id>_L10", as the model files name a building's levels.
std::string levelNodeName(const std::string& buildingId, int level) {
    // Levels have two digits: 3 gives "_L03", 10 gives "_L10".
    return buildingId + "_L" + (level < 10 ? "0" : "") + std::to_string(level);
}

// Running average of colours. With nothing added it has no mean, which avoids a division by zero;
// alpha is summed but the result is opaque.
struct Sum {
    glm::vec4 colour{0};
    float count = 0;
    void add(const glm::vec4& c) {
        colour += c;
        count += 1;
    }
    std::optional<Color> mean() const {
        if (count <= 0) return std::nullopt;
        const glm::vec4 c = colour / count;
        return Color(c.r, c.g, c.b, 1);
    }
};

// Pulls a colour towards a pale, slightly blue grey: white becomes 0.75, 0.75, 0.8 and black 0.2,
// 0.2, 0.25.
Color faded(Color c) { return Color(c.r * 0.55f + 0.2f, c.g * 0.55f + 0.2f, c.b * 0.55f + 0.25f, 1); }

}  // namespace

std::optional<MallBuildingPicture::Colours> MallBuildingPicture::ColoursOf(const std::string& buildingId, int level) {
    auto model = engine::ModelCache::load("Models/Mall/Buildings/" + buildingId);
    if (!model) return std::nullopt;
    // Level 0 is clamped to 1, so an unbuilt building reads the "_L01" node.
    const std::string top = levelNodeName(buildingId, std::clamp(level, 1, MallBuildingService::MaxLevel));
    Sum roof, walls;
    for (size_t n = 0; n < model->nodes.size(); ++n) {
        const engine::GltfNode& node = model->nodes[n];
        // Only meshes directly below the level's node count; other levels in the same model and
        // deeper children are passed over.
        if (node.mesh < 0 || node.parent < 0 || model->nodes[static_cast<size_t>(node.parent)].name != top) continue;
        const auto& mesh = model->meshes[static_cast<size_t>(node.mesh)].mesh;
        // Colours and normals are read with the position's index below, so a mesh whose lists
        // differ in length is left out.
        if (!mesh || mesh->colors.size() != mesh->positions.size() || mesh->normals.size() != mesh->positions.size())
            continue;
        const engine::Bounds& bounds = mesh->bounds;
        // The line is set per mesh: one reaching from y 0 to 3 has its roof from 1.98 up.
        const float roofLine = bounds.min.y + (bounds.max.y - bounds.min.y) * 0.66f;
        for (size_t v = 0; v < mesh->positions.size(); ++v) {
            const glm::vec3& normal = mesh->normals[v];
            // Upward faces below the line, such as floors, and slopes between the two limits count
            // as neither roof nor wall.
            if (normal.y > 0.5f && mesh->positions[v].y >= roofLine) roof.add(mesh->colors[v]);
            else if (std::abs(normal.y) < 0.3f) walls.add(mesh->colors[v]);
        }
    }
    auto roofColour = roof.mean();
    auto wallColour = walls.mean();
    if (!roofColour && !wallColour) return std::nullopt;
    return Colours{roofColour.value_or(*wallColour), wallColour.value_or(*roofColour)};
}

void MallBuildingPicture::build() {
    // The "Walls" child stands for the whole set, so the parts are created only once.
    if (gameObject().find("Walls")) return;
    // Fractions of the icon: a strip of ground, the walls on it, a wider roof above, a door.
    const auto part = [&](const char* name, glm::vec2 min, glm::vec2 max, Color colour) {
        auto& object = createChild(gameObject(), name);
        object.get<RectTransform>()->setAnchors(min, max).setOffsetMin({0, 0}).setOffsetMax({0, 0});
        // The parts ignore the pointer, so they do not catch clicks meant for the card.
        object.add<Image>(colour).setRaycastTarget(false);
    };
    part("Ground", {0.04f, 0.08f}, {0.96f, 0.16f}, Color::hex("#7BA05B"));
    part("Walls", {0.18f, 0.16f}, {0.82f, 0.6f}, Color::white());
    part("Roof", {0.1f, 0.6f}, {0.9f, 0.84f}, Color::white());
    part("Door", {0.42f, 0.16f}, {0.58f, 0.42f}, Color::hex("#3B2A22"));
}

void MallBuildingPicture::Show(const std::string& buildingId, int level) {
    // The shown level starts at -1, so the first call for level 0 or above gets past this.
    if (buildingId == _shownBuilding && level == _shownLevel) return;
    build();
    _shownBuilding = buildingId;
    _shownLevel = level;
    // If the model yields no colours, a red roof and cream walls stand in.
    const Colours colours = ColoursOf(buildingId, std::max(level, 1)).value_or(Colours{Color::hex("#C0392B"), Color::hex("#ECE6DA")});
    const auto paint = [&](const char* name, Color colour) {
        // Only walls and roof are repainted and faded; ground and door keep the colours they were
        // built with.
        if (engine::GameObject* object = gameObject().find(name))
            if (auto* image = object->get<Image>()) image->setColor(level > 0 ? colour : faded(colour));
    };
    paint("Walls", colours.walls);
    paint("Roof", colours.roof);
}

}  // namespace Drevikon::Mall::UI
