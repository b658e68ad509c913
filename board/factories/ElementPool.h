#pragma once
// A pool of objects of one element kind: a creation step, a take step, a return step and a
// discard step (run on a returned object when the pool already keeps its maximum). Taking
// from an empty pool creates, then takes.
#include <cstddef>
#include <functional>
#include <vector>

namespace Blendora::Game::Factories {

// Item: a shared pointer or a handle, empty meaning none.
template <class Item>
class ElementPool {
public:
    using Ptr = Item;
    struct Steps {
        std::function<Ptr()> create;
        std::function<void(const Ptr&)> take;
        std::function<void(const Ptr&)> give;
        std::function<void(const Ptr&)> discard;
    };

    ElementPool(Steps steps, std::size_t initialCapacity, std::size_t maxSize)
        : _steps(std::move(steps)), _maxSize(maxSize) {
        _kept.reserve(initialCapacity);
    }

    Ptr Take() {
        Ptr object;
        if (_kept.empty()) {
            if (_steps.create) object = _steps.create();
        } else {
            object = std::move(_kept.back());
            _kept.pop_back();
        }
        if (object && _steps.take) _steps.take(object);
        return object;
    }

    void Return(Ptr object) {
        if (!object) return;
        if (_steps.give) _steps.give(object);
        if (_kept.size() >= _maxSize) {
            if (_steps.discard) _steps.discard(object);
            return;
        }
        _kept.push_back(std::move(object));
    }

    std::size_t KeptCount() const { return _kept.size(); }

private:
    Steps _steps;
    std::size_t _maxSize;
    std::vector<Ptr> _kept;
};

}  // namespace Blendora::Game::Factories
