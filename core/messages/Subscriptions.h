#pragma once
// Holds bus subscriptions and removes them all when it is destroyed (or cleared), so an
// object that keeps one as a member is unsubscribed when it dies:
//
//   Subscriptions _subs;
//   _subs += bus->AddListener<LoadedGameMessage>(this, &HudView::OnLoaded);
#include <cstddef>
#include <vector>

#include "core/messages/ListenerId.h"

namespace Blendora::Core::Messages {

class Subscriptions {
public:
    Subscriptions() = default;
    ~Subscriptions() { Clear(); }
    Subscriptions(const Subscriptions&) = delete;
    Subscriptions& operator=(const Subscriptions&) = delete;
    Subscriptions(Subscriptions&& other) noexcept : _ids(std::move(other._ids)) { other._ids.clear(); }
    Subscriptions& operator=(Subscriptions&& other) noexcept;

    void Add(ListenerId listener) {
        if (listener) _ids.push_back(listener);
    }
    Subscriptions& operator+=(ListenerId listener) {
        Add(listener);
        return *this;
    }
    // Unsubscribes everything held, newest first.
    void Clear();
    size_t Size() const { return _ids.size(); }

private:
    std::vector<ListenerId> _ids;
};

}  // namespace Blendora::Core::Messages
