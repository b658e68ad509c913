#pragma once
// A small map that walks its entries in the order they were first added: the material totals
// of a claim and the resources of a labour preview are shown in that order.
#include <algorithm>
#include <utility>
#include <vector>

namespace Drevikon::Vozerud::Labor {

template <class K, class V>
class InsertionOrderedMap {
public:
    using Entry = std::pair<K, V>;

    V& operator[](const K& key) {
        if (V* value = find(key)) return *value;
        return _entries.emplace_back(key, V{}).second;
    }
    V* find(const K& key) {
        auto it = std::find_if(_entries.begin(), _entries.end(), [&](const Entry& e) { return e.first == key; });
        return it == _entries.end() ? nullptr : &it->second;
    }
    const V* find(const K& key) const { return const_cast<InsertionOrderedMap*>(this)->find(key); }
    bool contains(const K& key) const { return find(key) != nullptr; }
    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

private:
    std::vector<Entry> _entries;
};

}  // namespace Drevikon::Vozerud::Labor
