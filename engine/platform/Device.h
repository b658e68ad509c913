#pragma once
// Device services: internet reachability, graphics quality, the application's pause and
// quit notifications, and the links it is opened with (the launch URL, and links delivered
// while it runs). Reachability is whatever was last set (reachable unless told
// otherwise); there is no live probe on the desktop.
#include <functional>
#include <string>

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

    // The URL the application was opened with; empty when none. A link is outside input and
    // may carry tokens: whoever logs it logs it without query and fragment.
    static const std::string& launchUrl();
    static void setLaunchUrl(std::string url);
    // Listeners for links delivered while running; deliverDeepLink is the platform's (and
    // tests') way in, on the main loop.
    static int addDeepLinkListener(std::function<void(const std::string& url)> listener);
    static void deliverDeepLink(const std::string& url);

    // Whether the program runs on a phone or tablet platform (touch first, no hover); false on
    // the desktop unless a preview or a test says otherwise.
    static bool isMobilePlatform();
    static void setMobilePlatform(bool mobile);

    // Back to the defaults, listeners dropped (tests).
    static void reset();
};

}  // namespace engine
