/*
 * Runs the reward queue kept in the service model and turns it into saved ids and back. Loading
 * looks each id up in the configs service, while GetData walks the queue and collects the ids
 * again. The current kind is stored apart from the queue, so it can differ from the head until
 * GetNext or ReplaceStock brings them together.
 */
#include "board/services/stock/ElementsStockService.h"

#include <string>
#include <vector>

#include "board/saves/ElementsStockData.h"
#include "engine/log/Log.h"

namespace Blendora::Game::Services {

void ElementsStockService::CreateStock() {
    SetupStock(ElementsStock::ElementsStockData{});
    if (_saveService) (void)_saveService->Save(Core::Saves::GameSaveType::Stock);
}

void ElementsStockService::SetupStock(const Core::ElementsStock::IElementsStockData& stockData) {
    if (!_serviceModel) {
        engine::Log::error("[ElementsStockService] No stock model; the stock stays empty.");
        return;
    }
    // An empty record returns before the configs check, so CreateStock works without a configs
    // service and logs no error.
    if (stockData.Elements().empty()) return;
    if (!_configsService) {
        engine::Log::error("[ElementsStockService] No configs service; the saved stock cannot be read.");
        return;
    }
    // Ids without a config are dropped and the order of the rest is kept: "a", "x", "b" with "x"
    // unknown queues "a" then "b". The current kind is not touched here.
    for (const std::string& id : stockData.Elements())
        if (auto config = _configsService->GetConfig(id)) _serviceModel->Elements.push_back(std::move(config));
}

void ElementsStockService::ReplaceStock(const Core::ElementsStock::IElementsStockData& stockData) {
    if (!_serviceModel) {
        engine::Log::error("[ElementsStockService] No stock model; the stock stays empty.");
        return;
    }
    // Clearing has to come first because SetupStock only appends.
    _serviceModel->Elements.clear();
    SetupStock(stockData);
    _currentElement = _serviceModel->Elements.empty() ? nullptr : _serviceModel->Elements.front();
}

void ElementsStockService::Add(const Core::Configs::Elements::ElementConfigPtr& elementConfig) {
    if (!_serviceModel) return;
    if (!elementConfig) {
        engine::Log::warning("[ElementsStockService] Ignored an empty element kind.");
        return;
    }
    // Taken before the push, since afterwards the queue is never empty.
    const bool wasEmpty = _serviceModel->Elements.empty();
    _serviceModel->Elements.push_back(elementConfig);
    if (wasEmpty) _currentElement = elementConfig;
    if (_saveService) (void)_saveService->Save(Core::Saves::GameSaveType::Stock);
}

bool ElementsStockService::Remove() {
    if (!_serviceModel || _serviceModel->Elements.empty()) return false;
    _serviceModel->Elements.pop_front();
    return true;
}

Core::Configs::Elements::ElementConfigPtr ElementsStockService::GetNext() {
    // Peeks without removing: repeated calls give the same kind until Remove takes the head off.
    _currentElement = _serviceModel && !_serviceModel->Elements.empty() ? _serviceModel->Elements.front() : nullptr;
    return _currentElement;
}

Core::Configs::Elements::ElementConfigPtr ElementsStockService::GetCurrent() { return _currentElement; }

std::shared_ptr<Core::ElementsStock::IElementsStockData> ElementsStockService::GetData() {
    auto data = std::make_shared<ElementsStock::ElementsStockData>();
    if (!_serviceModel) return data;
    std::vector<std::string> ids;
    ids.reserve(_serviceModel->Elements.size());
    // Id() is called without a null check, which relies on Add and SetupStock keeping null kinds
    // out of the queue.
    for (const auto& config : _serviceModel->Elements) ids.push_back(config->Id());
    data->SetElements(std::move(ids));
    return data;
}

}  // namespace Blendora::Game::Services
