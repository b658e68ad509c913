// The customers' readers: which forms each member takes. A member of the wrong kind reads as
// absent, so the call's default stands in.
#include <gtest/gtest.h>

#include <string>

#include "orders/model/CustomerJson.h"

using namespace Drevikon::Orders;

namespace {

// Flattens what two JSON readers return into one pipe-joined line, so that a table row can state
// five members as a single string. The list reader leaves absent members at zero or empty, while
// the released-creature reader fills in a name built from the id, genes 0x0, class Beast and the
// caller's wallet. The first test gives the same object to both readers, and the second gives
// whole texts and checks which are refused.
std::string customerText(const CustomerModel& c) {
    return std::to_string(c.MorbleId) + "|" + c.Name + "|" + c.Genes + "|" + c.Class + "|" + c.ReleaserWallet;
}

TEST(CustomerJson, TheFormsOfEachMemberInTheListAndTheOwnCreatureReply) {
    struct Case {
        const char* object;
        const char* inList;
        const char* released;  // with the fallback wallet "0xw"
    };
    // The largest signed 64-bit id is kept, and one more reads as absent instead of wrapping. 5.0
    // is absent too, since an id must be written as an integer. An empty name counts as present,
    // so the last row keeps it and does not become "Morble #3".
    const Case cases[] = {
        {"{}", "0||||", "0|Morble #0|0x0|Beast|0xw"},
        {R"({"id":5,"name":"Ann","genes":"0x12","class":"Bug","releaser_wallet":"0xr"})", "5|Ann|0x12|Bug|0xr",
         "5|Ann|0x12|Bug|0xr"},
        {R"({"id":-5})", "-5||||", "-5|Morble #-5|0x0|Beast|0xw"},
        {R"({"id":9223372036854775807})", "9223372036854775807||||", "9223372036854775807|Morble #9223372036854775807|0x0|Beast|0xw"},
        {R"({"id":9223372036854775808})", "0||||", "0|Morble #0|0x0|Beast|0xw"},
        {R"({"id":5.0})", "0||||", "0|Morble #0|0x0|Beast|0xw"},
        {R"({"id":"5"})", "0||||", "0|Morble #0|0x0|Beast|0xw"},
        {R"({"id":true})", "0||||", "0|Morble #0|0x0|Beast|0xw"},
        {R"({"id":null})", "0||||", "0|Morble #0|0x0|Beast|0xw"},
        {R"({"id":[5],"name":5,"genes":null,"class":{},"releaser_wallet":false})", "0||||", "0|Morble #0|0x0|Beast|0xw"},
        {R"({"id":3,"name":""})", "3||||", "3||0x0|Beast|0xw"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        const auto list = ReadCustomerList(std::string("[") + c.object + "]");
        ASSERT_TRUE(list.customers);
        ASSERT_EQ(list.customers->size(), 1u);
        EXPECT_EQ(customerText(list.customers->front()), c.inList);
        std::string error;
        const auto own = ReadReleasedCustomer(c.object, "0xw", &error);
        ASSERT_TRUE(own);
        EXPECT_EQ(customerText(*own), c.released);
        EXPECT_TRUE(error.empty());
    }
}

TEST(CustomerJson, TheFormsOfTheWholeText) {
    struct Case {
        const char* text;
        const char* list;      // the count read, or "!" when refused
        const char* released;  // "one", "none", or "none!" when it says the text is no JSON
    };
    // Array elements that are not objects are skipped: of the six in the mixed array, {} and
    // {"id":2} are read, hence 2.
    const Case cases[] = {
        {"", "!", "none"},
        {"null", "!", "none"},
        {" null", "!", "none"},
        {"[]", "0", "none"},
        {R"([{}, 1, null, "x", [], {"id":2}])", "2", "none"},
        {"{}", "!", "one"},
        {"5", "!", "none"},
        {R"("x")", "!", "none"},
        {"[", "!", "none!"},
        {"oops", "!", "none!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto list = ReadCustomerList(c.text);
        EXPECT_EQ(list.customers ? std::to_string(list.customers->size()) : "!", c.list);
        // A list and an error message exclude each other, and a refused text must leave a message.
        EXPECT_EQ(list.customers.has_value(), list.error.empty());
        std::string error;
        const auto own = ReadReleasedCustomer(c.text, "0xw", &error);
        EXPECT_EQ(std::string(own ? "one" : "none") + (error.empty() ? "" : "!"), c.released);
    }
}

}  // namespace
