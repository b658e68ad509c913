/*
 * Fills the inventory window from the stored elements and answers its clicks. OnInitialize fetches
 * the services and price data, then builds the grid once; taking an element out or buying a cell
 * changes the model first and then patches the grid in place. _itemComponents and _itemTokens run
 * in parallel by index and are not shortened, so an item taken out leaves a dead handle in its
 * slot. The event handlers capture this presenter, which is why OnDestroyWindow has to take them
 * off again.
 */
#include "board/windows/Inventory/InventoryPresenter.h"

#include <algorithm>
#include <string>

#include "board/messages/CreateElementMessage.h"
#include "board/messages/RemoveFromInventoryMessage.h"
#include "board/processors/IFieldNotificationService.h"
#include "board/services/inventory/InventoryServiceModel.h"
#include "board/windows/ElementInfo/ElementInfoArgs.h"
#include "board/windows/ElementInfo/ElementInfoPresenter.h"
#include "board/windows/Inventory/IInventoryFactory.h"
#include "board/windows/Inventory/InventoryWindowItemComponent.h"
#include "board/windows/Inventory/InventoryWindowPaidCellComponent.h"
#include "core/di/DiContainer.h"
#include "core/messages/IMessageBus.h"
#include "core/services/IConfigsService.h"
#include "core/services/ICurrencyService.h"
#include "core/services/IGameFieldService.h"
#include "core/services/IGameSaveService.h"
#include "core/services/IInventoryService.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Tasks.h"
#include "engine/ui/RectTransform.h"

namespace Blendora::Game::Windows::Inventory {

using Core::Saves::GameSaveType;
using SimpleDI::DiContainer;

// Any service may be missing from the container and stays null then, so the other methods check a
// service before they use it.
void InventoryPresenter::OnInitialize(std::shared_ptr<Core::WindowSystem::Data::IWindowArgs>) {
    _inventoryService = DiContainer::TryGet<Core::Services::IInventoryService>();
    _inventoryServiceModel = DiContainer::TryGet<Services::InventoryServiceModel>();
    _configsService = DiContainer::TryGet<Core::Services::IConfigsService>();
    _inventoryFactory = DiContainer::TryGet<Factories::Inventory::IInventoryFactory>();
    _currencyService = DiContainer::TryGet<Core::Services::ICurrencyService>();
    _fieldService = DiContainer::TryGet<Core::Services::IGameFieldService>();
    _saveService = DiContainer::TryGet<Core::Services::IGameSaveService>();

    // Without a config the initial size stays 0 and the price list stays empty.
    if (_configsService)
        if (auto config = _configsService->InventoryConfig()) {
            _paidCellsPrices = config->PaidCells;
            _initialSize = config->InitialCapacity;
        }
    // Last, because the cell for sale is priced from the services and the values read above.
    FillGrid();
}

// The price lookup takes a whole config, so one is put together from the two values copied at
// opening. The lookup therefore uses the same list for as long as the window is open.
Core::Configs::Inventory::InventoryConfig InventoryPresenter::PriceConfig() const {
    Core::Configs::Inventory::InventoryConfig config;
    config.InitialCapacity = _initialSize;
    config.PaidCells = _paidCellsPrices;
    return config;
}

// Creation order is display order: stored elements, free cells, then the cell for sale. Without
// the model or the factory the grid stays empty.
void InventoryPresenter::FillGrid() {
    if (!_inventoryServiceModel || !_inventoryFactory) return;
    const auto& elements = _inventoryServiceModel->InventoryElements();
    for (const auto& element : elements) {
        InventoryWindowItemComponent* item = _inventoryFactory->CreateInventoryWindowItem(element);
        // A skipped element still counts as stored below, so its place is not offered as a free
        // cell.
        if (!item) continue;
        // The pair and its token slot must both exist before Subscribe, which finds the slot by
        // searching the pairs for this item.
        _itemComponents.push_back({item->handleAs<InventoryWindowItemComponent>(), element});
        _itemTokens.emplace_back(0, 0);
        Subscribe(*item);
        PlaceCellInGrid(item->gameObject(), -1);
    }
    const auto stored = static_cast<std::int64_t>(elements.size());
    // Signed, so a size below the stored count gives a negative number and no cells. With size 10
    // and 3 stored, 7 empty cells are made; with size 60 and 3 stored, 57 are free but 40 are
    // made.
    const std::int64_t free = static_cast<std::int64_t>(_inventoryServiceModel->InventorySize()) - stored;
    for (std::int64_t i = 0; i < std::min<std::int64_t>(free, MaxEmptyCells); ++i) CreateEmptyCell(-1);
    TrySetupPaidCell(true);
}

// Brings the cell for sale in line with the current size: sets the next price, or removes the cell
// when there is none. Only the opening of the window passes true and may create the cell; a
// purchase passes false and just updates the one already there.
void InventoryPresenter::TrySetupPaidCell(bool createCell) {
    // Entry (size − initial capacity), and none for a size below the initial capacity.
    std::optional<Core::Configs::Elements::CurrencySettings> price;
    if (_inventoryServiceModel) price = _inventoryServiceModel->GetNextCellPrice(PriceConfig());
    if (price) {
        // The alive check keeps a second cell for sale from being made.
        if (createCell && !_paidCell.alive() && _inventoryFactory) {
            if (auto* cell = _inventoryFactory->CreateWindowPaidCell()) {
                _paidCell = cell->handleAs<InventoryWindowPaidCellComponent>();
                _buyToken = cell->BuyCellEvent().add([this] { OnBuyCellClick(); });
                PlaceCellInGrid(cell->gameObject(), -1);
            }
        }
        if (auto* cell = _paidCell.lock())
            cell->Setup(std::to_string(price->Amount),
                        _configsService ? _configsService->GetCurrencyIcon(price->Currency) : std::nullopt);
        return;
    }
    // Nothing left to sell. Clearing the token and the handle means OnDestroyWindow finds nothing
    // to detach here.
    if (auto* cell = _paidCell.lock()) {
        cell->BuyCellEvent().remove(_buyToken);
        cell->gameObject().destroy();
    }
    _buyToken = 0;
    _paidCell = {};
}

engine::GameObject* InventoryPresenter::CreateEmptyCell(int siblingIndex) {
    if (!_inventoryFactory) return nullptr;
    engine::GameObject* cell = _inventoryFactory->CreateWindowEmptyCell();
    if (cell) PlaceCellInGrid(*cell, siblingIndex);
    return cell;
}

// A negative index leaves the cell where setParent put it; otherwise it is moved to that place.
// The scale is set after parenting, so each cell shows at scale 1 in the grid.
void InventoryPresenter::PlaceCellInGrid(engine::GameObject& cell, int siblingIndex) {
    InventoryWindow* view = View();
    engine::ui::RectTransform* grid = view ? view->ItemsGrid() : nullptr;
    cell.setParent(grid ? &grid->gameObject() : nullptr, false);
    cell.transform().setLocalScale(glm::vec3(1.0f));
    if (siblingIndex >= 0) cell.setSiblingIndex(siblingIndex);
}

// Sells one cell. The price is looked up again at the click instead of being read back from the
// cell, so payment follows the size at that moment.
void InventoryPresenter::OnBuyCellClick() {
    if (!_inventoryServiceModel || !_currencyService) return;
    const auto price = _inventoryServiceModel->GetNextCellPrice(PriceConfig());
    // Payment comes before the size grows; a refused payment leaves the size and the grid as they
    // were.
    if (!price || !_currencyService->TryPay(*price)) return;
    _inventoryServiceModel->SetInventorySize(_inventoryServiceModel->InventorySize() + 1);
    if (_saveService) engine::Tasks::run(_saveService->Save(GameSaveType::Inventory | GameSaveType::User));
    // The new empty cell is made at the end and then given the paid cell's index, which keeps the
    // cell for sale behind the free ones.
    engine::GameObject* empty = CreateEmptyCell(-1);
    if (auto* paid = _paidCell.lock()) {
        if (empty) empty->setSiblingIndex(paid->gameObject().siblingIndex());
        TrySetupPaidCell(false);
    }
}

// Answers null for an item that is destroyed or unknown, so a late click ends in the handler's
// first check. The pointer goes into the vector and holds only until a pair is added, which
// happens in FillGrid alone.
InventoryWindowItemPair* InventoryPresenter::PairOf(InventoryWindowItemComponent* item) {
    for (auto& pair : _itemComponents)
        if (pair.Component.refersTo(item) && pair.Component.alive()) return &pair;
    return nullptr;
}

// Call once per item: the info token is overwritten without a check, while the click part below
// guards itself. The info handler stays on until the window goes.
void InventoryPresenter::Subscribe(InventoryWindowItemComponent& item) {
    SubscribeItemClick(item);
    for (std::size_t i = 0; i < _itemComponents.size(); ++i)
        if (_itemComponents[i].Component.refersTo(&item))
            _itemTokens[i].second =
                item.InfoClickEvent().add([this](InventoryWindowItemComponent* clicked) { OnItemInfoClick(clicked); });
}

// A token of 0 means not listening. The check prevents a double subscription, and lets OnItemClick
// call this again after a failed removal.
void InventoryPresenter::SubscribeItemClick(InventoryWindowItemComponent& item) {
    for (std::size_t i = 0; i < _itemComponents.size(); ++i)
        if (_itemComponents[i].Component.refersTo(&item) && !_itemTokens[i].first)
            _itemTokens[i].first =
                item.ItemClickEvent().add([this](InventoryWindowItemComponent* clicked) { OnItemClick(clicked); });
}

// Zeroing the token is what allows SubscribeItemClick to add the handler again.
void InventoryPresenter::UnsubscribeItemClick(InventoryWindowItemComponent& item) {
    for (std::size_t i = 0; i < _itemComponents.size(); ++i)
        if (_itemComponents[i].Component.refersTo(&item) && _itemTokens[i].first) {
            item.ItemClickEvent().remove(_itemTokens[i].first);
            _itemTokens[i].first = 0;
        }
}

// Moves one element from the inventory to the board: find a free cell, take the element out, swap
// the item for an empty cell, announce, save.
void InventoryPresenter::OnItemClick(InventoryWindowItemComponent* item) {
    InventoryWindowItemPair* pair = PairOf(item);
    if (!pair || !_fieldService || !_inventoryService) return;
    // Looked up before anything changes, so a full board leaves the element in the inventory and
    // the item clickable.
    const auto cell = _fieldService->GetFreeCell();
    if (!cell) {
        if (DiContainer::Has<Services::IFieldNotificationService>())
            DiContainer::Get<Services::IFieldNotificationService>()->ShowToast(BoardFullToast);
        return;
    }
    // Off first: a second tap in the same frame must not move the element twice.
    UnsubscribeItemClick(*item);
    Core::FieldElements::FieldElementPtr element = pair->Element;
    // The element was not taken out, so the item stays and must react to taps again.
    if (!_inventoryService->Remove(element)) {
        SubscribeItemClick(*item);
        return;
    }
    // Read before the destroy, as the replacement needs this index.
    const int place = item->gameObject().siblingIndex();
    item->gameObject().destroy();
    // The destroyed item still sits in the grid until the frame ends; the new cell takes its place.
    CreateEmptyCell(place);
    if (MessageBus) {
        Messages::RemoveFromInventoryMessage removed;
        removed.FieldElement = element;
        MessageBus->Fire(removed);
        Messages::CreateElementMessage create;
        create.NewElement = element;
        create.ToPoint = *cell;
        MessageBus->Fire(create);
    }
    // The element moves between these two sections, so saving just one could store it twice or not
    // at all.
    if (_saveService) engine::Tasks::run(_saveService->Save(GameSaveType::Field | GameSaveType::Inventory));
}

// The kind's config is reached through the element's parameters; when either is missing the click
// does nothing.
void InventoryPresenter::OnItemInfoClick(InventoryWindowItemComponent* item) {
    InventoryWindowItemPair* pair = PairOf(item);
    if (!pair || !pair->Element || !WindowSystem) return;
    const auto& parameters = pair->Element->ConfigParameters();
    if (!parameters || !parameters->ElementConfig()) return;
    WindowSystem->OpenWindow<ElementInfo::ElementInfoPresenter>(
        false, true, std::make_shared<ElementInfo::ElementInfoArgs>(parameters->ElementConfig()));
}

// Items already taken out have dead handles and are skipped; for the others a token of 0 means
// there is nothing to remove.
void InventoryPresenter::OnDestroyWindow() {
    WindowPresenter::OnDestroyWindow();
    for (std::size_t i = 0; i < _itemComponents.size(); ++i)
        if (auto* item = _itemComponents[i].Component.lock()) {
            if (_itemTokens[i].first) item->ItemClickEvent().remove(_itemTokens[i].first);
            if (_itemTokens[i].second) item->InfoClickEvent().remove(_itemTokens[i].second);
            _itemTokens[i] = {0, 0};
        }
    if (auto* cell = _paidCell.lock(); cell && _buyToken) cell->BuyCellEvent().remove(_buyToken);
    _buyToken = 0;
}

}  // namespace Blendora::Game::Windows::Inventory
