/*
 * Converts the orders part of the snapshot to and from JSON. Both directions spell the same keys,
 * so a key changed in one must change in the other or its value reads back as the default. Reading
 * starts from default records and fills in what has the right kind, so a damaged order loses its
 * bad members rather than the whole list.
 */
#include "orders/model/SnapshotOrdersData.h"

#include <cstdint>

#include "roster/model/ConfigJson.h"

namespace Drevikon::Core::Saves {

namespace {

using Json = nlohmann::ordered_json;

using Drevikon::Configs::Json::IntOr;
using Drevikon::Configs::Json::TextOr;

// Ids are 64-bit: an integer in range, else 0.
std::int64_t idOr(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer()) return 0;
    // The cast below would turn a value above INT64_MAX into a negative id: 9223372036854775808
    // reads as 0 instead.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) return 0;
    return it->get<std::int64_t>();
}

bool boolOr(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

Json ToJson(const SnapshotOrdersData& data) {
    Json orders = Json::array();
    for (const auto& o : data.orders) {
        Json requirements = Json::array();
        // A braced list of pairs that each begin with a string becomes a JSON object, and
        // ordered_json keeps the keys in the order written here.
        for (const auto& r : o.requirements) requirements.push_back({{"elementId", r.elementId}, {"requiredCount", r.requiredCount}});
        orders.push_back({{"orderId", o.orderId},
                          {"slotIndex", o.slotIndex},
                          {"customer",
                           {{"morbleId", o.customer.morbleId},
                            {"name", o.customer.name},
                            {"genes", o.customer.genes},
                            {"morbleClass", o.customer.morbleClass},
                            {"releaserWallet", o.customer.releaserWallet}}},
                          {"requirements", requirements},
                          {"rewardGold", o.rewardGold},
                          {"rewardExp", o.rewardExp},
                          {"isFulfilled", o.isFulfilled}});
    }
    return {{"orders", orders}, {"pityCounter", data.pityCounter}};
}

SnapshotOrdersData SnapshotOrdersFromJson(const Json& json) {
    SnapshotOrdersData data;
    if (!json.is_object()) return data;
    // Read before the list is checked, so the counter survives a snapshot whose orders are missing
    // or no array.
    data.pityCounter = IntOr(json, "pityCounter", 0);
    const auto orders = json.find("orders");
    if (orders == json.end() || !orders->is_array()) return data;
    for (const auto& o : *orders) {
        // A skipped entry leaves no gap, so later orders move up in the vector; slotIndex still
        // carries the stored slot.
        if (!o.is_object()) continue;
        SnapshotCustomerOrder order;
        order.orderId = TextOr(o, "orderId");
        order.slotIndex = IntOr(o, "slotIndex", 0);
        const auto customer = o.find("customer");
        if (customer != o.end() && customer->is_object()) {
            order.customer.morbleId = idOr(*customer, "morbleId");
            order.customer.name = TextOr(*customer, "name");
            order.customer.genes = TextOr(*customer, "genes");
            order.customer.morbleClass = TextOr(*customer, "morbleClass");
            order.customer.releaserWallet = TextOr(*customer, "releaserWallet");
        } else {
            // Tells a missing customer from a customer object with unusable members, which leaves
            // the flag true.
            order.hasCustomer = false;
        }
        if (const auto reqs = o.find("requirements"); reqs != o.end() && reqs->is_array()) {
            for (const auto& r : *reqs) {
                if (!r.is_object()) continue;
                order.requirements.push_back({TextOr(r, "elementId"), IntOr(r, "requiredCount", 1)});
            }
        }
        order.rewardGold = IntOr(o, "rewardGold", 0);
        order.rewardExp = IntOr(o, "rewardExp", 0);
        order.isFulfilled = boolOr(o, "isFulfilled");
        data.orders.push_back(std::move(order));
    }
    return data;
}

}  // namespace Drevikon::Core::Saves
