#include "board/services/saves/GameSaveRecords.h"

#include <string>

#include "board/saves/ElementsStockData.h"
#include "board/saves/EvolutionsProgressData.h"
#include "board/saves/InventoryData.h"
#include "board/saves/UserData.h"
#include "engine/log/Log.h"

namespace Blendora::Game::Services::Saves {

namespace {

using Core::Saves::GameSaveType;
using Core::Saves::HasFlag;

// The services hand back their records through the data contracts; the file carries the
// concrete record, copied member by member when a service gives another implementation.
User::UserData userRecord(const Core::User::IUserData& data) {
    if (auto* record = dynamic_cast<const User::UserData*>(&data)) return *record;
    User::UserData r;
    r.SetName(data.Name());
    r.SetEnergy(data.Energy());
    r.SetSoftCurrency(data.SoftCurrency());
    r.SetHardCurrency(data.HardCurrency());
    r.SetSplitters(data.Splitters());
    r.SetLevel(data.Level());
    r.SetExperience(data.Experience());
    r.SetEnergyRestoringStartTime(data.EnergyRestoringStartTime());
    r.SetTarnelToken(data.TarnelToken());
    return r;
}

Factories::Inventory::InventoryData inventoryRecord(const Core::Inventory::IInventoryData& data) {
    if (auto* record = dynamic_cast<const Factories::Inventory::InventoryData*>(&data)) return *record;
    Factories::Inventory::InventoryData r;
    r.SetInventorySize(data.InventorySize());
    r.SetInventoryElements(data.InventoryElements());
    return r;
}

ElementsStock::ElementsStockData stockRecord(const Core::ElementsStock::IElementsStockData& data) {
    if (auto* record = dynamic_cast<const ElementsStock::ElementsStockData*>(&data)) return *record;
    ElementsStock::ElementsStockData r;
    r.SetElements(data.Elements());
    return r;
}

Evolutions::EvolutionsProgressData evolutionsRecord(const Core::Evolutions::IEvolutionsProgressData& data) {
    if (auto* record = dynamic_cast<const Evolutions::EvolutionsProgressData*>(&data)) return *record;
    Evolutions::EvolutionsProgressData r;
    r.EvolutionsProgress() = data.EvolutionsProgress();
    return r;
}

class Writer {
public:
    Writer(const GameSaveRecords::Sources& sources, std::string_view speaker)
        : _sources(sources), _speaker(speaker) {}

    // True when written, or when there was nothing that could be written.
    bool write(GameSaveType flag) {
        switch (flag) {
            case GameSaveType::Field: {
                if (!_sources.field) return missing("Field", "the board");
                auto level = _sources.field->RefreshedLevel();
                if (!level) return missing("Field", "the board record");
                return _sources.strategy->Save(*level);
            }
            case GameSaveType::User: {
                if (!_sources.user) return missing("User", "the player profile");
                auto data = _sources.user->GetData();
                if (!data) return missing("User", "the player profile record");
                return _sources.strategy->Save(userRecord(*data));
            }
            case GameSaveType::Inventory: {
                if (!_sources.inventory) return missing("Inventory", "the inventory service");
                auto data = _sources.inventory->GetData();
                if (!data) return missing("Inventory", "the inventory record");
                return _sources.strategy->Save(inventoryRecord(*data));
            }
            case GameSaveType::Stock: {
                if (!_sources.stock) return missing("Stock", "the stock service");
                auto data = _sources.stock->GetData();
                if (!data) return missing("Stock", "the stock record");
                return _sources.strategy->Save(stockRecord(*data));
            }
            case GameSaveType::EvolutionsProgress: {
                if (!_sources.evolutions) return missing("EvolutionsProgress", "the evolutions service");
                auto data = _sources.evolutions->GetData();
                if (!data) return missing("EvolutionsProgress", "the evolution progress record");
                return _sources.strategy->Save(evolutionsRecord(*data));
            }
            default:
                return true;
        }
    }

private:
    bool missing(const char* record, const char* what) {
        engine::Log::error("[" + std::string(_speaker) + "] Cannot save " + record + ": " + what +
                           " is not available.");
        return true;
    }

    const GameSaveRecords::Sources& _sources;
    std::string_view _speaker;
};

}  // namespace

GameSaveType GameSaveRecords::Write(const Sources& sources, GameSaveType value, std::string_view speaker) {
    if (!sources.strategy) {
        engine::Log::error("[" + std::string(speaker) + "] Cannot save: no serialize strategy is bound.");
        return None;
    }
    Writer writer(sources, speaker);
    GameSaveType failed = None;
    for (GameSaveType flag : WritingOrder) {
        if (!HasFlag(value, flag)) continue;
        if (!writer.write(flag)) failed = failed | flag;
    }
    return failed;
}

}  // namespace Blendora::Game::Services::Saves
