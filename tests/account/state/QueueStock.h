#pragma once
// The reward stock as a plain queue of kind ids, for the snapshot tests and bench.
#include <memory>
#include <string>
#include <vector>

#include "board/saves/ElementsStockData.h"
#include "core/config/elements/ElementConfig.h"
#include "core/services/IElementsStockService.h"

namespace snapshot_tests {

class QueueStock final : public Blendora::Core::Services::IElementsStockService {
public:
    using ElementConfigPtr = Blendora::Core::Configs::Elements::ElementConfigPtr;

    void CreateStock() override { ids.clear(); }
    // The real stock appends here; the snapshot must use ReplaceStock.
    void SetupStock(const Blendora::Core::ElementsStock::IElementsStockData& data) override {
        ids.insert(ids.end(), data.Elements().begin(), data.Elements().end());
    }
    void ReplaceStock(const Blendora::Core::ElementsStock::IElementsStockData& data) override { ids = data.Elements(); }
    void Add(const ElementConfigPtr& kind) override {
        if (kind) ids.push_back(kind->Id());
    }
    bool Remove() override {
        if (ids.empty()) return false;
        ids.erase(ids.begin());
        return true;
    }
    ElementConfigPtr GetNext() override { return nullptr; }
    ElementConfigPtr GetCurrent() override { return nullptr; }
    std::shared_ptr<Blendora::Core::ElementsStock::IElementsStockData> GetData() override {
        auto data = std::make_shared<Blendora::Game::ElementsStock::ElementsStockData>();
        data->SetElements(ids);
        return data;
    }

    std::vector<std::string> ids;
};

}  // namespace snapshot_tests
