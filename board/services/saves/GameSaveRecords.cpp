/*
 * Turns a set of save flags into a batch of deferred writes and runs it. Prepare walks the flags
 * in writing order, a Gatherer fetches and copies each record, and the strategy wraps the copy in
 * a callable that the batch queues. Run calls the queued writes and then the finishing step. Flags
 * that failed while gathering and flags that failed while writing end up in one result, while
 * refused ones appear in neither the queue nor the result.
 */
#include "board/services/saves/GameSaveRecords.h"

#include <memory>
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
    // The cast succeeds when the service holds the concrete record, which is then copied whole.
    // The list below runs only for another implementation, so a member added to the contract must
    // be added here too or it is lost on that path alone.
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

using Strategies::ISerializeStrategy;

// Keeps a reference to the sources and a view of the speaker, so it must not outlive the Prepare
// call that creates it. The prepared writes capture neither.
class Gatherer {
public:
    Gatherer(const GameSaveRecords::Sources& sources, std::string_view speaker)
        : _sources(sources), _speaker(speaker) {}

    // The record's write made ready; Failed when it could not be, nothing to write (Refused)
    // when there was nothing that could be written.
    ISerializeStrategy::PreparedWrite prepare(GameSaveType flag) {
        // Expects exactly one flag. A combination matches no case and comes back as Refused.
        switch (flag) {
            case GameSaveType::Field: {
                if (!_sources.field) return missing("Field", "the board");
                auto level = _sources.field->RefreshedLevel();
                if (!level) return missing("Field", "the board record");
                return prepare(Field::FieldData(*level));  // the live record goes on changing
            }
            case GameSaveType::User: {
                if (!_sources.user) return missing("User", "the player profile");
                auto data = _sources.user->GetData();
                if (!data) return missing("User", "the player profile record");
                return prepare(userRecord(*data));
            }
            case GameSaveType::Inventory: {
                if (!_sources.inventory) return missing("Inventory", "the inventory service");
                auto data = _sources.inventory->GetData();
                if (!data) return missing("Inventory", "the inventory record");
                return prepare(inventoryRecord(*data));
            }
            case GameSaveType::Stock: {
                if (!_sources.stock) return missing("Stock", "the stock service");
                auto data = _sources.stock->GetData();
                if (!data) return missing("Stock", "the stock record");
                return prepare(stockRecord(*data));
            }
            case GameSaveType::EvolutionsProgress: {
                if (!_sources.evolutions) return missing("EvolutionsProgress", "the evolutions service");
                auto data = _sources.evolutions->GetData();
                if (!data) return missing("EvolutionsProgress", "the evolution progress record");
                return prepare(evolutionsRecord(*data));
            }
            default:
                return {ISerializeStrategy::PreparedWrite::State::Refused, {}};
        }
    }

private:
    // The write holds this copy of the record and makes its text where it runs.
    template <class T>
    ISerializeStrategy::PreparedWrite prepare(T record) {
        // Sharing one constant copy keeps the callable cheap to copy, as std::function requires a
        // copyable target: copies of the callable point to the same record instead of duplicating
        // it.
        auto copy = std::make_shared<const T>(std::move(record));
        // The type name and the file name both come from T, so the record type alone decides which
        // file is written.
        return _sources.strategy->PrepareRecord(ISerializeStrategy::ShortTypeName<T>(),
                                                Core::Saves::SavesHelper::GetFileNameWithExtension<T>(),
                                                [copy] { return copy->ToJsonText(); });
    }

    ISerializeStrategy::PreparedWrite missing(const char* record, const char* what) {
        engine::Log::error("[" + std::string(_speaker) + "] Cannot save " + record + ": " + what +
                           " is not available.");
        // Refused rather than Failed, so the flag stays out of what Run returns and the caller is
        // not told to try it again.
        return {ISerializeStrategy::PreparedWrite::State::Refused, {}};
    }

    const GameSaveRecords::Sources& _sources;
    std::string_view _speaker;
};

}  // namespace

GameSaveType GameSaveRecords::Batch::Run() {
    // Starts from the flags that already failed in Prepare, so the result covers both stages.
    GameSaveType failed = _failed;
    // A failed write does not stop the loop. If Field and Stock fail out of five, the other three
    // are still written and the result is Field | Stock.
    for (Write& write : _writes)
        if (!write.write()) failed = failed | write.flag;
    // Runs even after failed writes, because the files that did succeed still need the finishing
    // step.
    if (_finish) _finish();
    return failed;
}

void GameSaveRecords::Batch::Append(Batch&& other) {
    // Nothing is merged: a flag present in both batches is written twice, and the appended batch's
    // copy lands last and stays on disk.
    for (Write& write : other._writes) _writes.push_back(std::move(write));
    _failed = _failed | other._failed;
    // One finishing step serves the joined batch, so the other's is taken only when this batch has
    // none, for example when it was empty.
    if (!_finish) _finish = std::move(other._finish);
    // The loop has moved the callables out, so the other batch is reset to empty; running it
    // afterwards then does nothing instead of calling emptied functions.
    other = Batch();
}

GameSaveRecords::Batch GameSaveRecords::Prepare(const Sources& sources, GameSaveType value, std::string_view speaker) {
    Batch batch;
    if (!sources.strategy) {
        engine::Log::error("[" + std::string(speaker) + "] Cannot save: no serialize strategy is bound.");
        // This batch has no failed flag either, so Run reports None when no strategy is bound.
        return batch;
    }
    Gatherer gatherer(sources, speaker);
    // The array sets the order, not the value: User | Field still writes Field first. Bits outside
    // the five flags are ignored.
    for (GameSaveType flag : WritingOrder) {
        if (!HasFlag(value, flag)) continue;
        auto prepared = gatherer.prepare(flag);
        switch (prepared.state) {
            case ISerializeStrategy::PreparedWrite::State::Ready:
                // A Ready result without a callable is passed over, since Run calls each queued
                // function without testing it.
                if (prepared.write) batch._writes.push_back({flag, std::move(prepared.write)});
                break;
            case ISerializeStrategy::PreparedWrite::State::Failed:
                batch._failed = batch._failed | flag;
                break;
            case ISerializeStrategy::PreparedWrite::State::Refused:
                break;
        }
    }
    // Asked for only when a file will be written, so a batch holding nothing but failures has no
    // finishing step.
    if (!batch._writes.empty()) batch._finish = sources.strategy->FinishWrites();
    return batch;
}

GameSaveType GameSaveRecords::Write(const Sources& sources, GameSaveType value, std::string_view speaker) {
    return Prepare(sources, value, speaker).Run();
}

}  // namespace Blendora::Game::Services::Saves
