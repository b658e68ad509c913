/*
 * Assembles the whole mall under one root object: ground, light, building plots, fog, navigation,
 * shoppers and the player's avatar. Build runs in a fixed order because later parts need earlier
 * ones: templates before anything is instantiated from them, the mixer before bodies are dressed,
 * zones and plots before the fog and navigation that receive them. Two parallel tables, Buildings
 * and Cells, decide which building stands where; the public methods count buildings from 1, the
 * tables from 0. Mixer, zone service and building service are created only when none exists yet.
 */
#include "mall/world/MallWorld.h"

#include <array>
#include <memory>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/gltf/GltfModel.h"
#include "engine/log/Log.h"
#include "engine/mesh/Material.h"
#include "engine/mesh/Primitives.h"
#include "engine/nav/Pathfinder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render3d/Light.h"
#include "engine/render3d/MeshFilter.h"
#include "engine/render3d/MeshRenderer.h"
#include "engine/render3d/ModelCache.h"
#include "engine/render3d/ModelInstantiator.h"
#include "engine/render3d/ShaderLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "mall/bubbles/MallDialogueSetSO.h"
#include "mall/buildings/MallBuildingService.h"
#include "mall/fog/MallZoneFogController.h"
#include "mall/navigation/MallBoulevardNavManager.h"
#include "mall/navigation/MallNavGraphController.h"
#include "mall/navigation/MallWandererAgent.h"
#include "mall/plots/MallBuildingPlot.h"
#include "mall/plots/MallBuildingView.h"
#include "mall/population/MallPlayerAvatarController.h"
#include "mall/population/MallPopulationController.h"
#include "mall/population/MallWalkerFactory.h"
#include "mall/shapes/MallShapes.h"
#include "mall/zones/MallZoneService.h"
#include "mixer/character/MorbleMixerInitializer.h"
#include "mixer/factory/MorbleFactory.h"
#include "roster/graphql/StarterRoster.h"

namespace Drevikon::Mall {

namespace {

// A building's number is its position here plus one, and Cells must keep the same order. The ids
// also form the model file, node and template names, so renaming one means renaming its model as
// well.
constexpr std::array<const char*, MallWorld::BuildingCount> Buildings{
    "Building_01_Restaurant",         "Building_02_Construction_Workshop",
    "Building_03_Alchemical_Laboratory", "Building_04_Tool_Blacksmith",
    "Building_05_Combat_Armory",      "Building_06_Armor_Workshop",
    "Building_07_Furniture_Workshop", "Building_08_Jewelry_House",
    "Building_09_Tailor_Shop",        "Building_10_Hunting_And_Fishing_Outpost",
};
// The zone cell of each building (the shipped zone grid's layout).
constexpr std::array<glm::ivec2, MallWorld::BuildingCount> Cells{
    glm::ivec2{0, 0}, {-1, 0}, {0, 1}, {1, 1}, {-1, 1}, {0, -1}, {1, -1}, {-1, -1}, {1, 0}, {2, 0},
};
// Distance between zone centres. The paved squares are 19.2 wide, which leaves a 0.8 strip of
// grass between neighbours.
constexpr float ZoneSize = 20.0f;

std::shared_ptr<engine::Material> flat(const std::string& name, glm::vec4 colour) {
    return MallShapes::FlatMaterial(name, colour);
}

void slab(engine::GameObject& parent, const std::string& name, glm::vec3 position, glm::vec3 size,
          const std::shared_ptr<engine::Material>& material) {
    MallShapes::Block(parent, name, position, size, material);
}

// A building's level as the model files name it: "<id>_L01" … "<id>_L10".
std::string levelNodeName(const std::string& buildingId, int level) {
    return buildingId + "_L" + (level < 10 ? "0" : "") + std::to_string(level);
}

void registerLevel(const std::string& buildingId, int level) {
    const std::string path = MallWorld::LevelTemplate(buildingId, level);
    // Id and level are captured by value because the builder runs later, when the caller's
    // arguments are gone.
    engine::Templates::registerTemplate(path, [buildingId, level](engine::GameObject& root) {
        const std::string file = "Models/Mall/Buildings/" + buildingId;
        // The model is asked for when a level is instantiated, not when it is registered, so
        // registering every level loads nothing. One file holds all levels of a building, and the
        // node name picks one. If the file or node is missing, the root stays without a model or a
        // view.
        auto model = engine::ModelCache::load(file);
        if (!model) return;
        engine::ModelInstance instance = engine::instantiateNode(*model, levelNodeName(buildingId, level), &root);
        if (!instance.root) return;
        // The node's own offset belongs to the file's layout; the plot places the level.
        instance.root->transform().setLocalPosition({0, 0, 0});
        auto& view = root.add<MallBuildingView>();
        // The pivots are looked up by name beneath the level's node, so these names are part of
        // what a model file has to provide.
        view.Initialize(buildingId, level, instance.root->find("Pivot_Door_Entrance"), instance.root->find("Pivot_Roof_UI"),
                        instance.root->find("Pivot_VFX"), instance.root);
    });
}

// The ground lies under everything that stands on it, and the grass under the paving: drawn
// after what covers them, the depth test turns the covered ground away before it is shaded.
constexpr int PavingQueue = engine::ShaderLibrary::OpaqueQueue + 400;
constexpr int GrassQueue = PavingQueue + 50;

std::shared_ptr<engine::Material> groundMaterial(const std::string& name, glm::vec4 colour, int queue) {
    // flat returns a new material each time, so setting the queue here affects no other object.
    auto material = flat(name, colour);
    material->setRenderQueue(queue);
    return material;
}

// The grass reaches from -60 to 80 in x and from -50 to 50 in z, with its top at y = 0. The zones
// cover -30 to 50 and -30 to 30, which is why it is centred on x = 10.
void buildGround(engine::GameObject& mall) {
    auto& ground = engine::GameObject::create("Ground", &mall);
    // Grass under the whole grid, a paved square per zone and the boulevard between them.
    auto& grass = MallShapes::Block(ground, "Grass", {10, -0.1f, 0}, {140, 0.2f, 100},
                                    groundMaterial("MallGrass", {0.36f, 0.6f, 0.34f, 1}, GrassQueue));
    // Taps land on the ground and on the plots (the tap input casts its rays at these).
    grass.add<engine::BoxCollider>();
    // Made once outside the loop, so the zones share two materials instead of having twenty.
    const auto paving = groundMaterial("MallPaving", {0.86f, 0.8f, 0.68f, 1}, PavingQueue);
    const auto boulevard = groundMaterial("MallBoulevard", {0.74f, 0.68f, 0.6f, 1}, PavingQueue);
    for (int i = 0; i < MallWorld::BuildingCount; ++i) {
        const glm::vec3 c{Cells[static_cast<size_t>(i)].x * ZoneSize, 0, Cells[static_cast<size_t>(i)].y * ZoneSize};
        // The tops sit at different heights so that they do not flicker against each other: grass
        // at 0, paving at 0.02, boulevard at 0.045. The boulevard strip runs from 3.75 to 7.25 in
        // front of the zone's centre.
        slab(ground, std::string("Zone_") + Buildings[static_cast<size_t>(i)], {c.x, 0.0f, c.z}, {19.2f, 0.04f, 19.2f}, paving);
        slab(ground, std::string("Walk_") + Buildings[static_cast<size_t>(i)], {c.x, 0.03f, c.z + 5.5f}, {16, 0.03f, 3.5f},
             boulevard);
    }
}

}  // namespace

// Numbers outside 1 to BuildingCount give an empty string, never null.
const char* MallWorld::BuildingId(int buildingIndex) {
    if (buildingIndex < 1 || buildingIndex > BuildingCount) return "";
    return Buildings[static_cast<size_t>(buildingIndex - 1)];
}

// Building 4 has cell (1, 1) and so stands at (20, 0, 18.5). An invalid number gives the origin,
// which is no plot's position: building 1 stands at z = -1.5.
glm::vec3 MallWorld::PlotPosition(int buildingIndex) {
    if (buildingIndex < 1 || buildingIndex > BuildingCount) return glm::vec3(0.0f);
    const glm::ivec2 cell = Cells[static_cast<size_t>(buildingIndex - 1)];
    // A little behind the zone's middle, so the boulevard in front of it has room.
    return {cell.x * ZoneSize, 0.0f, cell.y * ZoneSize - 1.5f};
}

// Used both to register a level and to fill a plot's list, so the two paths cannot drift apart.
// Level 3 of the first building is "Mall/Buildings/Building_01_Restaurant_L03".
std::string MallWorld::LevelTemplate(const std::string& buildingId, int level) {
    return "Mall/Buildings/" + levelNodeName(buildingId, level);
}

void MallWorld::RegisterTemplates() {
    for (const char* id : Buildings)
        for (int level = 1; level <= MallBuildingService::MaxLevel; ++level) registerLevel(id, level);
    MallZoneFogController::RegisterTemplates();
    Population::MallWalkerFactory::RegisterTemplates();
}

engine::GameObject& MallWorld::Build(engine::GameObject& world, engine::Camera* camera) {
    return Build(world, camera, Options{});
}

engine::GameObject& MallWorld::Build(engine::GameObject& world, engine::Camera* camera, const Options& options) {
    RegisterTemplates();
    if (options.installMixer && !Halvane::MorbleMixer3D::MorbleFactory::Default()) {
        if (auto factory = Halvane::MorbleMixer3D::MorbleFactory::Load()) {
            Halvane::MorbleMixer3D::MorbleMixerInitializer::Settings settings;
            settings.catalog = std::move(factory);
            // The mixer hangs under the world rather than the mall, and is not kept when the scene
            // changes.
            settings.persistAcrossScenes = false;
            auto& mixer = engine::GameObject::create("MorbleMixer", &world);
            mixer.add<Halvane::MorbleMixer3D::MorbleMixerInitializer>(std::move(settings));
        }
    }

    auto& mall = engine::GameObject::create(RootName, &world);
    buildGround(mall);
    auto& sun = engine::GameObject::create("Lights", &mall);
    sun.transform().setLocalEulerDegrees({-52, 28, 0});
    sun.add<engine::Light>();

    // Services the rest stands on; a scene that has them already keeps its own.
    MallZoneService* zones = MallZoneService::Instance();
    // The pointer is kept because the fog and the navigation graph below are set up with this same
    // service.
    if (!zones) zones = &engine::GameObject::create("MallZoneService", &mall).add<MallZoneService>();

    auto& plots = engine::GameObject::create(PlotsName, &mall);
    std::vector<MallBuildingPlot*> plotList;
    for (int i = 1; i <= BuildingCount; ++i) {
        auto& object = engine::GameObject::create(BuildingId(i), &plots);
        object.transform().setLocalPosition(PlotPosition(i));
        // The door faces the boulevard in front, towards the camera.
        object.transform().setLocalRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
        auto& lot = object.add<engine::BoxCollider>();
        lot.center = {0, 2, 0};
        // The box reaches from the ground to a height of 4 and covers the lot, so an empty plot
        // can be tapped as well.
        lot.size = {MallBuildingPlot::PLOT_WIDTH, 4, MallBuildingPlot::PLOT_DEPTH};
        auto& plot = object.add<MallBuildingPlot>();
        // Plots start at level 0, without a building; the levels already reached are applied
        // further down.
        plot.SetupPlot(BuildingId(i), i, 0);
        std::vector<std::string> levels;
        // Level 1 comes first in the list, so a level's position is its number minus one.
        for (int level = 1; level <= MallBuildingService::MaxLevel; ++level) levels.push_back(LevelTemplate(BuildingId(i), level));
        plot.SetLevelPrefabs(std::move(levels));
        plotList.push_back(&plot);
    }
    MallBuildingService* buildings = MallBuildingService::Instance();
    if (!buildings) buildings = &engine::GameObject::create("MallBuildingService", &mall).add<MallBuildingService>();
    // Follows the loop so that the service receives plots that already have their ids and level
    // templates.
    buildings->SetPlots(plotList);
    // Levels the service already holds show at once; later ones arrive through the service.
    for (auto* plot : plotList) {
        const int level = buildings->GetBuildingLevel(plot->BuildingId());
        // Level 0 is skipped and leaves the lot empty.
        if (level > 0) plot->UpgradeVisual(plot->GetPrefabForLevel(level), level);
    }

    auto& fog = engine::GameObject::create("MallFog", &mall);
    fog.add<MallZoneFogController>().Setup(zones, MallZoneFogController::VeilTemplate, MallZoneFogController::PuffTemplate);

    auto& navigation = engine::GameObject::create("MallNavigation", &mall);
    auto& pathfinder = navigation.add<engine::Pathfinder>();
    // The grid is added before the controller is set up with this pathfinder, and the plots
    // already stand by then.
    pathfinder.addGridGraph();
    navigation.add<Navigation::MallNavGraphController>().Setup(zones, &pathfinder, &plots);
    navigation.add<Navigation::MallBoulevardNavManager>().Setup(&plots, camera);

    auto& walkers = engine::GameObject::create("MallWalkers", &mall);
    std::vector<Navigation::MallWandererAgent*> ambient;
    // A count of zero or less gives no shoppers.
    for (int i = 0; i < options.ambientShoppers; ++i) {
        auto* shopper = engine::Templates::instantiate(Population::MallWalkerFactory::WandererTemplate, &walkers);
        if (!shopper) continue;
        shopper->setName("Shopper_" + std::to_string(i + 1));
        // Rows of four, 4 apart in x and 2 apart in z. Shopper i = 5 is second in the second row:
        // x = -6 + 4 = -2, z = 4 + 2 = 6. The division i / 4 is on integers and gives the row.
        shopper->transform().setLocalPosition({-6.0f + 4.0f * float(i % 4), 0.0f, 4.0f + 2.0f * float(i / 4)});
        Population::MallWalkerFactory::Dress(*shopper, Population::MallWalkerFactory::ShopperGenes(i));
        if (auto* agent = shopper->get<Navigation::MallWandererAgent>()) ambient.push_back(agent);
    }
    // No root is set, so the controller falls back to its own object and starters appear under
    // MallWalkers beside the shoppers.
    auto& population = walkers.add<Population::MallPopulationController>();
    // The list and the phrases have to be in place before the controller's start(), which hands
    // them out once.
    population.SetAmbientNpcs(ambient);
    population.SetDefaultAmbientDialogue(Speech::MallDialogueSetSO::DefaultAmbient());
    // Each starter's name becomes the text to match, while the template is the same wanderer for
    // all; they differ by the genes they are dressed with.
    std::vector<Population::StarterWorldPrefabEntry> entries;
    for (const auto& starter : Drevikon::Vozerud::Services::StarterDefinitions())
        entries.push_back({std::string(starter.name), Population::MallWalkerFactory::WandererTemplate,
                           Speech::MallDialogueSetSO::DefaultStarters()});
    population.SetStarterPrefabs(std::move(entries));

    if (auto* avatar = engine::Templates::instantiate(Population::MallWalkerFactory::AvatarTemplate, &mall)) {
        avatar->setName(AvatarName);
        // On the boulevard strip of the first zone, which covers z from 3.75 to 7.25.
        avatar->transform().setLocalPosition({0.0f, 0.0f, 6.0f});
        // Index 7 is also the look of the eighth shopper, if there are that many.
        Population::MallWalkerFactory::Dress(*avatar, Population::MallWalkerFactory::ShopperGenes(7));
    }
    return mall;
}

}  // namespace Drevikon::Mall
