/*
 * Changes the running game on a developer's command, from single balances to two prepared showcase
 * states. The public cheats test the session before they look up a service, and a missing service
 * skips the part that needs it. Values are set before the messages about them are fired, so
 * listeners find the new state. A checkpoint takes a longer path: the public call starts a
 * coroutine, the curtain calls back for the change, and the change sets the profile and board
 * first, then the buildings, the revealed zones and the orders.
 */
#include "shell/cheats/DebugCheatService.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <utility>

#include "account/auth/PlayerSessionData.h"
#include "account/state/GameStateSaveManager.h"
#include "board/factories/IFieldElementFactory.h"
#include "board/field/FieldLogicModel.h"
#include "board/field/FieldPresenterRules.h"
#include "board/messages/CheckGeneratorMessage.h"
#include "board/messages/EnergyRestoredMessage.h"
#include "board/messages/GeneratorRestoredMessage.h"
#include "board/messages/LevelUpMessage.h"
#include "board/services/inventory/InventoryServiceModel.h"
#include "board/services/user/UserServiceModel.h"
#include "board/view/IFieldElementVisualFactory.h"
#include "core/config/ConfigsLoader.h"
#include "core/config/elements/ElementConfig.h"
#include "core/di/DiContainer.h"
#include "core/field/IConfigParameters.h"
#include "core/field/IGeneratorParameters.h"
#include "core/field/IInfoParameters.h"
#include "core/messages/IMessageBus.h"
#include "core/services/IConfigsService.h"
#include "core/services/IFieldElementPresenter.h"
#include "engine/log/Log.h"
#include "engine/tasks/Awaiters.h"
#include "engine/tasks/Tasks.h"
#include "engine/text/AsciiCase.h"
#include "mall/buildings/MallBuildingService.h"
#include "mall/zones/MallZoneService.h"
#include "orders/model/CustomerModel.h"
#include "orders/service/CustomerOrderService.h"
#include "roster/materials/LaborResourceRegistry.h"
#include "roster/materials/PlayerMaterialsInventory.h"
#include "roster/services/MorbleInventoryService.h"
#include "shell/cheats/DevCheatCommand.h"
#include "shell/hud/DrevikonHudController.h"
#include "shell/layout/ShowcaseTransitionCurtain.h"

namespace Drevikon::DebugSystem {

namespace {

using Blendora::Core::Configs::Types::ElementType;
using Blendora::Core::FieldElements::GridPoint;
using Blendora::Game::Field::FieldLogicModel;
using Blendora::Game::Field::FieldPresenterRules;
using Blendora::Game::Services::UserServiceModel;
using Blendora::SimpleDI::DiContainer;
namespace Messages = Blendora::Game::Messages;

constexpr const char* Tag = "[DebugCheatService] ";

// The buildings the level 5 checkpoint opens, in order; every other one goes back to 0.
constexpr std::array<const char*, 3> Level5Buildings{"Building_01_Restaurant", "Building_02_Construction_Workshop",
                                                     "Building_03_Alchemical_Laboratory"};

// The storage's tool batch: a chain key and how many of its 4th and 5th tier.
constexpr std::array<std::pair<const char*, int>, 8> ToolTable{{{"04_pickaxe", 12},
                                                                {"01_backpack", 9},
                                                                {"02_hook_to_rod", 8},
                                                                {"02_dagger", 6},
                                                                {"05_shovel", 6},
                                                                {"02_compass", 5},
                                                                {"01_candle_to_lantern", 4},
                                                                {"01_axe", 4}}};

// The sum held in 32 bits: a cheat never wraps a balance round to a negative one.
std::int32_t saturatedSum(std::int32_t value, std::int32_t amount) {
    // Widened to 64 bits before adding, since a 32-bit overflow would be undefined. 2147483000 +
    // 50000 stops at 2147483647; a large negative amount stops at the lowest 32-bit value in the
    // same way.
    const std::int64_t sum = std::int64_t{value} + amount;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// The showcase square of the level 5 checkpoint: rows 2..6, columns 1..5.
bool inShowcaseSquare(std::int32_t row, std::int32_t column) { return row >= 2 && row <= 6 && column >= 1 && column <= 5; }

void addToBalance(Blendora::Game::Services::ProtectedBindableInt& balance, std::int32_t amount, const char* currency) {
    balance.SetValue(saturatedSum(balance.Value(), amount));
    engine::Log::info(std::string(Tag) + "Added " + std::to_string(amount) + " " + currency +
                      ". New total: " + std::to_string(balance.Value()));
}

void markDirty() {
    if (auto* keeper = Core::Saves::GameStateSaveManager::Instance()) keeper->MarkDirty();
}

// True means the caller must return at once, before it touches anything. Every public cheat begins
// with this test or goes straight to one that does, so a new cheat needs it as its first line too.
bool refused(const char* cheat) {
    if (DebugCheatService::CheatsAllowed()) return false;
    engine::Log::warning(std::string(Tag) + cheat + " refused: cheats act only in the developer sandbox session.");
    return true;
}

// Fills the board from the level's entries. Both factories are needed, since an element without a
// view would leave the model and the screen apart; with either missing nothing is placed.
void placeLevelElements(FieldLogicModel& field, const Blendora::Core::Configs::LevelConfig& level) {
    auto* factory = DiContainer::TryGet<Blendora::Game::Factories::FieldElement::IFieldElementFactory>();
    auto* visuals = DiContainer::TryGet<Blendora::Game::Factories::FieldElement::IFieldElementVisualFactory>();
    if (!factory || !visuals) return;
    for (const auto& entry : level.FieldElementsData) {
        if (!entry.Element) continue;
        // X is the row and Y the column, so X is held against the height and Y against the width.
        // On a board 9 high and 7 wide, (8, 6) is the last valid point and (6, 8) is skipped.
        const GridPoint point = entry.Position;
        // One element per cell, and only on the board.
        if (point.X() < 0 || point.X() >= field.FieldHeight || point.Y() < 0 || point.Y() >= field.FieldWidth) continue;
        auto element = factory->CreateFieldElement(entry);
        if (!element) continue;
        field.FieldElements[point] = element;
        // The cell is held weakly, so a view already gone gives null here and only the attaching
        // is skipped; the model keeps the element.
        if (auto it = field.CellComponents.find(point); it != field.CellComponents.end())
            if (auto* cell = it->second.lock()) cell->AttachObject(visuals->CreateFieldElement(element), true);
    }
}

}  // namespace

// Gold and vTARNEL are floors, not grants: 3000 gold is raised to 5000, while 7000 stays 7000. The
// coroutines keep only a pointer to the checkpoint, so it must stay a static object that outlives
// them.
const DebugCheatService::Checkpoint DebugCheatService::Level5{
    "Configs/Levels/Level_Showcase_Lv05",
    5,
    5000,
    100,
    "Configuring Veldara Workshop (Level 5)...",
    "Unlocking 5x5 board, 3 commercial shops, and 2 labor slots",
    "<color=green>[DebugCheatService]</color> Checkpoint Level 5 applied cleanly."};

const DebugCheatService::Checkpoint DebugCheatService::Level15{
    "Configs/Levels/Level_Showcase_Lv15",
    15,
    25000,
    500,
    "Configuring Grand Veldara Boulevard (Level 15)...",
    "Unlocking all 63 cells, 10 3D buildings, and 10 generators",
    "<color=green>[DebugCheatService]</color> Checkpoint Level 15 applied cleanly."};

bool DebugCheatService::CheatsAllowed() { return Auth::PlayerSessionData::Instance().IsSandboxSession(); }

UserServiceModel* DebugCheatService::UserModel() { return DiContainer::TryGet<UserServiceModel>(); }
FieldLogicModel* DebugCheatService::FieldModel() { return DiContainer::TryGet<FieldLogicModel>(); }
Blendora::Core::Messages::IMessageBus* DebugCheatService::MessageBus() {
    return DiContainer::TryGet<Blendora::Core::Messages::IMessageBus>();
}

void DebugCheatService::AddGold(std::int32_t amount) {
    if (refused("AddGold")) return;
    if (auto* user = UserModel()) addToBalance(user->SoftCurrency(), amount, "Gold");
}

void DebugCheatService::AddVTarnel(std::int32_t amount) {
    if (refused("AddVTarnel")) return;
    if (auto* user = UserModel()) addToBalance(user->HardCurrency(), amount, "vTARNEL");
}

// The value and the stopped timer are in place before the message goes out, so its listeners find
// the new energy and no restore running. The amount is passed on without a range check here.
void DebugCheatService::SetEnergy(std::int32_t amount) {
    if (refused("SetEnergy")) return;
    auto* user = UserModel();
    if (!user) return;
    user->Energy().SetValue(amount);
    user->SetEnergyRestoringStartTime(UserServiceModel::NotRestoring);
    if (auto* bus = MessageBus()) bus->Fire(Messages::EnergyRestoredMessage{});
    engine::Log::info(std::string(Tag) + "Set Energy to " + std::to_string(amount));
}

// Changes the level in one step and fires a single LevelUpMessage however large the amount, so +10
// is not ten messages. Energy goes to 100 as part of it, whatever it was before.
void DebugCheatService::AddPlayerLevel(std::int32_t amount) {
    if (refused("AddPlayerLevel")) return;
    auto* user = UserModel();
    if (!user) return;
    user->Level().SetValue(saturatedSum(user->Level().Value(), amount));
    user->Energy().SetValue(100);
    if (auto* bus = MessageBus()) bus->Fire(Messages::LevelUpMessage{});
    engine::Log::info(std::string(Tag) + "Level Up (+" + std::to_string(amount) +
                      "). New Level: " + std::to_string(user->Level().Value()));
}

void DebugCheatService::AddAllMaterials(std::int32_t amount) {
    if (refused("AddAllMaterials")) return;
    auto& materials = Vozerud::Labor::PlayerMaterialsInventory::Instance();
    for (const auto kind : Vozerud::Configs::LaborResourceRegistry::GetAllResources()) materials.AddMaterial(kind, amount);
    engine::Log::info(std::string(Tag) + "Added " + std::to_string(amount) + " to all 32 raw materials.");
}

// Puts each generator back to full charge and ends an opening in progress. For each one the fields
// are reset first and the two messages fired after, so a listener that reads the generator sees it
// already charged. Other elements are passed over, and the save is marked once, at the end.
void DebugCheatService::ResetAllGeneratorCooldowns() {
    if (refused("ResetAllGeneratorCooldowns")) return;
    auto* field = FieldModel();
    if (!field) return;
    auto* bus = MessageBus();
    int count = 0;
    for (const auto& [point, element] : field->FieldElements) {
        if (!element || !element->InfoParameters() || element->InfoParameters()->Type() != ElementType::Generator) continue;
        const auto& configBlock = element->ConfigParameters();
        const auto& config = configBlock ? configBlock->ElementConfig() : nullptr;
        // Each link up to here may be missing, so settings can be null; the generator is then
        // still reset, with 50 drops.
        const auto* settings = config ? &config->GeneratorSettings : nullptr;
        if (const auto& generator = element->GeneratorParameters()) {
            // The product is formed in 64 bits and then clamped between 0 and the largest 32-bit
            // value. MaxDrop 10 with Stack 3 gives 30 drops; an unlimited generator gets MaxDrop
            // alone, 10.
            const std::int64_t whole = settings ? std::int64_t{settings->MaxDrop} * settings->Stack : 0;
            const std::int32_t available = !settings ? 50
                                           : settings->IsUnlimited
                                               ? settings->MaxDrop
                                               : static_cast<std::int32_t>(std::clamp<std::int64_t>(whole, 0, std::numeric_limits<std::int32_t>::max()));
            generator->SetAvailableToDrop(available);
            generator->SetDroppedElements(0);
            generator->SetChargedCount(0);
            generator->SetRemainChargeTime(0.0f);
            generator->MinDropChargeTime().SetValue(0.0f);
            generator->SetStartChargingTime(0);
            generator->SetMinDropFullChargeTime(0.0f);
        }
        if (element->GeneratorOpenParameters()) {
            element->SetGeneratorOpenParameters(nullptr);
            // An opened generator no longer holds the one opening slot, or no other could open.
            if (field->OpeningGenerator == element) field->OpeningGenerator = nullptr;
        }
        const GridPoint at = element->InfoParameters()->LogicPosition();
        if (bus) {
            Messages::GeneratorRestoredMessage restored;
            restored.GeneratorPoint = at;
            bus->Fire(restored);
            Messages::CheckGeneratorMessage check;
            check.GeneratorPoint = at;
            bus->Fire(check);
        }
        ++count;
    }
    markDirty();
    engine::Log::info(std::string(Tag) + "Fully reset and recharged " + std::to_string(count) + " generators.");
}

void DebugCheatService::FulfillFrontOrder() {
    if (refused("FulfillFrontOrder")) return;
    auto* orders = Orders::CustomerOrderService::Instance();
    if (!orders || orders->ActiveOrders().empty()) {
        engine::Log::warning(std::string(Tag) + "No active orders to fulfill.");
        return;
    }
    // A copy of the list's entry, not a reference into it: fulfilling may change the list, while
    // the log lines below still need the order.
    const auto order = orders->ActiveOrders().front();
    if (!order) return;
    orders->ForceFulfillOrder(order);
    const std::string customer = order->Customer ? order->Customer->CleanName() : std::string("Customer");
    engine::Log::info(std::string(Tag) + "Fulfilled front order " + order->OrderId + " for Morble " + customer + ".");
}

void DebugCheatService::InstaFulfillAllOrders() { FulfillFrontOrder(); }

void DebugCheatService::AddPotions(std::int32_t amount) {
    if (refused("AddPotions")) return;
    auto* roster = Vozerud::Services::MorbleInventoryService::Instance();
    if (!roster) return;
    roster->AddExpPotions(amount);
    roster->AddSpeedPotions(amount);
    engine::Log::info(std::string(Tag) + "Added " + std::to_string(amount) + " EXP and " + std::to_string(amount) +
                      " Speed potions.");
}

void DebugCheatService::EquipStarterMorble(const std::string& morbleId) {
    if (refused("EquipStarterMorble")) return;
    auto* roster = Vozerud::Services::MorbleInventoryService::Instance();
    if (!roster) return;
    roster->EquipFullTestSet(morbleId);
    engine::Log::info(std::string(Tag) + "Equipped full test set on " + morbleId + ".");
}

// The session is tested here so that a refused call does not start the curtain at all, and once
// more when the change is made.
void DebugCheatService::ApplyCheckpointLevel5() {
    if (refused("ApplyCheckpointLevel5")) return;
    engine::Tasks::run(ExecuteCheckpointAsync(&Level5));
}

void DebugCheatService::ApplyCheckpointLevel15() {
    if (refused("ApplyCheckpointLevel15")) return;
    engine::Tasks::run(ExecuteCheckpointAsync(&Level15));
}

// Leaves the moment of the change to the curtain. With no curtain to be had, the change is applied
// at once and the coroutine ends without waiting.
engine::Task<> DebugCheatService::ExecuteCheckpointAsync(const Checkpoint* checkpoint) {
    auto* curtain = UI::ShowcaseTransitionCurtain::GetOrCreate();
    if (!curtain) {
        DoApplyCheckpoint(*checkpoint);
        co_return;
    }
    // A curtain already in a transition ignores this one, and the checkpoint is not applied.
    co_await curtain->ExecuteTransitionAsync(checkpoint->curtainTitle, checkpoint->curtainSubtitle,
                                             [checkpoint] { return ApplyUnderCurtain(checkpoint); });
}

// The task ends one frame after the change, so whoever awaits it goes on only when the new state
// has had a frame to run.
engine::Task<> DebugCheatService::ApplyUnderCurtain(const Checkpoint* checkpoint) {
    DoApplyCheckpoint(*checkpoint);
    co_await engine::nextFrame();
}

// Runs the jump in one go: nothing here waits. An absent mall, zone or order service skips only
// its own part, so the rest of the checkpoint still takes effect.
void DebugCheatService::DoApplyCheckpoint(const Checkpoint& checkpoint) {
    // Checked again: the curtain runs the change a moment after it was asked for.
    if (refused("Checkpoint")) return;
    ApplyBoardSnapshot(checkpoint.levelAsset, checkpoint.playerLevel, checkpoint.goldAtLeast, checkpoint.vTarnelAtLeast);
    if (auto* mall = Mall::MallBuildingService::Instance()) {
        const auto* table = mall->UnlocksConfig();
        // ApplyBoardSnapshot uses the same border, written as playerLevel > 14, for opening the
        // whole board; the two must change together.
        if (checkpoint.playerLevel < 15) {
            // These three are opened even without an unlocks table; closing the others needs the
            // table, since it is the only list of building ids here.
            for (const char* id : Level5Buildings) mall->ForceSetBuildingLevel(id, 1, false);
            if (table)
                for (const auto& building : table->Buildings) {
                    // Table entries outside the three are forced to 0, so a jump from the level 15
                    // checkpoint back to level 5 closes what the former opened.
                    const bool opened = std::find_if(Level5Buildings.begin(), Level5Buildings.end(), [&](const char* id) {
                                            return building.BuildingId == id;
                                        }) != Level5Buildings.end();
                    if (!opened) mall->ForceSetBuildingLevel(building.BuildingId, 0, false);
                }
        } else if (table) {
            for (const auto& building : table->Buildings)
                if (!building.BuildingId.empty()) mall->ForceSetBuildingLevel(building.BuildingId, 1, false);
        }
    }
    // Comes after the building levels, so that the refresh runs with the new ones in place.
    if (auto* zones = Mall::MallZoneService::Instance()) zones->RefreshRevealedArea();
    // Started, not awaited: the save mark and the closing log below do not wait for the refresh to
    // finish.
    if (auto* orders = Orders::CustomerOrderService::Instance()) engine::Tasks::run(orders->RefreshAllOrdersAsync());
    markDirty();
    engine::Log::info(checkpoint.closingLog);
}

void DebugCheatService::ApplyBoardSnapshot(std::string_view levelAsset, std::int32_t playerLevel, std::int32_t gold,
                                           std::int32_t vTarnel) {
    // The profile part stands by itself: it is changed even when no board is in the container. The
    // level is set outright, so it can go down, while the balances can only rise.
    if (auto* user = UserModel()) {
        user->Level().SetValue(playerLevel);
        user->SoftCurrency().SetValue(std::max(user->SoftCurrency().Value(), gold));
        user->HardCurrency().SetValue(std::max(user->HardCurrency().Value(), vTarnel));
        user->Energy().SetValue(100);
        if (auto* bus = MessageBus()) bus->Fire(Messages::LevelUpMessage{});
    }
    auto* field = FieldModel();
    if (!field) return;

    FieldPresenterRules::ClearBoardViews(*field);
    // Built up again from nothing below, so cells opened in play outside the square do not stay
    // open.
    field->UnlockedCells.Clear();
    for (std::int32_t row = 0; row < field->FieldHeight; ++row)
        for (std::int32_t column = 0; column < field->FieldWidth; ++column) {
            const GridPoint point(row, column);
            // At level 5 the point (2, 1) is open and (1, 1) is locked; from level 15 the first
            // test is true for every cell.
            const bool open = playerLevel > 14 || inShowcaseSquare(row, column);
            if (open) field->UnlockedCells.Add(point);
            // The set of unlocked cells is filled for cells without a live view too; those skip
            // only the lock display.
            auto it = field->CellComponents.find(point);
            auto* cell = it != field->CellComponents.end() ? it->second.lock() : nullptr;
            if (!cell) continue;
            if (open) cell->SetLocked(false, 0);
            else cell->SetLocked(true, FieldPresenterRules::LockPrice(row, column));
        }

    auto* configs = DiContainer::TryGet<Blendora::Core::Services::IConfigsService>();
    // Without a config service, or when no level is loaded, no elements are placed; the cells keep
    // the locks just set and the generators are still collected.
    if (const auto level = configs ? Blendora::Core::Configs::ConfigsLoader::LoadLevel(levelAsset, configs->GetConfigs()) : nullptr)
        placeLevelElements(*field, *level);
    // The generator list and the one opening follow the new board, as after a load: else the
    // old board's generators would go on being counted and the new ones never charged.
    field->CollectGenerators();
}

// Makes two independent grants: the tools need the inventory, the element factory and the
// evolution chains together, the drinks and potions only the roster. If each tool finds a chain
// with both tiers and every element is created, storage gains 54 * 2 = 108 elements.
void DebugCheatService::GrantStarterEquipmentAndDrinks() {
    if (refused("GrantStarterEquipmentAndDrinks")) return;
    using Blendora::Game::Services::InventoryServiceModel;
    auto* inventory = DiContainer::TryGet<InventoryServiceModel>();
    // Only enlarges: 80 slots become 1000, while 1200 stay 1200.
    if (inventory) inventory->SetInventorySize(std::max(inventory->InventorySize(), 1000));

    auto* configs = DiContainer::TryGet<Blendora::Core::Services::IConfigsService>();
    auto* factory = DiContainer::TryGet<Blendora::Game::Factories::FieldElement::IFieldElementFactory>();
    const auto level = configs ? configs->LevelConfig() : nullptr;
    const auto* chains = level && level->EvolutionsScheme ? level->EvolutionsScheme->Evolution() : nullptr;
    if (inventory && factory && chains) {
        for (const auto& [key, count] : ToolTable) {
            // "04_pickaxe" is looked for as "pickaxe", in lower case on both sides. The first
            // chain whose name contains the text is taken, and a tool without such a chain is left
            // out.
            const std::string wanted = CleanToolKey(key);
            const auto chain = std::find_if(chains->begin(), chains->end(), [&](const auto& evolution) {
                return evolution && engine::asciiLower(evolution->Name).find(wanted) != std::string::npos;
            });
            if (chain == chains->end()) continue;
            const auto& tiers = (*chain)->Chain;
            // Indexes 3 and 4 are the 4th and 5th tier. A chain of only four entries gives just
            // the first of them: 12 pickaxes instead of 24.
            for (const size_t tier : {size_t{3}, size_t{4}}) {
                if (tiers.size() <= tier || !tiers[tier]) continue;
                for (int i = 0; i < count; ++i)
                    if (auto element = factory->CreateFieldElement(tiers[tier], GridPoint::Default, false))
                        inventory->InventoryElements().push_back(std::move(element));
            }
        }
    }
    if (auto* roster = Vozerud::Services::MorbleInventoryService::Instance()) {
        using Vozerud::Services::MorbleEnergyDrinkTier;
        roster->AddEnergyDrinks(MorbleEnergyDrinkTier::Drink1h, 10);
        roster->AddEnergyDrinks(MorbleEnergyDrinkTier::Drink3h, 10);
        roster->AddEnergyDrinks(MorbleEnergyDrinkTier::Drink8h, 5);
        roster->AddEnergyDrinks(MorbleEnergyDrinkTier::Drink24h, 2);
        roster->AddExpPotions(Vozerud::Services::MorbleExpPotionTier::Small, 20);
    }
    if (auto* hud = UI::DrevikonHudController::Instance()) hud->ShowToast("1,000 Storage slots, tools, and energy drinks received!");
    markDirty();
    engine::Log::info("<color=green>[DebugCheatService]</color> Delivered batch of tools and energy drinks to Storage (1000 slots).");
}

std::string DebugCheatService::CleanToolKey(std::string_view key) {
    // The length test in the loop comes first, so an empty key reads nothing. The cast keeps a
    // char above 127 from reaching isdigit as a negative number, which would be undefined.
    size_t digits = 0;
    while (digits < key.size() && std::isdigit(static_cast<unsigned char>(key[digits]))) ++digits;
    // Digits go only together with an "_" right after them: "12" and "3d_map" keep theirs.
    if (digits > 0 && digits < key.size() && key[digits] == '_') key.remove_prefix(digits + 1);
    std::string clean = engine::asciiLower(key);
    std::replace(clean.begin(), clean.end(), '_', ' ');
    return clean;
}

}  // namespace Drevikon::DebugSystem
