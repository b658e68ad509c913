#pragma once
// An event of the account service: handlers are called in subscription order on the main
// loop; a handler may unsubscribe itself (or others) while being called.
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace Drevikon::Auth {

template <class Arg>
class AuthEvent {
public:
    using Handler = std::function<void(Arg)>;

    int Subscribe(Handler handler) {
        const int id = _nextId++;
        _handlers.emplace_back(id, std::move(handler));
        return id;
    }
    void Unsubscribe(int id) {
        std::erase_if(_handlers, [id](const auto& entry) { return entry.first == id; });
    }
    void Raise(Arg arg) const {
        const auto handlers = _handlers;
        for (const auto& [id, handler] : handlers) {
            const bool stillThere = std::any_of(_handlers.begin(), _handlers.end(), [id = id](const auto& e) { return e.first == id; });
            if (stillThere) handler(arg);
        }
    }
    size_t Count() const { return _handlers.size(); }

private:
    std::vector<std::pair<int, Handler>> _handlers;
    int _nextId = 1;
};

}  // namespace Drevikon::Auth
