/*
 * Keeps one ordered list of layer names for the whole program, where a name's index is its sort
 * value. Lookups search the list on each call, matching exactly and taking the first of any
 * duplicates. define() replaces the whole list, so values obtained earlier may no longer match
 * their layers.
 */
#include "engine/ui/SortingLayers.h"

#include <algorithm>
#include <set>

#include "engine/globals/GlobalResets.h"
#include "engine/log/Log.h"

namespace engine::ui {
namespace {

struct State {
    std::vector<std::string> names{SortingLayers::Default};
    std::set<std::string, std::less<>> reported;
};

State& state() {
    // Built on first call, so it is ready even for code that runs during static initialisation.
    static State s;
    return s;
}

}  // namespace

void SortingLayers::define(std::vector<std::string> bottomToTop) {
    auto& s = state();
    if (std::find(bottomToTop.begin(), bottomToTop.end(), Default) == bottomToTop.end())
        bottomToTop.insert(bottomToTop.begin(), Default);
    s.names = std::move(bottomToTop);
    // A name still unknown under the new list is reported afresh.
    s.reported.clear();
}

const std::vector<std::string>& SortingLayers::names() { return state().names; }

bool SortingLayers::has(std::string_view name) {
    auto& n = state().names;
    return std::find(n.begin(), n.end(), name) != n.end();
}

int SortingLayers::valueOf(std::string_view name) {
    auto& s = state();
    auto find = [&](std::string_view n) {
        auto it = std::find(s.names.begin(), s.names.end(), n);
        return it == s.names.end() ? -1 : static_cast<int>(it - s.names.begin());
    };
    if (!name.empty()) {
        int v = find(name);
        if (v >= 0) return v;
        if (s.reported.insert(std::string(name)).second)
            Log::warning("[SortingLayers] Unknown sorting layer '" + std::string(name) + "', drawing it as Default.");
    }
    return find(Default);
}

void SortingLayers::reset() { state() = State{}; }

}  // namespace engine::ui

namespace {
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Interface, "engine::ui::SortingLayers", &engine::ui::SortingLayers::reset);
}  // namespace
