#include "orders/model/CustomerJson.h"

#include <nlohmann/json.hpp>

#include "core/utils/JsonMembers.h"

namespace Drevikon::Orders {

namespace {

using nlohmann::json;
using Blendora::Core::Utils::BasicJsonRecordReader;
using Blendora::Core::Utils::CustomerMembers;

using Reader = BasicJsonRecordReader<json>;

// The text members over what c holds: a member that is missing or of the wrong kind keeps it.
void readTexts(Reader& r, CustomerModel& c) {
    r.text("name", c.Name);
    r.text("genes", c.Genes);
    r.text("class", c.Class);
    r.text("releaser_wallet", c.ReleaserWallet);
}

CustomerModel customerFrom(const json& o) {
    CustomerModel c;
    std::string unused;  // a damaged member reads as absent, so nothing stops the customer
    Reader r(o, "", unused, CustomerMembers);
    r.int64("id", c.MorbleId);
    readTexts(r, c);
    return c;
}

}  // namespace

CustomerListResult ReadCustomerList(std::string_view text) {
    CustomerListResult result;
    // The last argument turns exceptions off, so broken text comes back as a discarded value.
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
    // Entries that are not objects are skipped without an error: [{"id": 7}, 3] gives one
    // customer.
    for (const auto& entry : parsed)
        if (entry.is_object()) customers.push_back(customerFrom(entry));
    result.customers = std::move(customers);
    return result;
}

// Empty text, null and JSON that is not an object all give no customer and leave error untouched;
// only text that is not JSON sets it. The error pointer may be null.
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
    std::string unused;
    Reader r(parsed, "", unused, CustomerMembers);
    r.int64("id", c.MorbleId);
    // The id must be read before this line, and the fallbacks set before readTexts, which replaces
    // only what the reply holds. {"id": 7} alone gives "Morble #7", "0x0", "Beast" and the
    // fallback wallet.
    c.Name = "Morble #" + std::to_string(c.MorbleId);
    c.Genes = "0x0";
    c.Class = "Beast";
    c.ReleaserWallet = fallbackWallet;
    readTexts(r, c);
    return c;
}

}  // namespace Drevikon::Orders
