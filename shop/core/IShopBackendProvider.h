#pragma once
// How the shop reaches a backend: a remote procedure call by name with named parameters, in
// the order given, answered by the reply's text. A failure reaches the caller as a failed await.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/tasks/Task.h"

namespace Drevikon::Shop::Core {

// A parameter's value: none, a text or an integer.
using ShopRpcValue = std::variant<std::monostate, std::string, std::int64_t>;
using ShopRpcParameters = std::vector<std::pair<std::string, ShopRpcValue>>;

class IShopBackendProvider {
public:
    virtual ~IShopBackendProvider() = default;
    virtual engine::Task<std::string> CallRpcAsync(std::string rpcName, ShopRpcParameters parameters) = 0;
};

}  // namespace Drevikon::Shop::Core
