/*
 * Copies the live game's state into a snapshot value, one service after another; a source that is
 * null leaves its part at the defaults. The board takes two passes in gatherBoard, first the
 * elements and then the unlocked cells, both behind the same bounds test. Axes change names on the
 * way: a grid point's X is the row and its Y the column, while a snapshot element's x is the
 * column. Board and storage elements share configOf for their id and SnapshotElementLevel for
 * their level.
 */
#include "account/state/SnapshotGathering.h"

#include <set>

#include "board/field/FieldLogicModel.h"
#include "board/services/inventory/InventoryServiceModel.h"
#include "board/services/user/UserServiceModel.h"
#include "core/config/data/EvolutionData.h"
#include "core/config/elements/ElementConfig.h"
#include "core/services/IElementsStockService.h"
#include "engine/log/Log.h"
#include "mall/buildings/MallBuildingService.h"
#include "mall/config/MallTycoonUnlocksConfig.h"
#include "orders/service/CustomerOrderService.h"
#include "roster/labour/LaborShiftService.h"
#include "roster/services/MorbleInventoryService.h"

namespace Drevikon::Core::Saves {

namespace {

using Blendora::Core::FieldElements::FieldElementPtr;
using Blendora::Core::FieldElements::GridPoint;
using Blendora::Core::FieldElements::IFieldElement;
namespace Equipment = Vozerud::Equipment;

// Null when the element has no parameters or no config. Callers skip such an element, since there
// would be no id to write it under. The pointer is borrowed and not to be kept beyond the element.
const Blendora::Core::Configs::Elements::ElementConfig* configOf(const IFieldElement& element) {
    const auto& parameters = element.ConfigParameters();
    return parameters ? parameters->ElementConfig().get() : nullptr;
}

// A copy whose items are copies too, so the snapshot shares nothing with the live loadout.
Equipment::MorbleEquippedLoadout detachedCopy(const Equipment::MorbleEquippedLoadout& live) {
    Equipment::MorbleEquippedLoadout copy;
    copy.morbleId = live.morbleId;
    for (const auto slot : Equipment::AllEquipmentSlots)
        if (const auto item = live.GetSlot(slot)) copy.SetSlot(slot, item->Clone());
    return copy;
}

// With a width of 7, the point X 2, Y 3 becomes an element with x 3 and y 2, and its cell index is
// 2 * 7 + 3 = 17. Width and height go through the shared fallback, so a field reporting a size
// below 1 is measured by the default board.
void gatherBoard(const Blendora::Game::Field::FieldLogicModel& field, SnapshotBoardData& board) {
    const int32_t width = SnapshotBoardWidth(field.FieldWidth);
    const int32_t height = SnapshotBoardHeight(field.FieldHeight);
    // A point off the board has no flat index of its own (column 7 of row 0 would read back as
    // row 1, column 0), and no snapshot with one could be applied.
    auto onBoard = [&](GridPoint p) { return p.X() >= 0 && p.X() < height && p.Y() >= 0 && p.Y() < width; };
    for (const auto& [point, element] : field.FieldElements) {
        if (!element) continue;
        if (!onBoard(point)) {
            engine::Log::warning("[GameStateSaveManager] Ficha fuera del tablero en " + point.ToString() + " omitida del snapshot.");
            continue;
        }
        const auto* config = configOf(*element);
        if (!config) continue;
        SnapshotCellElementData e;
        e.x = point.Y();
        e.y = point.X();
        e.elementId = config->Id();
        e.level = SnapshotElementLevel(*element);
        e.isLocked = element->InfoParameters() && element->InfoParameters()->IsBlocked();
        // An element without generator parameters keeps the default charge values, so it is
        // written with the same members as a generator.
        if (const auto& generator = element->GeneratorParameters()) {
            e.startChargingTimeUnix = generator->StartChargingTime();
            e.availableToDrop = generator->AvailableToDrop();
            e.droppedElements = generator->DroppedElements();
            e.chargedCount = generator->ChargedCount();
        }
        if (const auto& opening = element->GeneratorOpenParameters()) e.startOpeningTimeUnix = opening->StartOpeningTime();
        board.elements.push_back(std::move(e));
    }

    // The unlocked cells first, in their order, then the cells that hold an element; each once.
    std::set<int32_t> seen;
    // The set only tells whether an index was met before; the vector keeps the order of arrival,
    // which a sorted set would lose.
    auto add = [&](GridPoint point) {
        if (!onBoard(point)) return;
        const int32_t index = SnapshotCellIndex(point.X(), point.Y(), width);
        if (seen.insert(index).second) board.unlockedCellIndices.push_back(index);
    };
    for (const auto& point : field.UnlockedCells) add(point);
    for (const auto& [point, element] : field.FieldElements) {
        // A blocked element may stand on a cell that was never bought; that cell stays locked.
        const bool blocked = element && element->InfoParameters() && element->InfoParameters()->IsBlocked();
        // A blocked element on a cell that was bought is let through, but its index is already in
        // the set from the loop above, so nothing is added twice.
        if (blocked && !field.UnlockedCells.Contains(point)) continue;
        add(point);
    }
}

}  // namespace

// Kinds are compared by address, not by id: the chain has to hold the very config object the
// element points to. A match at index 2 gives level 3.
int32_t SnapshotElementLevel(const IFieldElement& element) {
    const auto& parameters = element.ConfigParameters();
    if (!parameters) return 1;
    const auto& evolution = parameters->EvolutionData();
    const auto* config = parameters->ElementConfig().get();
    if (!evolution || !config) return 1;
    for (size_t i = 0; i < evolution->Chain.size(); ++i)
        if (evolution->Chain[i].get() == config) return static_cast<int32_t>(i) + 1;
    return 1;
}

PlayerGameStateSnapshot CreateSnapshot(const SnapshotSources& sources) {
    PlayerGameStateSnapshot s;
    // Without a clock the stamp is 0, and energy regained while the game is closed is only counted
    // from a stamp above 0.
    auto now = [&]() -> int64_t { return sources.nowUtcTicks ? sources.nowUtcTicks() : 0; };

    s.header.timestampUtcTicks = now();
    s.header.sessionSeed = sources.sessionSeed;
    s.header.isOfflinePlay = false;
    s.header.saveVersion = 1;

    if (sources.user) {
        s.gameSession.energy = sources.user->Energy().Value();
        s.gameSession.energyTimestampUtcTicks = now();
    }

    if (auto* roster = sources.roster) {
        // Read in place: a copy of 50,000 shared pointers would cost more than the whole pass.
        for (const auto& morble : roster->VozerudView())
            if (morble && roster->IsFavorite(morble->id)) s.gameSession.favoriteMorbleIds.push_back(morble->id);
        s.gameSession.speedPotionsCount = roster->SpeedPotionsCount();
        for (const auto& [id, loadout] : roster->AllLoadouts())
            if (loadout) s.morbleLoadouts.loadouts.push_back(detachedCopy(*loadout));
    }

    if (sources.field) gatherBoard(*sources.field, s.board);

    // With the table loaded, each building in it gets an entry, whatever its level. The else below
    // belongs to this outer condition, since the loop is its whole body.
    if (sources.mall && sources.unlocksConfig)
        for (const auto& building : sources.unlocksConfig->Buildings)
            s.mall.buildings.push_back({building.BuildingId, sources.mall->GetBuildingLevel(building.BuildingId)});
    else if (sources.mall)
        // The table is not loaded yet: the levels the mall holds (a snapshot applied) are all it knows.
        for (const auto& [id, level] : sources.mall->BuildingLevels()) s.mall.buildings.push_back({id, level});

    if (sources.labour)
        for (const auto* shift : sources.labour->GetAllActiveShifts())
            if (shift) s.labor.activeShifts.push_back(*shift);

    if (sources.orders) s.orders = sources.orders->GetActiveOrdersSnapshot();

    if (sources.stock)
        if (const auto data = sources.stock->GetData()) s.stock.queuedGeneratorIds = data->Elements();

    if (sources.inventory) {
        // Capacity is the storage's size, not the number of elements: an element without a config
        // is left out below while the capacity stays the same.
        s.storage.capacity = sources.inventory->InventorySize();
        for (const auto& element : sources.inventory->InventoryElements()) {
            if (!element) continue;
            const auto* config = configOf(*element);
            if (!config) continue;
            s.storage.elements.push_back({config->Id(), SnapshotElementLevel(*element)});
        }
    }
    return s;
}

}  // namespace Drevikon::Core::Saves
