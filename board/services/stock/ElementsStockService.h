#pragma once
// The reward stock's rules over its queue. GetNext makes the head the current kind (what the
// stock button shows); Add makes a kind current only when it goes into an empty queue; Remove
// takes the head off without changing the current kind. Saved ids that name no loaded kind are
// skipped when the queue is filled, so the next stock write no longer holds them.
//
// SetupStock and CreateStock run in the start-up on its worker thread; the rest on the main loop.
#include <memory>

#include "board/services/stock/ElementsStockServiceModel.h"
#include "core/di/DiContainer.h"
#include "core/di/Inject.h"
#include "core/services/IConfigsService.h"
#include "core/services/IElementsStockService.h"
#include "core/services/IGameSaveService.h"

namespace Blendora::Game::Services {

class ElementsStockService final : public Core::Services::IElementsStockService {
public:
    using Interfaces = SimpleDI::InterfaceList<Core::Services::IElementsStockService>;
    static constexpr auto Inject() {
        return SimpleDI::injectList(&ElementsStockService::_configsService, &ElementsStockService::_saveService,
                                    &ElementsStockService::_serviceModel);
    }

    // Sets the queue up from an empty record, then requests a save of Stock.
    void CreateStock() override;
    // Appends the record's kinds behind those already queued; requests no save.
    void SetupStock(const Core::ElementsStock::IElementsStockData& stockData) override;
    // Empties the queue, then fills it as SetupStock does; the head becomes current. No save.
    void ReplaceStock(const Core::ElementsStock::IElementsStockData& stockData) override;
    // Appends at the tail (current when the queue was empty), then requests a save of Stock.
    void Add(const Core::Configs::Elements::ElementConfigPtr& elementConfig) override;
    // Takes the head off; false when the queue was empty.
    bool Remove() override;
    // The head, now also the current kind; null when the queue is empty.
    Core::Configs::Elements::ElementConfigPtr GetNext() override;
    Core::Configs::Elements::ElementConfigPtr GetCurrent() override;
    // Ids head first; an empty queue gives a record without a list.
    std::shared_ptr<Core::ElementsStock::IElementsStockData> GetData() override;

private:
    // From the container:
    Core::Services::IConfigsService* _configsService = nullptr;
    Core::Services::IGameSaveService* _saveService = nullptr;
    ElementsStockServiceModel* _serviceModel = nullptr;

    // Not saved: the kind last reported as the head.
    Core::Configs::Elements::ElementConfigPtr _currentElement;
};

}  // namespace Blendora::Game::Services
