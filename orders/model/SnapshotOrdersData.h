#pragma once
// The orders part of the cloud snapshot: what the snapshot writer stores and the loader hands
// back. Key names and their order are the stored format. Reading is outside input: members
// of the wrong kind read as their defaults, never throw.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Drevikon::Core::Saves {

struct SnapshotCustomerData {
    std::int64_t morbleId = 0;
    std::string name;
    std::string genes;
    std::string morbleClass;
    std::string releaserWallet;
};

struct SnapshotOrderItemRequirement {
    std::string elementId;
    int requiredCount = 1;
};

struct SnapshotCustomerOrder {
    std::string orderId;
    int slotIndex = 0;
    SnapshotCustomerData customer;
    bool hasCustomer = true;  // false when the stored record had none
    std::vector<SnapshotOrderItemRequirement> requirements;
    int rewardGold = 0;
    int rewardExp = 0;
    bool isFulfilled = false;
};

struct SnapshotOrdersData {
    std::vector<SnapshotCustomerOrder> orders;
    int pityCounter = 0;
};

nlohmann::ordered_json ToJson(const SnapshotOrdersData& data);
SnapshotOrdersData SnapshotOrdersFromJson(const nlohmann::ordered_json& json);

}  // namespace Drevikon::Core::Saves
