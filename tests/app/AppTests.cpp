// Runs the real executable headless, the way a player's machine without a display would.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "engine/render/Image.h"
#include "tests/support/TempDir.h"

namespace {
int run(const std::string& arguments, const testing_support::TempDir& dir) {
    // The display is removed so the window falls back to offscreen rendering; saves go to the
    // test's own folder.
    const std::string command = "cd '" + dir.str() + "' && env -u DISPLAY -u WAYLAND_DISPLAY LIBGL_ALWAYS_SOFTWARE=1 " +
                                "PELLUCINE_DATA_DIR='" + dir.str() + "/data' '" + PELLUCINE_EXECUTABLE + "' " +
                                arguments + " > out.txt 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

TEST(PellucineApp, ScreenshotOfTheBoardWithoutADisplay) {
    testing_support::TempDir dir;
    ASSERT_EQ(run("--screenshot shot.png --size 300x400", dir), 0);
    auto shot = engine::Image::loadPng((dir.path() / "shot.png").string());
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->width(), 300);
    EXPECT_EQ(shot->height(), 400);
    // The board's open cells, cream squares in the middle of the screen, light the middle band.
    int bright = 0, cream = 0;
    for (int y = 150; y < 250; ++y)
        for (int x = 0; x < 300; ++x) {
            const engine::Rgba8 p = shot->pixel(x, y);
            bright += p.r > 200;
            cream += p.r > 220 && p.g > 200 && p.b > 180 && p.r >= p.b;
        }
    EXPECT_GT(bright, 100);
    EXPECT_GT(cream, 200);
}

TEST(PellucineApp, CommandLineIsChecked) {
    testing_support::TempDir dir;
    struct Case {
        std::string arguments;
        int exitCode;
    };
    const Case cases[] = {
        {"--help", 0},
        {"--headless --frames 2", 0},
        {"--tablet --headless --quit-after 0.05", 0},
        {"--size 0x10", 2},
        {"--frames", 2},
        {"--frames -3", 2},
        {"--bogus", 2},
        {"--headless --screenshot no-such-folder/x.png", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.arguments, dir), c.exitCode) << c.arguments;
}
