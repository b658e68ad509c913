#pragma once
// The living mall in the main scene's 3D world: the ground and its zone tiles, the light, the
// ten building plots (each level's model from the generated building files), the zone and
// building services when the scene has none yet, the fog veils, the walking grid with its
// shops, a few ambient shoppers, the player's idle starters and the player's avatar.
#include <string>

#include <glm/glm.hpp>

namespace engine {
class Camera;
class GameObject;
}

namespace Drevikon::Mall {

class MallWorld {
public:
    static constexpr const char* RootName = "Mall";
    static constexpr const char* PlotsName = "Mall_Plots_Boulevard";
    static constexpr const char* AvatarName = "PlayerAvatar";
    static constexpr int DefaultAmbientShoppers = 4;

    struct Options {
        int ambientShoppers = DefaultAmbientShoppers;
        bool installMixer = true;  // load the creature catalogue when none is installed
    };

    // Builds the mall under the world object; the camera is the one the bubbles face.
    static engine::GameObject& Build(engine::GameObject& world, engine::Camera* camera);
    static engine::GameObject& Build(engine::GameObject& world, engine::Camera* camera, const Options& options);

    // The level templates ("Mall/Buildings/<id>_L01" … "_L10") and the fog's and walkers' own.
    static void RegisterTemplates();
    static std::string LevelTemplate(const std::string& buildingId, int level);
    // Where a building's plot stands: the centre of the zone carrying its id.
    static glm::vec3 PlotPosition(int buildingIndex);
    static const char* BuildingId(int buildingIndex);  // 1-based
    static constexpr int BuildingCount = 10;
};

}  // namespace Drevikon::Mall
