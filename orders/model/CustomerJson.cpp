#include "orders/model/CustomerJson.h"

#include <nlohmann/json.hpp>

namespace Drevikon::Orders {

namespace {

using nlohmann::json;

std::optional<std::int64_t> integerOf(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    if (it->is_number_integer()) {
        if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX))
            return std::nullopt;
        return it->get<std::int64_t>();
    }
    return std::nullopt;
}

std::optional<std::string> textOf(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

CustomerModel customerFrom(const json& o) {
    CustomerModel c;
    c.MorbleId = integerOf(o, "id").value_or(0);
    c.Name = textOf(o, "name").value_or("");
    c.Genes = textOf(o, "genes").value_or("");
    c.Class = textOf(o, "class").value_or("");
    c.ReleaserWallet = textOf(o, "releaser_wallet").value_or("");
    return c;
}

}  // namespace

CustomerListResult ReadCustomerList(std::string_view text) {
    CustomerListResult result;
    json parsed = json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) {
        result.error = "the text is not JSON";
        return result;
    }
    if (!parsed.is_array()) {
        result.error = "the JSON is not an array of customers";
        return result;
    }
    std::vector<CustomerModel> customers;
    customers.reserve(parsed.size());
    for (const auto& entry : parsed)
        if (entry.is_object()) customers.push_back(customerFrom(entry));
    result.customers = std::move(customers);
    return result;
}

std::optional<CustomerModel> ReadReleasedCustomer(std::string_view text, const std::string& fallbackWallet,
                                                  std::string* error) {
    if (text.empty() || text == "null") return std::nullopt;
    json parsed = json::parse(text.begin(), text.end(), nullptr, false);
    if (parsed.is_discarded()) {
        if (error) *error = "the reply is not JSON";
        return std::nullopt;
    }
    if (!parsed.is_object()) return std::nullopt;
    CustomerModel c;
    c.MorbleId = integerOf(parsed, "id").value_or(0);
    c.Name = textOf(parsed, "name").value_or("Morble #" + std::to_string(c.MorbleId));
    c.Genes = textOf(parsed, "genes").value_or("0x0");
    c.Class = textOf(parsed, "class").value_or("Beast");
    c.ReleaserWallet = textOf(parsed, "releaser_wallet").value_or(fallbackWallet);
    return c;
}

}  // namespace Drevikon::Orders
