#pragma once
// Gathers the records a save value names from the live services and writes them, always in
// the order Field, User, Inventory, Stock, EvolutionsProgress (not the order of the flags).
// Shared by the three save policies so they gather exactly alike.
//
// Gathering (Prepare) runs where the live services are, on the main loop: each record is
// copied at once, so the batch holds that moment's state. The batch may then be run on any
// thread (Run): its records are turned into text, sealed, written in order and flushed once.
#include <functional>
#include <string_view>
#include <vector>

#include "board/saves/FieldData.h"
#include "board/services/saves/IFieldSaveSource.h"
#include "board/services/saves/IUserSaveSource.h"
#include "board/services/saves/strategies/ISerializeStrategy.h"
#include "core/services/GameSaveType.h"
#include "core/services/IElementsStockService.h"
#include "core/services/IEvolutionsService.h"
#include "core/services/IInventoryService.h"

namespace Blendora::Game::Services::Saves {

class GameSaveRecords {
public:
    struct Sources {
        IFieldSaveSource* field = nullptr;
        IUserSaveSource* user = nullptr;
        Core::Services::IInventoryService* inventory = nullptr;
        Core::Services::IElementsStockService* stock = nullptr;
        Core::Services::IEvolutionsService* evolutions = nullptr;
        Strategies::ISerializeStrategy* strategy = nullptr;
    };

    static constexpr Core::Saves::GameSaveType None = static_cast<Core::Saves::GameSaveType>(0);
    // The five flags in writing order.
    static constexpr Core::Saves::GameSaveType WritingOrder[] = {
        Core::Saves::GameSaveType::Field, Core::Saves::GameSaveType::User, Core::Saves::GameSaveType::Inventory,
        Core::Saves::GameSaveType::Stock, Core::Saves::GameSaveType::EvolutionsProgress};

    // The writes of one or more save values, ready to run.
    class Batch {
    public:
        // Writes every file in order, then finishes the batch. Gives the flags whose write
        // failed, those that could not be made ready included, to be tried again.
        Core::Saves::GameSaveType Run();
        // Appends another batch's writes after this one's.
        void Append(Batch&& other);
        bool Empty() const { return _writes.empty() && _failed == None; }

    private:
        friend class GameSaveRecords;
        struct Write {
            Core::Saves::GameSaveType flag;
            std::function<bool()> write;
        };
        std::vector<Write> _writes;
        std::function<void()> _finish;
        Core::Saves::GameSaveType _failed = None;
    };

    // Gathers a copy of every record value names. A record that cannot be gathered (its
    // service is missing or has nothing yet) or that the strategy refuses is logged with the
    // speaker's prefix and left out, since trying again cannot help.
    static Batch Prepare(const Sources& sources, Core::Saves::GameSaveType value, std::string_view speaker);

    // Prepare and Run at once, before it returns. Gives the flags whose write failed.
    static Core::Saves::GameSaveType Write(const Sources& sources, Core::Saves::GameSaveType value,
                                           std::string_view speaker);

    // The board record refreshed in place from the live board: its element list emptied and
    // refilled with convert(element) of every element in the board map's order, its unlocked
    // cells replaced by the board's in the set's order; width and height stay as they are.
    template <class ElementMap, class Convert, class CellSet>
    static void RefreshLevel(Field::FieldData& level, const ElementMap& fieldElements, Convert&& convert,
                             const CellSet& unlockedCells) {
        std::vector<Core::FieldElements::FieldElementData> elements;
        for (const auto& [point, element] : fieldElements) {
            (void)point;
            elements.push_back(convert(element));
        }
        level.SavedElementsData = std::move(elements);
        level.UnlockedCells = std::vector<Core::FieldElements::GridPoint>(unlockedCells.begin(), unlockedCells.end());
    }
};

}  // namespace Blendora::Game::Services::Saves
