#pragma once
// Customers read from backend replies and the built-in roster resource. Outside input: any
// text reads or is refused, never throws. A member of the wrong kind reads as missing.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "orders/model/CustomerModel.h"

namespace Drevikon::Orders {

struct CustomerListResult {
    std::optional<std::vector<CustomerModel>> customers;  // none when the text is no JSON array
    std::string error;                                     // why, when none
};

// A JSON array of customer objects; entries that are no object are skipped.
CustomerListResult ReadCustomerList(std::string_view text);

// The own-creature reply: one object, with the defaults of that call for missing members
// (id 0, name "Morble #<id>", genes "0x0", class "Beast", wallet = fallbackWallet). None for
// an empty reply, the text "null", or anything that is no object; `error` says why when the
// text could not be read at all.
std::optional<CustomerModel> ReadReleasedCustomer(std::string_view text, const std::string& fallbackWallet,
                                                  std::string* error = nullptr);

}  // namespace Drevikon::Orders
