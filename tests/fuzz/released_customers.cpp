// The released-creature replies and the shipped roster: any text reads or is refused, never
// throws; every customer read can be named for display.
#include "orders/model/CustomerJson.h"
#include "tests/fuzz/support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::setUp();
    const auto text = fuzzing::textOf(data, size);
    const auto list = Drevikon::Orders::ReadCustomerList(text);
    if (list.customers) {
        for (const auto& c : *list.customers) {
            const auto name = c.CleanName();
            if (name.empty()) fuzzing::fail("a customer without a display name");
            if (name.find('<') != std::string::npos) fuzzing::fail("markup kept in a display name");
            (void)c.TruncatedName();
        }
    } else if (list.error.empty()) {
        fuzzing::fail("a refused roster without a reason");
    }
    std::string error;
    if (const auto own = Drevikon::Orders::ReadReleasedCustomer(text, "0xwallet", &error)) {
        (void)own->CleanName();
        if (Drevikon::Orders::EscapeRichText(own->Class).find('<') != std::string::npos) fuzzing::fail("markup survived escaping");
    }
    return 0;
}
