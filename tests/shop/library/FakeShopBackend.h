#pragma once
// A shop backend for the library's tests: answers each call name with a set text (or fails it),
// at once, and keeps every call with its parameters.
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "shop/core/IShopBackendProvider.h"
#include "shop/core/IShopRewardReceiver.h"

namespace shop_tests {

struct FakeShopBackend final : Drevikon::Shop::Core::IShopBackendProvider {
    struct Call {
        std::string name;
        Drevikon::Shop::Core::ShopRpcParameters parameters;
    };
    std::map<std::string, std::string> replies;
    std::map<std::string, std::string> failures;  // name -> the failure's message
    std::vector<Call> calls;

    engine::Task<std::string> CallRpcAsync(std::string rpcName, Drevikon::Shop::Core::ShopRpcParameters parameters) override {
        calls.push_back({rpcName, parameters});
        if (const auto it = failures.find(rpcName); it != failures.end()) throw std::runtime_error(it->second);
        co_return replies[rpcName];
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const Call& c : calls) n += c.name == name;
        return n;
    }
};

struct FakeRewardReceiver final : Drevikon::Shop::Core::IShopRewardReceiver {
    std::vector<std::string> payloads;
    std::vector<std::string>* order = nullptr;  // where the receiver notes that it ran
    engine::Task<> HandleGameRewardAsync(std::string, std::optional<std::string> payload) override {
        payloads.push_back(payload.value_or("<none>"));
        if (order) order->push_back("reward");
        co_return;
    }
};

}  // namespace shop_tests
