/*
 * Fills the struct in two passes: nine container lookups, each of which overwrites its field only
 * on a hit, then five singleton assignments that overwrite theirs regardless.
 */
#include "account/state/SnapshotSources.h"

#include <exception>

#include "board/factories/IFieldElementFactory.h"
#include "board/view/IFieldElementVisualFactory.h"
#include "board/field/FieldLogicModel.h"
#include "board/services/inventory/InventoryServiceModel.h"
#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "core/services/IConfigsService.h"
#include "core/services/IElementsStockService.h"
#include "core/services/IGameFieldService.h"
#include "core/services/IGameSaveService.h"
#include "engine/log/Log.h"
#include "mall/buildings/MallBuildingService.h"
#include "orders/service/CustomerOrderService.h"
#include "roster/labour/LaborShiftService.h"
#include "roster/materials/PlayerMaterialsInventory.h"
#include "roster/services/MorbleInventoryService.h"

namespace Drevikon::Core::Saves {

namespace {

// T is deduced from the field's own pointer type, so the type declared in SnapshotSources is also
// the key looked up in the container.
template <class T>
void take(T*& field) {
    if (auto* found = Blendora::SimpleDI::DiContainer::TryGet<T>()) field = found;
}

}  // namespace

void ResolveSnapshotSources(SnapshotSources& s) {
    // A throwing lookup skips the ones after it but keeps what is already filled: if configs
    // throws, user, field and stock stay set, and the singletons below are still taken.
    try {
        take(s.user);
        take(s.field);
        take(s.stock);
        take(s.configs);
        take(s.elementFactory);
        take(s.visualFactory);
        take(s.inventory);
        take(s.saveService);
        take(s.fieldService);
    } catch (const std::exception& e) {
        engine::Log::warning(std::string("[GameStateSaveManager] DI dependencies note: ") + e.what());
    }
    // Plain assignments, unlike take: whatever Instance() returns replaces an earlier pointer,
    // even a null.
    s.roster = Vozerud::Services::MorbleInventoryService::Instance();
    s.labour = Vozerud::Labor::LaborShiftService::Instance();
    s.materials = &Vozerud::Labor::PlayerMaterialsInventory::Instance();
    s.mall = Mall::MallBuildingService::Instance();
    s.orders = Orders::CustomerOrderService::Instance();
}

}  // namespace Drevikon::Core::Saves
