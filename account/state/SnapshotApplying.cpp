/*
 * Puts a saved game into the live one: ApplySnapshot first has the shared inventory, board and
 * storage checked by ValidateSnapshot, then replaces the live state part by part through the
 * services in SnapshotSources. A refused snapshot changes nothing, because the checks only read
 * and no write starts before they have passed. A part whose service is missing is skipped, and
 * SnapshotParts can hold back the energy, the board with its stock, and the storage. Order
 * matters: cells are unlocked before elements are placed, and customer orders come last, once the
 * board stands.
 */
#include "account/state/SnapshotApplying.h"

#include <algorithm>
#include <limits>
#include <set>
#include <vector>

#include "board/factories/IFieldElementFactory.h"
#include "board/view/IFieldElementVisualFactory.h"
#include "board/field/FieldLogicModel.h"
#include "board/field/FieldPresenterRules.h"
#include "board/generators/FieldGeneratorElementExtensions.h"
#include "board/saves/ElementsStockData.h"
#include "board/services/inventory/InventoryServiceModel.h"
#include "board/services/user/UserServiceModel.h"
#include "core/config/elements/ElementConfig.h"
#include "core/services/IConfigsService.h"
#include "core/services/IElementsStockService.h"
#include "core/services/IFieldElementPresenter.h"
#include "core/services/IGameFieldService.h"
#include "core/services/IGameSaveService.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/Tasks.h"
#include "mall/buildings/MallBuildingService.h"
#include "mall/config/MallTycoonUnlocksConfig.h"
#include "orders/service/CustomerOrderService.h"
#include "roster/labour/LaborShiftService.h"
#include "roster/materials/LaborResourceRegistry.h"
#include "roster/materials/PlayerMaterialsInventory.h"
#include "roster/model/JsonInt32.h"
#include "roster/services/MorbleConsumables.h"
#include "roster/services/MorbleInventoryService.h"

namespace Drevikon::Core::Saves {

namespace {

using Blendora::Core::Configs::Elements::ElementConfigPtr;
using Blendora::Core::FieldElements::FieldElementPtr;
using Blendora::Core::FieldElements::GridPoint;
using Blendora::Core::Saves::GameSaveType;
using Blendora::Game::Field::FieldLogicModel;
using Blendora::Game::Field::FieldPresenterRules;
using Blendora::Game::Helpers::FieldGeneratorElementExtensions;
using Json = nlohmann::ordered_json;

constexpr int64_t TicksPerSecond = 10'000'000;
constexpr const char* RestaurantId = "Building_01_Restaurant";

// Wallet amounts arrive as 64-bit values while the user model is given 32-bit ones. A value out of
// range stops at the nearest limit instead of wrapping: 3,000,000,000 becomes 2,147,483,647.
int32_t clamp32(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool isConsumableId(std::string_view key) {
    for (auto id : Vozerud::Services::ExpPotionCatalogIds)
        if (id == key) return true;
    for (auto id : Vozerud::Services::EnergyDrinkCatalogIds)
        if (id == key) return true;
    return false;
}

// The save is started as a task and not awaited, so applying goes on at once and its result does
// not report whether the record was written. Without a save service the request is dropped.
void requestSave(const SnapshotSources& s, GameSaveType type) {
    if (s.saveService) engine::Tasks::run(s.saveService->Save(type));
}

// Returns the reason for a refusal, or nullopt when the inventory is acceptable. A missing
// inventory and a JSON null both count as "none given" and pass.
std::optional<std::string> validateSharedInventory(const Json* shared) {
    if (!shared || shared->is_null()) return std::nullopt;
    if (!shared->is_object()) return "the shared inventory is not an object";
    // The two importers read material names and the consumables' catalogue ids; both must take it.
    for (const auto& member : shared->items()) {
        Vozerud::Configs::LaborResourceType type;
        const bool read = isConsumableId(member.key()) || Vozerud::Configs::LaborResourceRegistry::TryGetType(member.key(), type);
        // Keys that neither importer knows, and null values, are passed over, so extra entries in
        // the shared inventory do not cause the whole snapshot to be refused.
        if (!read || member.value().is_null()) continue;
        if (!Vozerud::Model::JsonToInt32(member.value()))
            return "the shared inventory's \"" + member.key() + "\" is not a 32-bit integer";
    }
    return std::nullopt;
}

// Checks the saved cells against the size of the live field, not a size stored in the snapshot. On
// a 7 wide, 9 high board there are 63 cells, so indices 0 to 62 pass and 63 is refused. The sizes
// are widened to 64 bits before they are multiplied.
std::optional<std::string> validateBoard(const FieldLogicModel& field, const SnapshotBoardData& board) {
    const int64_t width = SnapshotBoardWidth(field.FieldWidth);
    const int64_t height = SnapshotBoardHeight(field.FieldHeight);
    const int64_t cells = width * height;
    for (const int32_t index : board.unlockedCellIndices)
        if (index < 0 || index >= cells)
            return "the unlocked cell index " + std::to_string(index) + " lies outside the " + std::to_string(height) + "x" +
                   std::to_string(width) + " board";
    std::set<std::pair<int32_t, int32_t>> taken;
    for (size_t i = 0; i < board.elements.size(); ++i) {
        const auto& e = board.elements[i];
        const std::string which = "board element " + std::to_string(i) + " (" + e.elementId + ")";
        if (e.x < 0 || e.x >= width || e.y < 0 || e.y >= height)
            return which + " lies outside the board at row " + std::to_string(e.y) + ", column " + std::to_string(e.x);
        // The set holds (row, column) pairs, and insert reports false for a pair already present.
        // Without this check the later of two elements on one cell would silently replace the
        // earlier one in the field's map.
        if (!taken.insert({e.y, e.x}).second) return which + " shares its cell with another element";
        if (e.availableToDrop < 0 || e.droppedElements < 0 || e.chargedCount < 0)
            return which + " has a negative generator count";
        if (e.startChargingTimeUnix < 0 || e.startOpeningTimeUnix < 0) return which + " has a negative generator time";
    }
    return std::nullopt;
}

// The limit is the largest of the saved capacity, the live size and the configured cells, free and
// paid together. With a capacity of 5, a live size of 5 and a configuration of 5 free and 10 paid
// cells, 12 elements pass and 16 are refused. The caller must make sure that the inventory exists.
std::optional<std::string> validateStorage(const SnapshotSources& s, const SnapshotStorageData& storage) {
    if (storage.capacity < 0) return "the storage capacity " + std::to_string(storage.capacity) + " is negative";
    // A storage may hold more than its size (a shrunk record), never more than it could ever have.
    int64_t most = std::max<int64_t>(storage.capacity, s.inventory->InventorySize());
    if (const auto config = s.configs ? s.configs->InventoryConfig() : nullptr)
        most = std::max<int64_t>(most, int64_t{config->InitialCapacity} + static_cast<int64_t>(config->PaidCells.size()));
    if (static_cast<int64_t>(storage.elements.size()) > most)
        return "the storage holds " + std::to_string(storage.elements.size()) + " elements, more than its " + std::to_string(most) +
               " slots could ever be";
    return std::nullopt;
}

// The kind by id, else by asset name or display name.
ElementConfigPtr findConfig(Blendora::Core::Services::IConfigsService& configs, const std::string& id) {
    // An exact id wins over any name. Among the names the first match in the configuration's order
    // is taken, so two kinds that share a display name resolve to the earlier one.
    if (auto config = configs.GetConfig(id)) return config;
    for (const auto& config : configs.GetConfigs())
        if (config && (config->AssetName == id || config->CommonSettings.Name == id)) return config;
    return nullptr;
}

// Gold is written even when it is zero, whereas a virtualTarnel of zero or less leaves the live
// balance. Energy is left alone when the caller excludes it or the saved value is negative;
// without a game configuration it is restored as saved, with no offline regain.
void applyWalletAndEnergy(const SnapshotSources& s, const PlayerGameStateSnapshot& snapshot, int64_t gold, int64_t virtualTarnel,
                          bool withEnergy) {
    auto& user = *s.user;
    user.SoftCurrency().SetValue(clamp32(gold));
    if (virtualTarnel > 0) user.HardCurrency().SetValue(clamp32(virtualTarnel));
    int32_t energy = snapshot.gameSession.energy;
    if (withEnergy && energy >= 0) {
        const auto game = s.configs ? s.configs->GameConfig() : nullptr;
        if (game) {
            // With no clock the time is 0, which RestoreOfflineEnergy treats as no time passed, so
            // the saved energy comes back unchanged.
            const int64_t now = s.nowUtcTicks ? s.nowUtcTicks() : 0;
            const auto restored = RestoreOfflineEnergy(energy, snapshot.gameSession.energyTimestampUtcTicks, now,
                                                       game->EnergyCap, game->EnergyRestoreTime);
            if (restored.regained > 0)
                engine::Log::info("[GameStateSaveManager] Energía pasiva offline restaurada: +" + std::to_string(restored.regained) +
                                  " puntos (Total: " + std::to_string(restored.energy) + "/" + std::to_string(game->EnergyCap) +
                                  ") tras " + std::to_string(restored.elapsedSeconds) + "s transcurridos.");
            energy = restored.energy;
        }
        user.Energy().SetValue(energy);
    }
    requestSave(s, GameSaveType::User);
}

void applyMall(const SnapshotSources& s, const SnapshotMallData& mall) {
    // No building at all is a snapshot gathered without the mall (its table not loaded yet),
    // not a mall of unbuilt plots.
    if (mall.buildings.empty()) return;
    std::set<std::string, std::less<>> seen;
    for (const auto& item : mall.buildings) {
        if (item.buildingId.empty()) continue;
        seen.insert(item.buildingId);
        s.mall->SetBuildingLevel(item.buildingId, item.level);
    }
    // Without the table of buildings there is no way to tell which ones the snapshot left out, so
    // those keep their live level.
    if (!s.unlocksConfig) return;
    // A building the snapshot leaves out was never built; the restaurant keeps its level.
    for (const auto& building : s.unlocksConfig->Buildings)
        if (!seen.contains(building.BuildingId) && building.BuildingId != RestaurantId) s.mall->SetBuildingLevel(building.BuildingId, 0);
}

void applyRoster(const SnapshotSources& s, const PlayerGameStateSnapshot& snapshot, const Json* shared) {
    auto& roster = *s.roster;
    const auto& favorites = snapshot.gameSession.favoriteMorbleIds;
    // An empty list leaves the live favourites.
    roster.ApplySnapshotData(favorites.empty() ? nullptr : &favorites, -1, -1);
    if (shared && !shared->is_null()) roster.ImportFromSharedInventory(shared);

    std::vector<Vozerud::Equipment::MorbleEquippedLoadoutPtr> loadouts;
    loadouts.reserve(snapshot.morbleLoadouts.loadouts.size());
    for (const auto& saved : snapshot.morbleLoadouts.loadouts) {
        auto loadout = std::make_shared<Vozerud::Equipment::MorbleEquippedLoadout>();
        loadout->morbleId = saved.morbleId;
        // Each item is cloned, so later changes to the live equipment cannot reach back into the
        // snapshot. Empty slots are simply not set on the new loadout.
        for (const auto slot : Vozerud::Equipment::AllEquipmentSlots)
            if (const auto item = saved.GetSlot(slot)) loadout->SetSlot(slot, item->Clone());
        loadouts.push_back(std::move(loadout));
    }
    roster.ApplySnapshotLoadouts(&loadouts);
}

// Takes down the element views of all live cells before the model's map is emptied. Cells whose
// handle no longer locks are skipped.
void clearBoardViews(FieldLogicModel& field) {
    for (const auto& [point, handle] : field.CellComponents) {
        auto* cell = handle.lock();
        if (!cell) continue;
        if (auto view = cell->FieldElementPresenter()) view->Remove();
        cell->DetachObject();
        if (auto* container = cell->ObjectContainer()) {
            const auto& children = container->gameObject().children();
            // Runs from the last child to the first, so a child that drops out of the list while
            // being destroyed does not shift those still to be visited.
            for (size_t i = children.size(); i-- > 0;)
                if (!children[i]->destroyed()) children[i]->destroy();
        }
    }
    field.FieldElements.clear();
}

// One saved element onto the board at point; false when it was skipped.
bool placeElement(const SnapshotSources& s, const SnapshotCellElementData& saved, GridPoint point) {
    auto& field = *s.field;
    const auto config = findConfig(*s.configs, saved.elementId);
    if (!config) {
        engine::Log::warning("[GameStateSaveManager] Config no encontrada para elementId: " + saved.elementId);
        return false;
    }
    FieldElementPtr element = s.elementFactory->CreateFieldElement(config, point, saved.isLocked);
    if (!element) return false;
    if (const auto& generator = element->GeneratorParameters()) {
        // A charging generator gets its start time and all three counts back. One that is not
        // charging gets its counts only if something is left to drop; otherwise it keeps the state
        // the factory gave it.
        if (saved.startChargingTimeUnix > 0) {
            generator->SetStartChargingTime(saved.startChargingTimeUnix);
            generator->SetAvailableToDrop(saved.availableToDrop);
            generator->SetDroppedElements(saved.droppedElements);
            generator->SetChargedCount(saved.chargedCount);
        } else if (saved.availableToDrop > 0) {
            generator->SetAvailableToDrop(saved.availableToDrop);
            generator->SetDroppedElements(saved.droppedElements);
        }
        // Must follow the setters above, so that the update works on the saved values and not on
        // those of a newly made generator.
        FieldGeneratorElementExtensions::UpdateGenerator(element);
    }
    if (const auto& opening = element->GeneratorOpenParameters(); opening && saved.startOpeningTimeUnix > 0) {
        opening->SetStartOpeningTime(saved.startOpeningTimeUnix);
        FieldGeneratorElementExtensions::UpdateGenerator(element);
    }
    // The model takes the element even if its cell has no live component; only the visual is then
    // left out.
    field.FieldElements[point] = element;
    if (auto it = field.CellComponents.find(point); it != field.CellComponents.end())
        if (auto* cell = it->second.lock()) cell->AttachObject(s.visualFactory->CreateFieldElement(element), true);
    return true;
}

// Replaces the unlocked cells first, because the placement below asks UnlockedCells whether an
// element may stay where it was saved. Expects a snapshot that has passed validateBoard, which
// keeps the indices and coordinates inside the field.
void applyBoard(const SnapshotSources& s, const SnapshotBoardData& board) {
    auto& field = *s.field;
    const int32_t width = SnapshotBoardWidth(field.FieldWidth);
    if (!board.unlockedCellIndices.empty()) {
        field.UnlockedCells.Clear();
        // Undoes the flat index, row × width + column: on a board 7 wide, index 23 gives row 3 and
        // column 2.
        for (const int32_t index : board.unlockedCellIndices) field.UnlockedCells.Add(GridPoint(index / width, index % width));
    } else {
        FieldPresenterRules::OpenBlock(field);
    }
    for (const auto& [point, handle] : field.CellComponents) {
        auto* cell = handle.lock();
        if (!cell) continue;
        if (field.UnlockedCells.Contains(point)) cell->SetLocked(false, 0);
        else cell->SetLocked(true, FieldPresenterRules::LockPrice(point.X(), point.Y()));
    }
    requestSave(s, GameSaveType::Field);

    // A snapshot without elements changes only the locks and leaves the pieces now on the board.
    // The same holds when the configurations or a factory are missing, since clearing first would
    // leave nothing to refill the board with.
    if (board.elements.empty() || !s.configs || !s.elementFactory || !s.visualFactory) return;
    clearBoardViews(field);
    // Elements on open cells first, so one moved off a locked cell never takes a cell that a
    // later element was saved on.
    std::vector<const SnapshotCellElementData*> stranded;
    for (const auto& saved : board.elements) {
        const GridPoint point(saved.y, saved.x);
        if (field.UnlockedCells.Contains(point)) placeElement(s, saved, point);
        else stranded.push_back(&saved);
    }
    for (const auto* saved : stranded) {
        const GridPoint point(saved->y, saved->x);
        // Asked again for each stranded element, after the one before it has been placed, so that
        // two of them are not sent to one cell chosen in advance.
        const auto freeCell = s.fieldService ? s.fieldService->GetFreeCell() : std::nullopt;
        if (!freeCell) {
            engine::Log::error("[GameStateSaveManager] Celda bloqueada " + point.ToString() +
                               " y no hay celdas libres disponibles. Ficha omitida.");
            continue;
        }
        engine::Log::warning("[GameStateSaveManager] Ficha en snapshot guardada en celda bloqueada " + point.ToString() +
                             " reubicada a celda libre " + freeCell->ToString() + ".");
        placeElement(s, *saved, *freeCell);
    }
    // Runs once all elements are in the map, so that generators moved to another cell are included
    // too.
    field.CollectGenerators();
    engine::Log::info("<color=#70FF70>[GameStateSaveManager] Tablero 7x9 restaurado: " + std::to_string(field.FieldElements.size()) +
                      " fichas cargadas.</color>");
}

void applyStorage(const SnapshotSources& s, const SnapshotStorageData& storage) {
    auto& inventory = *s.inventory;
    // A saved capacity of 0 keeps the live size, but the contents are replaced either way: an
    // empty saved storage empties the live one, unlike an empty board.
    if (storage.capacity > 0) inventory.SetInventorySize(storage.capacity);
    inventory.InventoryElements().clear();
    if (!storage.elements.empty() && s.configs && s.elementFactory) {
        for (const auto& saved : storage.elements) {
            const auto config = findConfig(*s.configs, saved.elementId);
            if (!config) {
                engine::Log::warning("[GameStateSaveManager] Config no encontrada para storage elementId: " + saved.elementId);
                continue;
            }
            // A stored element stands on no board cell, so it is created at the default point and
            // unlocked.
            if (auto element = s.elementFactory->CreateFieldElement(config, GridPoint::Default, false))
                inventory.InventoryElements().push_back(std::move(element));
        }
    }
    requestSave(s, GameSaveType::Inventory);
    engine::Log::info("<color=#70FF70>[GameStateSaveManager] Bodega restaurada: " + std::to_string(inventory.InventoryElements().size()) +
                      "/" + std::to_string(inventory.InventorySize()) + " slots ocupados.</color>");
}

}  // namespace

// Adds one point for each full restoreSeconds since the stamp, up to the cap. With energy 40, cap
// 100 and 120 s per point, 1,000 s give 8 points and energy 48. After 8,000 s, regained reads 66
// while energy stops at 100, so regained is the amount before the cap.
OfflineEnergy RestoreOfflineEnergy(int32_t energy, int64_t stampTicks, int64_t nowTicks, int32_t cap, int32_t restoreSeconds) {
    OfflineEnergy result{energy, 0, 0};
    // Covers a stamp that was never recorded and a clock that stands at or before it. Energy
    // already at or above the cap also returns here, so the limit below never lowers a surplus.
    if (stampTicks <= 0 || energy >= cap || restoreSeconds <= 0 || nowTicks <= stampTicks) return result;
    // Both are above 0, so the difference cannot overflow.
    result.elapsedSeconds = (nowTicks - stampTicks) / TicksPerSecond;
    result.regained = result.elapsedSeconds / restoreSeconds;
    if (result.regained > 0) result.energy = static_cast<int32_t>(std::min<int64_t>(cap, int64_t{energy} + result.regained));
    return result;
}

// Returns the first reason found, or nullopt. Only parts with a live service are checked, but
// SnapshotParts is not consulted: a bad board refuses the snapshot even when the caller would not
// have applied the board.
std::optional<std::string> ValidateSnapshot(const SnapshotSources& s, const PlayerGameStateSnapshot& snapshot, const Json* shared) {
    if (auto why = validateSharedInventory(shared)) return why;
    if (s.field)
        if (auto why = validateBoard(*s.field, snapshot.board)) return why;
    if (s.inventory)
        if (auto why = validateStorage(s, snapshot.storage)) return why;
    return std::nullopt;
}

// A null snapshot returns with applied false and no error text, while a refused one also carries
// the reason, so a caller can tell the two apart.
SnapshotApplyResult ApplySnapshot(const SnapshotSources& s, const PlayerGameStateSnapshot* snapshot, int64_t walletGold,
                                  int64_t walletVirtualTarnel, int64_t tarnelBalance, const Json* shared, SnapshotParts parts) {
    SnapshotApplyResult result;
    if (!snapshot) return result;
    if (auto why = ValidateSnapshot(s, *snapshot, shared)) {
        engine::Log::error("[GameStateSaveManager] Snapshot rechazado, no se aplicó nada: " + *why);
        result.error = *why;
        return result;
    }
    const bool hasShared = shared && !shared->is_null();

    if (s.user) applyWalletAndEnergy(s, *snapshot, walletGold, walletVirtualTarnel, parts.energy);
    if (hasShared && s.materials) s.materials->ImportFromSharedInventory(shared);
    if (s.mall) applyMall(s, snapshot->mall);
    if (s.labour) s.labour->SetActiveShifts(&snapshot->labor.activeShifts);
    if (s.roster) applyRoster(s, *snapshot, shared);
    if (s.field && parts.board) applyBoard(s, snapshot->board);
    // The stock is part of the board's game: a snapshot with a board replaces it, also with an
    // empty one; a snapshot with neither (the cloud's empty board) leaves the live one.
    const bool replacesStock = !snapshot->stock.queuedGeneratorIds.empty() || !snapshot->board.elements.empty();
    // A queue without a board still replaces the stock, as does a board with an empty queue.
    // Excluding the board through parts keeps the live stock as well.
    if (s.stock && parts.board && replacesStock) {
        Blendora::Game::ElementsStock::ElementsStockData stock;
        stock.SetElements(snapshot->stock.queuedGeneratorIds);
        s.stock->ReplaceStock(stock);
        requestSave(s, GameSaveType::Stock);
    }
    if (s.refreshWalletDisplay) s.refreshWalletDisplay(tarnelBalance);
    if (s.inventory && parts.storage) applyStorage(s, snapshot->storage);
    // Last: whether an order can be handed in is read from the board as it is now.
    if (!snapshot->orders.orders.empty() && s.orders) s.orders->ApplyOrdersSnapshot(&snapshot->orders);
    result.applied = true;
    return result;
}

}  // namespace Drevikon::Core::Saves
