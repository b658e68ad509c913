#pragma once
// Device services: internet reachability, graphics quality, and the application's pause and
// quit notifications. Reachability is whatever was last set (reachable unless told
// otherwise); there is no live probe on the desktop.
#include <functional>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Device {
public:
    static NetworkReachability internetReachability();
    static void setInternetReachability(NetworkReachability reachability);

    // Graphics quality level, 0 = lowest; the default is kDefaultQualityLevel.
    static int qualityLevel();
    static void setQualityLevel(int level);
    static constexpr int kDefaultQualityLevel = 2;

    // Listeners for pause (true) / resume (false) and quit. The ids remove them.
    static int addPauseListener(std::function<void(bool paused)> listener);
    static int addQuitListener(std::function<void()> listener);
    static void removeListener(int id);
    // Called by the platform shell; tell every listener.
    static void notifyPause(bool paused);
    static void notifyQuit();
    static bool paused();

    // Back to the defaults, listeners dropped (tests).
    static void reset();
};

}  // namespace engine
