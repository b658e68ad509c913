#include "engine/globals/GlobalResets.h"

#include <algorithm>
#include <tuple>

#include "engine/log/Log.h"

namespace engine {

namespace {

struct Entry {
    ResetStage stage;
    std::string name;
    std::function<void()> reset;
};

// Built on first use: registrations run from other libraries' static initialisers.
std::vector<Entry>& entries() {
    static std::vector<Entry> list;
    return list;
}

bool runsBefore(const Entry& a, const Entry& b) {
    return std::tie(a.stage, a.name) < std::tie(b.stage, b.name);
}

}  // namespace

bool GlobalResets::add(ResetStage stage, std::string name, std::function<void()> reset) {
    auto& list = entries();
    const bool taken = std::any_of(list.begin(), list.end(), [&](const Entry& e) { return e.name == name; });
    if (taken) {
        Log::warning("[GlobalResets] A reset is already registered as " + name + "; the first one stays.");
        return true;
    }
    Entry entry{stage, std::move(name), std::move(reset)};
    list.insert(std::upper_bound(list.begin(), list.end(), entry, runsBefore), std::move(entry));
    return true;
}

void GlobalResets::resetAll() {
    // A copy: a reset may touch state whose first use registers another reset.
    const auto list = entries();
    for (const auto& entry : list)
        if (entry.reset) entry.reset();
}

std::vector<std::string> GlobalResets::names() {
    std::vector<std::string> out;
    for (const auto& entry : entries()) out.push_back(entry.name);
    return out;
}

}  // namespace engine
