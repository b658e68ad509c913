#pragma once
// The saved inventory, "inventory.dat": {"s":10,"e":[element, …]}; "e" is null only for a
// record that was never filled.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/saves/RecordJson.h"
#include "core/helpers/SavableAttribute.h"
#include "core/services/IInventoryData.h"
#include "core/services/ISavable.h"

namespace Blendora::Game::Factories::Inventory {

class InventoryData final : public Core::Inventory::IInventoryData, public Core::Saves::ISavable {
public:
    static constexpr Core::Saves::SavableAttribute Savable{"inventory", "dat"};

    std::int32_t InventorySize() const override { return _inventorySize; }
    void SetInventorySize(std::int32_t value) override { _inventorySize = value; }
    const std::vector<Core::FieldElements::FieldElementData>& InventoryElements() const override;
    void SetInventoryElements(std::vector<Core::FieldElements::FieldElementData> elements) override {
        _inventoryElements = std::move(elements);
    }
    bool HasInventoryElements() const { return _inventoryElements.has_value(); }

    Saves::RecordJson::Json ToJson() const;
    std::string ToJsonText() const;
    static std::optional<InventoryData> FromJson(const Saves::RecordJson::Json& json);
    static std::optional<InventoryData> FromJsonText(std::string_view text);
    // The record as read from its file: FromJsonText, but none (logged) for the JSON of another
    // record (RecordJson::ParseRecord).
    static std::optional<InventoryData> FromFileText(std::string_view text);

private:
    // Saved, in key order:
    std::int32_t _inventorySize = 0;                                                     // "s"
    std::optional<std::vector<Core::FieldElements::FieldElementData>> _inventoryElements;  // "e"
};

}  // namespace Blendora::Game::Factories::Inventory
