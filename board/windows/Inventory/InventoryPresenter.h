#pragma once
// The inventory window: the stored elements, then the free cells (at most 40 shown), then
// the one cell for sale with the price of the next cell. Tapping an element puts it back on
// a free board cell (taken out of the inventory first, so a tap can never copy it); its info
// button explains the kind; the cell for sale buys one more cell.
#include <memory>
#include <optional>
#include <vector>

#include "board/windows/Inventory/InventoryModel.h"
#include "board/windows/Inventory/InventoryWindow.h"
#include "board/windows/Inventory/InventoryWindowItemPair.h"
#include "core/config/inventory/InventoryConfig.h"
#include "core/utils/Event.h"
#include "core/windows/windows/WindowPresenter.h"

namespace Blendora::Core::Services {
class IConfigsService;
class ICurrencyService;
class IGameFieldService;
class IGameSaveService;
class IInventoryService;
}  // namespace Blendora::Core::Services
namespace Blendora::Game::Factories::Inventory {
class IInventoryFactory;
}
namespace Blendora::Game::Services {
class InventoryServiceModel;
}

namespace Blendora::Game::Windows::Inventory {

class InventoryWindowItemComponent;
class InventoryWindowPaidCellComponent;

class InventoryPresenter final : public Core::WindowSystem::Windows::WindowPresenter<InventoryWindow, InventoryModel> {
public:
    static constexpr int MaxEmptyCells = 40;
    static constexpr const char* BoardFullToast = "Board is full! Free up a space first.";

    InventoryPresenter() = default;

    const std::vector<InventoryWindowItemPair>& ItemComponents() const { return _itemComponents; }
    InventoryWindowPaidCellComponent* PaidCell() const { return _paidCell.lock(); }

protected:
    void OnInitialize(std::shared_ptr<Core::WindowSystem::Data::IWindowArgs> args) override;
    void OnDestroyWindow() override;

private:
    void FillGrid();
    void TrySetupPaidCell(bool createCell);
    engine::GameObject* CreateEmptyCell(int siblingIndex);
    void PlaceCellInGrid(engine::GameObject& cell, int siblingIndex);
    void OnItemClick(InventoryWindowItemComponent* item);
    void OnItemInfoClick(InventoryWindowItemComponent* item);
    void OnBuyCellClick();
    void Subscribe(InventoryWindowItemComponent& item);
    void SubscribeItemClick(InventoryWindowItemComponent& item);
    void UnsubscribeItemClick(InventoryWindowItemComponent& item);
    InventoryWindowItemPair* PairOf(InventoryWindowItemComponent* item);
    // The price list, the initial capacity and the configs they came from.
    Core::Configs::Inventory::InventoryConfig PriceConfig() const;

    // From the container at OnInitialize:
    Core::Services::IConfigsService* _configsService = nullptr;
    Core::Services::ICurrencyService* _currencyService = nullptr;
    Core::Services::IGameFieldService* _fieldService = nullptr;
    Factories::Inventory::IInventoryFactory* _inventoryFactory = nullptr;
    Core::Services::IInventoryService* _inventoryService = nullptr;
    Services::InventoryServiceModel* _inventoryServiceModel = nullptr;
    Core::Services::IGameSaveService* _saveService = nullptr;
    // Not saved: read once when the window opens.
    std::int32_t _initialSize = 0;
    std::vector<Core::Configs::Elements::CurrencySettings> _paidCellsPrices;
    std::vector<InventoryWindowItemPair> _itemComponents;
    std::vector<std::pair<Core::Utils::EventToken, Core::Utils::EventToken>> _itemTokens;  // per pair: click, info
    engine::Handle<InventoryWindowPaidCellComponent> _paidCell;
    Core::Utils::EventToken _buyToken = 0;
};

}  // namespace Blendora::Game::Windows::Inventory
