#pragma once
// A list of listeners a control calls (a button's click, a toggle's change). Each listener
// gets an id to remove it by; listeners added or removed while the event runs take effect
// from the next call.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    int addListener(Listener listener) {
        int id = ++_nextId;
        _listeners.emplace_back(id, std::move(listener));
        return id;
    }
    void removeListener(int id) {
        std::erase_if(_listeners, [id](const auto& entry) { return entry.first == id; });
    }
    void removeAllListeners() { _listeners.clear(); }
    size_t listenerCount() const { return _listeners.size(); }

    void invoke(Args... args) const {
        auto snapshot = _listeners;
        for (auto& [id, fn] : snapshot)
            if (fn) fn(args...);
    }

private:
    std::vector<std::pair<int, Listener>> _listeners;
    int _nextId = 0;
};

}  // namespace engine::ui
