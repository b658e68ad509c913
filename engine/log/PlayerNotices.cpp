/*
 * Keeps the waiting notices in one process-wide list behind a mutex; since take empties it, a text
 * that was already shown can be posted again.
 */
#include "engine/log/PlayerNotices.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace engine {

namespace {

struct Pending {
    std::mutex mutex;
    std::vector<std::string> texts;
};

// Built on first use, so a post during static initialization finds a ready list.
Pending& pending() {
    static Pending p;
    return p;
}

}  // namespace

void PlayerNotices::post(std::string_view text) {
    auto& p = pending();
    std::lock_guard lock(p.mutex);
    // The same notice from several stores shows once.
    if (std::find(p.texts.begin(), p.texts.end(), text) == p.texts.end()) p.texts.emplace_back(text);
}

std::vector<std::string> PlayerNotices::take() {
    auto& p = pending();
    std::lock_guard lock(p.mutex);
    return std::exchange(p.texts, {});
}

}  // namespace engine
