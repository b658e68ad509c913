#pragma once
// What gathering and applying a snapshot read and change: the board services the save manager
// resolves from the container, the mall unlock table, and the roster, labour, materials, mall
// and order singletons; plus the game clock and the session seed. A null source makes its step
// a no-op, so a partial scene (tests, the boot scene, a board without a mall) still works.
//
//   SnapshotSources sources;
//   ResolveSnapshotSources(sources);          // board services from the container, singletons
//   sources.unlocksConfig = ...;              // the manager's mall unlock table
//   sources.nowUtcTicks = [&] { return manager.CurrentAuthoritativeUtcTicks(); };
//   sources.sessionSeed = manager.SessionSeed();
//
// Main thread only: these are live game objects.
#include <cstdint>
#include <functional>
#include <string>

namespace Blendora::Game::Services {
class UserServiceModel;
class InventoryServiceModel;
}  // namespace Blendora::Game::Services
namespace Blendora::Game::Field {
class FieldLogicModel;
}
namespace Blendora::Game::Factories::FieldElement {
class IFieldElementFactory;
class IFieldElementVisualFactory;
}  // namespace Blendora::Game::Factories::FieldElement
namespace Blendora::Core::Services {
class IElementsStockService;
class IConfigsService;
class IGameSaveService;
class IGameFieldService;
}  // namespace Blendora::Core::Services
namespace Drevikon::Configs::Progression {
struct MallTycoonUnlocksConfig;
}
namespace Drevikon::Mall {
class MallBuildingService;
}
namespace Drevikon::Orders {
class CustomerOrderService;
}
namespace Drevikon::Vozerud::Services {
class MorbleInventoryService;
}
namespace Drevikon::Vozerud::Labor {
class LaborShiftService;
class PlayerMaterialsInventory;
}  // namespace Drevikon::Vozerud::Labor

namespace Drevikon::Core::Saves {

struct SnapshotSources {
    // Board services (from the container):
    Blendora::Game::Services::UserServiceModel* user = nullptr;
    Blendora::Game::Field::FieldLogicModel* field = nullptr;
    Blendora::Core::Services::IElementsStockService* stock = nullptr;
    Blendora::Core::Services::IConfigsService* configs = nullptr;
    Blendora::Game::Factories::FieldElement::IFieldElementFactory* elementFactory = nullptr;
    Blendora::Game::Factories::FieldElement::IFieldElementVisualFactory* visualFactory = nullptr;
    Blendora::Game::Services::InventoryServiceModel* inventory = nullptr;
    Blendora::Core::Services::IGameSaveService* saveService = nullptr;
    Blendora::Core::Services::IGameFieldService* fieldService = nullptr;
    // The mall unlock table the manager was given; without it no building is gathered.
    const Configs::Progression::MallTycoonUnlocksConfig* unlocksConfig = nullptr;

    // Singletons of the other subsystems:
    Vozerud::Services::MorbleInventoryService* roster = nullptr;
    Vozerud::Labor::LaborShiftService* labour = nullptr;
    Vozerud::Labor::PlayerMaterialsInventory* materials = nullptr;
    Mall::MallBuildingService* mall = nullptr;
    Orders::CustomerOrderService* orders = nullptr;

    // The game clock in 100-ns ticks since 0001-01-01 UTC; without one, the time stamps are 0.
    std::function<int64_t()> nowUtcTicks;
    std::string sessionSeed;
    // The HUD's wallet line, given the TARNEL balance; none without a HUD.
    std::function<void(int64_t tarnelBalance)> refreshWalletDisplay;
};

// Takes every board service the container has (a missing one leaves its field as it was) and
// the singletons' live instances (the materials inventory always exists).
void ResolveSnapshotSources(SnapshotSources& sources);

}  // namespace Drevikon::Core::Saves
