#pragma once
// One customer order. The service owns the records; the queue and the cards hold the same
// shared objects and read their counts.
#include <memory>
#include <string>
#include <vector>

#include "orders/model/CustomerModel.h"
#include "orders/model/CustomerOrderItemRequirement.h"

namespace Drevikon::Orders {

enum class CustomerOrderCurrencyType { Gold = 0, VTarnel = 1, Silver = 2 };

struct CustomerOrderData {
    CustomerOrderData(std::string orderId, std::shared_ptr<CustomerModel> customer,
                      std::vector<CustomerOrderItemRequirement> requirements, int rewardGold, int rewardExp,
                      CustomerOrderCurrencyType currency, float createdTimestamp)
        : OrderId(std::move(orderId)), Customer(std::move(customer)), Requirements(std::move(requirements)),
          RewardGold(rewardGold), RewardExp(rewardExp), RewardCurrency(currency), CreatedTimestamp(createdTimestamp) {}

    std::string OrderId;
    std::shared_ptr<CustomerModel> Customer;
    std::vector<CustomerOrderItemRequirement> Requirements;
    int RewardGold = 0;
    int RewardExp = 0;
    CustomerOrderCurrencyType RewardCurrency = CustomerOrderCurrencyType::Gold;
    float CreatedTimestamp = 0.0f;  // game seconds since start

    // Never for an order without requirements.
    bool IsAllFulfilled() const {
        if (Requirements.empty()) return false;
        for (const auto& r : Requirements)
            if (!r.IsFulfilled()) return false;
        return true;
    }
};

using CustomerOrderPtr = std::shared_ptr<CustomerOrderData>;

}  // namespace Drevikon::Orders
