#pragma once
// A process-wide list of the live objects of one kind, in the order they joined. A component
// keeps one as a member, joins on enable and leaves on disable or destroy; the member leaves
// by itself when the component is destroyed, so the list never holds a dangling pointer.
#include <algorithm>
#include <vector>

namespace engine {

template <class T>
class EnabledList {
public:
    EnabledList() = default;
    ~EnabledList() { leave(); }
    EnabledList(const EnabledList&) = delete;
    EnabledList& operator=(const EnabledList&) = delete;

    static const std::vector<T*>& all() { return items(); }

    void join(T* item) {
        if (_item) return;
        items().push_back(item);
        _item = item;
    }
    void leave() {
        if (!_item) return;
        auto& list = items();
        list.erase(std::remove(list.begin(), list.end(), _item), list.end());
        _item = nullptr;
    }

private:
    static std::vector<T*>& items() {
        static std::vector<T*> list;
        return list;
    }
    T* _item = nullptr;
};

}  // namespace engine
