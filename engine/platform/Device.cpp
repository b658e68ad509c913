/*
 * Holds one process-wide record of platform facts and a single table of listeners behind static
 * functions. Setters store a value and getters read it back, without asking the system. The add
 * functions append a row with one callback filled in and hand back its id. The notify and deliver
 * functions copy the table and call the rows that carry their kind of callback. No lock guards the
 * record, so calls have to come from one thread at a time.
 */
#include "engine/platform/Device.h"

#include <algorithm>
#include <vector>

#include "engine/globals/GlobalResets.h"

namespace engine {

namespace {
// One row type serves all three kinds: the add functions fill one callback and leave the other two
// empty, and the emptiness test in the notify functions tells the kinds apart.
struct Listener {
    int id = 0;
    std::function<void(bool)> pause;
    std::function<void()> quit;
    std::function<void(const std::string&)> link;
};
struct DeviceState {
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    int quality = Device::kDefaultQualityLevel;
    bool paused = false;
    bool mobile = false;
    // One counter numbers all kinds of listener, so removeListener needs only the id. It starts at
    // 1, so 0 is not handed out.
    int nextId = 1;
    std::string launchUrl;
    std::vector<Listener> listeners;
};
// Never destroyed: process-wide services that outlive main (their own statics) still remove
// their listeners at exit.
DeviceState& state() {
    static DeviceState* s = new DeviceState;
    return *s;
}
}  // namespace

NetworkReachability Device::internetReachability() { return state().reachability; }
void Device::setInternetReachability(NetworkReachability reachability) { state().reachability = reachability; }

int Device::qualityLevel() { return state().quality; }
// Negative levels become 0 and there is no upper limit: -3 is stored as 0, 7 stays 7.
void Device::setQualityLevel(int level) { state().quality = std::max(0, level); }

int Device::addPauseListener(std::function<void(bool)> listener) {
    const int id = state().nextId++;
    state().listeners.push_back({id, std::move(listener), nullptr, nullptr});
    return id;
}

int Device::addQuitListener(std::function<void()> listener) {
    const int id = state().nextId++;
    state().listeners.push_back({id, nullptr, std::move(listener), nullptr});
    return id;
}

void Device::removeListener(int id) {
    auto& listeners = state().listeners;
    // An id that is not in the table removes nothing, and the remaining listeners keep their
    // order.
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(), [id](const Listener& l) { return l.id == id; }),
                    listeners.end());
}

void Device::notifyPause(bool paused) {
    // Only a change is passed on, so two pauses in a row tell the listeners once. The flag is
    // stored before the calls, so a listener that asks paused() gets the new value.
    if (state().paused == paused) return;
    state().paused = paused;
    // A copy: a listener may remove itself or others while being told.
    const std::vector<Listener> listeners = state().listeners;
    for (const Listener& l : listeners) {
        if (l.pause) l.pause(paused);
    }
}

void Device::notifyQuit() {
    const std::vector<Listener> listeners = state().listeners;
    for (const Listener& l : listeners) {
        if (l.quit) l.quit();
    }
}

bool Device::paused() { return state().paused; }

const std::string& Device::launchUrl() { return state().launchUrl; }
void Device::setLaunchUrl(std::string url) { state().launchUrl = std::move(url); }

int Device::addDeepLinkListener(std::function<void(const std::string&)> listener) {
    const int id = state().nextId++;
    state().listeners.push_back({id, nullptr, nullptr, std::move(listener)});
    return id;
}

void Device::deliverDeepLink(const std::string& url) {
    const std::vector<Listener> listeners = state().listeners;
    for (const Listener& l : listeners) {
        if (l.link) l.link(url);
    }
}
bool Device::isMobilePlatform() { return state().mobile; }

void Device::setMobilePlatform(bool mobile) { state().mobile = mobile; }

void Device::reset() { state() = DeviceState{}; }

}  // namespace engine

namespace {
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Interface, "engine::Device", &engine::Device::reset);
}  // namespace
