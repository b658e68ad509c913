// MorbleInventoryService: equipment made from board elements, and moving those elements.
#include <algorithm>
#include <regex>

#include "board/factories/IFieldElementFactory.h"
#include "board/field/FieldLogicModel.h"
#include "board/messages/CreateElementMessage.h"
#include "board/messages/RemoveElementMessage.h"
#include "board/services/inventory/InventoryServiceModel.h"
#include "core/di/DiContainer.h"
#include "core/messages/IMessageBus.h"
#include "core/services/IConfigsService.h"
#include "core/services/IGameFieldService.h"
#include "core/services/IGameSaveService.h"
#include "engine/log/Log.h"
#include "engine/tasks/Tasks.h"
#include "roster/equipment/EquipmentFromElements.h"
#include "roster/labour/LaborShiftService.h"
#include "roster/services/MorbleInventoryService.h"

namespace Drevikon::Vozerud::Services {

using Blendora::Core::Configs::Elements::ElementConfig;
using Blendora::Core::FieldElements::FieldElementPtr;
using Blendora::Core::Saves::GameSaveType;
using Blendora::Game::Field::FieldLogicModel;
using Blendora::Game::Services::InventoryServiceModel;
using Blendora::SimpleDI::DiContainer;
using Equipment::MorbleEquipmentItemPtr;
using Equipment::MorbleEquipmentSlotType;

namespace {

// A null at any step comes back as nullptr, so callers need a single check. The pointer is
// borrowed and does not keep the config alive.
const ElementConfig* configOf(const FieldElementPtr& element) {
    if (!element || !element->ConfigParameters()) return nullptr;
    return element->ConfigParameters()->ElementConfig().get();
}

// An element without info parameters counts as not blocked. The board searches below pass over
// blocked elements, so these are neither offered, consumed nor picked for direct equipping.
bool isBlocked(const FieldElementPtr& element) {
    return element && element->InfoParameters() && element->InfoParameters()->IsBlocked();
}

void requestSave(GameSaveType type) {
    // The save task is handed to the runner and its outcome is not looked at here; without a save
    // service no save is requested.
    if (auto* save = DiContainer::TryGet<Blendora::Core::Services::IGameSaveService>()) engine::Tasks::run(save->Save(type));
}

// Takes the board element at the cell: through the bus when there is one, so the board view follows.
void removeFromBoard(FieldLogicModel& field, Blendora::Core::FieldElements::GridPoint cell) {
    if (auto* bus = DiContainer::TryGet<Blendora::Core::Messages::IMessageBus>()) {
        Blendora::Game::Messages::RemoveElementMessage message;
        message.RemoveAtPoint = cell;
        bus->Fire(message);
    } else {
        field.FieldElements.erase(cell);
    }
}

bool hasStorageRoom(const InventoryServiceModel& storage) {
    // Storage that is full, or holds more than its size, has no room; the count is cast to a
    // signed 64-bit number for the comparison.
    return static_cast<int64_t>(storage.InventoryElements().size()) < storage.InventorySize();
}

}  // namespace

int32_t MorbleInventoryService::ExtractTierFromName(std::string_view name) { return Equipment::ExtractTierFromName(name); }

MorbleEquipmentItemPtr MorbleInventoryService::CreateEquipmentItemFromConfig(const ElementConfig* config, MorbleEquipmentSlotType slot) {
    return Equipment::CreateEquipmentItemFromConfig(config, slot);
}

MorbleEquipmentItemPtr MorbleInventoryService::ConvertToEquipmentItem(const ElementConfig* config, MorbleEquipmentSlotType slot) {
    return Equipment::ConvertToEquipmentItem(config, slot);
}

// Lists what could go into the slot, one item per id however many copies are owned. Storage is
// walked before the board, and this order matters because EquipFullTestSet takes the first entry.
std::vector<MorbleEquipmentItemPtr> MorbleInventoryService::GetAvailableEquipmentForSlot(MorbleEquipmentSlotType slot) const {
    std::vector<MorbleEquipmentItemPtr> items;
    const auto offer = [&](const FieldElementPtr& element) {
        // An element that yields no item for this slot is dropped here, and so the id comparison
        // below has a non-null item to work with.
        auto item = ConvertToEquipmentItem(configOf(element), slot);
        if (!item) return;
        if (std::none_of(items.begin(), items.end(), [&](const MorbleEquipmentItemPtr& i) { return i->id == item->id; }))
            items.push_back(std::move(item));
    };
    if (auto* storage = DiContainer::TryGet<InventoryServiceModel>())
        for (const auto& element : storage->InventoryElements()) offer(element);
    if (auto* field = DiContainer::TryGet<FieldLogicModel>())
        for (const auto& [cell, element] : field->FieldElements)
            if (!isBlocked(element)) offer(element);
    return items;
}

// Removes one element with this config id, from storage if it has one and otherwise from the
// board, and requests a save only for the side it changed. False means that nothing was removed.
bool MorbleInventoryService::ConsumeElementFromStorageOrBoard(const std::string& elementConfigId) {
    if (auto* storage = DiContainer::TryGet<InventoryServiceModel>()) {
        auto& elements = storage->InventoryElements();
        const auto it = std::find_if(elements.begin(), elements.end(), [&](const FieldElementPtr& e) {
            const auto* config = configOf(e);
            return config && config->Id() == elementConfigId;
        });
        if (it != elements.end()) {
            elements.erase(it);
            requestSave(GameSaveType::Inventory);
            return true;
        }
    }
    if (auto* field = DiContainer::TryGet<FieldLogicModel>()) {
        const auto board = field->FieldElements;  // the removal changes the table
        for (const auto& [cell, element] : board) {
            const auto* config = configOf(element);
            // The config has to be tested before Id() is called on it. If the board holds only
            // blocked copies, the search ends as if there were none.
            if (!config || isBlocked(element) || config->Id() != elementConfigId) continue;
            removeFromBoard(*field, cell);
            requestSave(GameSaveType::Field);
            return true;
        }
    }
    return false;
}

// A dry run of RestoreElementToStorageOrBoard that changes nothing, so EquipItem can refuse before
// it has taken anything. Its conditions have to follow those of the restore: a known config, then
// either storage with room and a factory, or a free board cell. A new condition there is needed
// here as well.
bool MorbleInventoryService::CanRestoreElement(const std::string& elementConfigId) const {
    auto* configs = DiContainer::TryGet<Blendora::Core::Services::IConfigsService>();
    if (!configs || !configs->GetConfig(elementConfigId)) return false;
    if (auto* storage = DiContainer::TryGet<InventoryServiceModel>();
        storage && hasStorageRoom(*storage) && DiContainer::Has<Blendora::Game::Factories::FieldElement::IFieldElementFactory>())
        return true;
    auto* fieldService = DiContainer::TryGet<Blendora::Core::Services::IGameFieldService>();
    return fieldService && DiContainer::Has<FieldLogicModel>() && fieldService->GetFreeCell().has_value();
}

bool MorbleInventoryService::RestoreElementToStorageOrBoard(const std::string& elementConfigId) {
    auto* configs = DiContainer::TryGet<Blendora::Core::Services::IConfigsService>();
    const auto config = configs ? configs->GetConfig(elementConfigId) : nullptr;
    if (!config) return false;
    auto* factory = DiContainer::TryGet<Blendora::Game::Factories::FieldElement::IFieldElementFactory>();
    if (auto* storage = DiContainer::TryGet<InventoryServiceModel>(); storage && factory && hasStorageRoom(*storage)) {
        // An element in storage has no board cell, so it gets the default point. If the factory
        // returns nothing, control falls through and the board is tried.
        if (auto element = factory->CreateFieldElement(config, Blendora::Core::FieldElements::GridPoint::Default, false)) {
            storage->InventoryElements().push_back(std::move(element));
            requestSave(GameSaveType::Inventory);
            return true;
        }
    }
    auto* fieldService = DiContainer::TryGet<Blendora::Core::Services::IGameFieldService>();
    if (!fieldService || !DiContainer::Has<FieldLogicModel>()) return false;
    // The cell is found before the element is made, so a full board ends the call without creating
    // one.
    const auto cell = fieldService->GetFreeCell();
    if (!cell) return false;
    auto element = fieldService->CreateNewElement(config, *cell, false);
    if (!element) return false;
    // With a bus, the table is not written here: the message carries the element and its cell to
    // the handler. Only without a bus is the entry set directly.
    if (auto* bus = DiContainer::TryGet<Blendora::Core::Messages::IMessageBus>()) {
        Blendora::Game::Messages::CreateElementMessage message;
        message.NewElement = element;
        message.ToPoint = *cell;
        bus->Fire(message);
    } else {
        DiContainer::Get<FieldLogicModel>()->FieldElements[*cell] = element;
    }
    requestSave(GameSaveType::Field);
    return true;
}

// The order of steps keeps elements from being lost: the old item's way back is checked first,
// then the new element is taken, and only then is the old one returned and the slot overwritten.
// Each refusal therefore comes while storage, board and loadout are still as they were.
bool MorbleInventoryService::EquipItem(std::string_view morbleId, MorbleEquipmentSlotType slot, MorbleEquipmentItemPtr item,
                                       std::string* message) {
    const auto refuse = [&](std::string why) {
        // Logged first, because the text is moved into message afterwards. Callers may pass null
        // for message, and on success it is left untouched.
        engine::Log::warning("[MorbleInventoryService] " + why);
        if (message) *message = std::move(why);
        return false;
    };
    if (morbleId.empty() || !Equipment::IsValidSlot(slot)) return refuse("Nothing to equip.");
    auto loadout = GetLoadout(morbleId);
    const auto previous = loadout->GetSlot(slot);
    // Only an item with an id can be turned back into an element; one without an id is simply
    // overwritten.
    const bool previousHasElement = previous && !previous->id.empty();
    if (previousHasElement && !CanRestoreElement(previous->id))
        return refuse("No room in storage or on the board for " + previous->name + "; the slot keeps it.");
    // A null item, or one without an id, takes nothing from storage or board. item is still needed
    // for the refusal text, so it is moved only at SetSlot.
    if (item && !item->id.empty() && !ConsumeElementFromStorageOrBoard(item->id))
        return refuse("No " + item->name + " in storage or on the board to equip.");
    if (previousHasElement) RestoreElementToStorageOrBoard(previous->id);
    loadout->SetSlot(slot, std::move(item));
    SaveLoadouts();
    return true;
}

bool MorbleInventoryService::UnequipItem(std::string_view morbleId, MorbleEquipmentSlotType slot, std::string* message) {
    auto loadout = GetLoadout(morbleId);
    const auto previous = loadout->GetSlot(slot);
    if (previous && !previous->id.empty()) {
        // Here the restore itself is the test, since nothing has been taken before it: if it
        // fails, the slot still holds the item and there is nothing to undo. A slot without an
        // item skips this, and the call still answers true.
        if (!RestoreElementToStorageOrBoard(previous->id)) {
            const std::string why = "No room in storage or on the board for " + previous->name + "; it stays equipped.";
            engine::Log::warning("[MorbleInventoryService] " + why);
            if (message) *message = why;
            return false;
        }
    }
    loadout->ClearSlot(slot);
    SaveLoadouts();
    return true;
}

void MorbleInventoryService::EquipFullTestSet(std::string_view morbleId) {
    if (morbleId.empty()) return;
    // The slots are written directly, without the exchange of elements that EquipItem makes. A
    // slot with no candidate keeps what it has, and one save covers them all.
    auto loadout = GetLoadout(morbleId);
    for (auto slot : Equipment::AllEquipmentSlots) {
        const auto candidates = GetAvailableEquipmentForSlot(slot);
        if (!candidates.empty()) loadout->SetSlot(slot, candidates.front());
    }
    SaveLoadouts();
    engine::Log::info("<color=green>[MorbleInventoryService]</color> Equipped full 9-piece test set on " + std::string(morbleId));
}

// Goes from the slot to the Morble's matching part, from the part to a tool chain name, from that
// to an evolution, and then hands the best owned element of the evolution to EquipItem, whose
// checks apply. equippedItemName is filled only on success and is empty otherwise.
bool MorbleInventoryService::TryDirectEquipFromStorageOrBoard(const Model::MorbleModel* morble, MorbleEquipmentSlotType slotType,
                                                              std::string& equippedItemName) {
    equippedItemName.clear();
    if (!morble) return false;
    const auto partType = Equipment::PairedPartType(slotType);
    const auto partIt = std::find_if(morble->parts.begin(), morble->parts.end(),
                                     [&](const Model::MorblePartModel& p) { return p.type == partType; });
    std::string chainName;
    if (partIt != morble->parts.end())
        if (auto* labour = Labor::LaborShiftService::Instance(); labour && labour->PartDatabase()) {
            // Looked up by type and name first, and by id only if that finds nothing. Without a
            // part, a labour service or a database, chainName stays empty and the slot's fallback
            // alone decides.
            auto config = labour->PartDatabase()->GetPart(partIt->type, partIt->name);
            if (!config) config = labour->PartDatabase()->GetPart(partIt->id);
            if (config) chainName = config->laborToolChain;
        }
    std::string fallback;
    // These are fragments searched for in the evolution names as they are written, so letter case
    // and underscores count. Slots not listed use the pickaxe chain.
    switch (slotType) {
        case MorbleEquipmentSlotType::Helmet: fallback = "01_candle_to_lantern"; break;
        case MorbleEquipmentSlotType::Provisions: fallback = "02_compass"; break;
        case MorbleEquipmentSlotType::Armor: fallback = "01_axe"; break;
        case MorbleEquipmentSlotType::Backpack: fallback = "01_backpack"; break;
        case MorbleEquipmentSlotType::Gloves: fallback = "04_pickaxe"; break;
        case MorbleEquipmentSlotType::Boots: fallback = "05_shovel"; break;
        default: fallback = "04_pickaxe"; break;
    }
    auto* configs = DiContainer::TryGet<Blendora::Core::Services::IConfigsService>();
    const auto level = configs ? configs->LevelConfig() : nullptr;
    const auto* evolutions = level && level->EvolutionsScheme ? level->EvolutionsScheme->Evolution() : nullptr;
    if (!evolutions) return false;
    std::string clean;
    if (!chainName.empty()) {
        // Brings the chain name into the form compared below: "04_pickaxe" becomes "pickaxe" and
        // "01_candle_to_lantern" becomes "candle to lantern". Only a leading run of digits with
        // its underscore is cut, and only the letters A to Z are lowered.
        clean = std::regex_replace(chainName, std::regex("^[0-9]+_"), "");
        std::replace(clean.begin(), clean.end(), '_', ' ');
        std::transform(clean.begin(), clean.end(), clean.begin(), [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; });
    }
    Blendora::Core::Configs::Data::EvolutionDataPtr chain;
    for (const auto& evolution : *evolutions) {
        if (!evolution) continue;
        std::string lowered = evolution->Name;
        std::transform(lowered.begin(), lowered.end(), lowered.begin(), [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; });
        // Either test is enough, and the first evolution in list order to pass one is taken. The
        // emptiness check matters because find succeeds for an empty text in any name, so a Morble
        // without a chain name would get the first evolution.
        if ((!clean.empty() && lowered.find(clean) != std::string::npos) || evolution->Name.find(fallback) != std::string::npos) {
            chain = evolution;
            break;
        }
    }
    if (!chain || chain->Chain.empty()) return false;
    std::vector<std::string> candidates;
    // Chains of four or more offer only their fourth element and later, shorter ones offer
    // everything: 3 elements give indices 0 to 2, 4 give index 3 alone, and 10 give indices 3 to
    // 9.
    const size_t first = chain->Chain.size() < 4 ? 0 : 3;
    for (size_t i = first; i < chain->Chain.size(); ++i)
        if (chain->Chain[i]) candidates.push_back(chain->Chain[i]->Id());
    if (candidates.empty()) return false;
    // Rejects a null config as well, so the tier comparisons that follow it can dereference the
    // pointer.
    const auto isCandidate = [&](const ElementConfig* config) {
        return config && std::find(candidates.begin(), candidates.end(), config->Id()) != candidates.end();
    };
    // The highest tier owned, storage first; equal tiers keep their order.
    const ElementConfig* best = nullptr;
    if (auto* storage = DiContainer::TryGet<InventoryServiceModel>())
        for (const auto& element : storage->InventoryElements())
            if (const auto* config = configOf(element); isCandidate(config) &&
                (!best || ExtractTierFromName(Equipment::ObjectNameOf(*config)) > ExtractTierFromName(Equipment::ObjectNameOf(*best))))
                best = config;
    // The board is searched only when storage has no candidate at all, so a lower tier in storage
    // goes before a higher one on the board.
    if (!best)
        if (auto* field = DiContainer::TryGet<FieldLogicModel>())
            for (const auto& [cell, element] : field->FieldElements)
                if (const auto* config = configOf(element); !isBlocked(element) && isCandidate(config) &&
                    (!best || ExtractTierFromName(Equipment::ObjectNameOf(*config)) > ExtractTierFromName(Equipment::ObjectNameOf(*best))))
                    best = config;
    if (!best) return false;
    // Item and name are both built from best before EquipItem runs, because that call takes an
    // element out of storage or off the board and best may not outlive it. Without a display name
    // the object name is reported.
    auto item = CreateEquipmentItemFromConfig(best, slotType);
    const std::string name = !best->CommonSettings.Name.empty() ? best->CommonSettings.Name : Equipment::ObjectNameOf(*best);
    if (!EquipItem(morble->id, slotType, std::move(item))) return false;
    equippedItemName = name;
    return true;
}

}  // namespace Drevikon::Vozerud::Services
