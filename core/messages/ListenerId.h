#pragma once
// One bus subscription: the message type it listens to and a number unique in the process
// (never reused, so a stale id never removes a newer listener). 0 names none.
#include <cstdint>
#include <typeindex>

namespace Blendora::Core::Messages {

struct ListenerId {
    std::type_index type = typeid(void);
    std::uint64_t id = 0;

    explicit operator bool() const { return id != 0; }
    bool operator==(const ListenerId&) const = default;
};

}  // namespace Blendora::Core::Messages
