/*
 * Checks the static Screen and Device state: safe area and orientation, then reachability, quality
 * level and the pause and quit listeners. Both classes keep their values between calls, so each
 * step builds on the ones before it and the order of the lines matters.
 */
#include <gtest/gtest.h>

#include "engine/platform/Device.h"
#include "engine/platform/Screen.h"

using engine::Device;
using engine::Screen;

TEST(Screen, SafeAreaIsTheWholeScreenUnlessSetAndStaysOnScreen) {
    Screen::setSize(540, 960);
    EXPECT_EQ(Screen::orientation(), engine::ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::safeArea(), (engine::RectF{0, 0, 540, 960}));
    Screen::setSafeArea({0, 44, 540, 882});  // a notch and a home bar
    EXPECT_EQ(Screen::safeArea(), (engine::RectF{0, 44, 540, 882}));
    // The rectangle is cut to the 540 x 960 screen: x runs from -10 to 590 and becomes 0 to 540, y
    // runs from 900 to 1100 and ends at 960, which leaves a height of 60.
    Screen::setSafeArea({-10, 900, 600, 200});
    EXPECT_EQ(Screen::safeArea(), (engine::RectF{0, 900, 540, 60}));
    Screen::setSize(1024, 768);
    EXPECT_EQ(Screen::orientation(), engine::ScreenOrientation::Landscape);
    Screen::setSize(0, 10);  // ignored
    EXPECT_EQ(Screen::width(), 1024);
    // Brings back both the default size and a safe area that follows it, undoing the changes
    // above.
    Screen::reset();
    EXPECT_EQ(Screen::safeArea(), (engine::RectF{0, 0, 540, 960}));
}

TEST(Device, ReachableByDefaultAndListenersToldOncePerChange) {
    EXPECT_NE(Device::internetReachability(), engine::NetworkReachability::NotReachable);
    Device::setInternetReachability(engine::NetworkReachability::NotReachable);
    EXPECT_EQ(Device::internetReachability(), engine::NetworkReachability::NotReachable);
    EXPECT_EQ(Device::qualityLevel(), Device::kDefaultQualityLevel);
    // Levels below the range are raised to 0.
    Device::setQualityLevel(-3);
    EXPECT_EQ(Device::qualityLevel(), 0);

    std::vector<std::string> heard;
    int selfRemoving = 0;
    // The callback reads selfRemoving by reference when it runs, because the id is not known until
    // addPauseListener returns. Removing itself during a notification must not make the next
    // listener miss its turn.
    selfRemoving = Device::addPauseListener([&](bool paused) {
        heard.push_back(paused ? "first paused" : "first resumed");
        Device::removeListener(selfRemoving);
    });
    Device::addPauseListener([&](bool paused) { heard.push_back(paused ? "paused" : "resumed"); });
    const int quitId = Device::addQuitListener([&] { heard.push_back("quit"); });
    Device::notifyPause(true);
    Device::notifyPause(true);  // no change, nobody told
    Device::notifyPause(false);
    // The quit listener goes before the notification, so "quit" must be absent from the list
    // below.
    Device::removeListener(quitId);
    Device::notifyQuit();
    EXPECT_EQ(heard, (std::vector<std::string>{"first paused", "paused", "resumed"}));
}
