// Runs the real executable headless, the way a player's machine without a display would.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/render/Image.h"
#include "tests/app/AppRun.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using app_tests::AppRun;

// Saves go to the test's own folder, through the environment as a player would set it.
AppRun run(const std::string& arguments, const testing_support::TempDir& dir) {
    return app_tests::runPellucine(dir, arguments, "PELLUCINE_DATA_DIR='" + dir.str() + "/data'");
}

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Files of the folder whose names start with a dot: temporary files of a write left behind.
int hiddenFilesIn(const fs::path& folder) {
    int n = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) n += entry.path().filename().string().starts_with(".");
    return n;
}

TEST(PellucineApp, ScreenshotOfTheBoardWithoutADisplay) {
    testing_support::TempDir dir;
    ASSERT_EQ(run("--screenshot shot.png --size 300x400", dir).exitCode, 0);
    auto shot = engine::Image::loadPng((dir.path() / "shot.png").string());
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->width(), 300);
    EXPECT_EQ(shot->height(), 400);
    // The board's open cells, cream squares in the sheet along the bottom, light the lower half.
    int bright = 0, cream = 0;
    for (int y = 200; y < 400; ++y)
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
    for (const Case& c : cases) EXPECT_EQ(run(c.arguments, dir).exitCode, c.exitCode) << c.arguments;
}

TEST(PellucineApp, WithoutADisplayOrALimitItWritesThePictureToTheDataFolderAndEnds) {
    testing_support::TempDir dir;
    const AppRun result = run("--size 300x400", dir);
    ASSERT_NE(result.exitCode, AppRun::kTimedOut) << "the run did not end by itself\n" << result.output;
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const fs::path picture = dir.path() / "data" / "screenshot.png";
    EXPECT_NE(result.output.find("screenshot written to " + picture.string()), std::string::npos) << result.output;
    const auto shot = engine::Image::loadPng(picture.string());
    ASSERT_TRUE(shot.has_value());
    EXPECT_EQ(shot->width(), 300);
    EXPECT_EQ(shot->height(), 400);
}

// The new picture replaces the old file instead of being written into it: a viewer holding the
// old one (here a second name of the same file) never sees a half-written picture.
TEST(PellucineApp, ThePictureReplacesTheOldFileWhole) {
    struct Case {
        std::string arguments;
        std::string picture;  // relative to the test folder
    };
    const Case cases[] = {
        {"--frames 80", "data/screenshot.png"},
        {"--screenshot shot.png", "shot.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        testing_support::TempDir dir;
        const fs::path picture = dir.path() / c.picture;
        fs::create_directories(picture.parent_path());
        std::ofstream(dir.path() / "viewer.png") << "the old picture";
        fs::create_hard_link(dir.path() / "viewer.png", picture);

        const AppRun result = run(c.arguments + " --size 120x200", dir);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_TRUE(contentOf(dir.path() / "viewer.png") == "the old picture") << "the new picture was written into the old file";
        const auto shot = engine::Image::loadPng(picture.string());
        ASSERT_TRUE(shot.has_value());
        EXPECT_EQ(shot->width(), 120);
        EXPECT_EQ(hiddenFilesIn(picture.parent_path()), 0);
    }
}

TEST(PellucineApp, APictureThatCannotBeWrittenFailsTheRunItWasFor) {
    struct Case {
        std::string arguments;
        int exitCode;
    };
    const Case cases[] = {
        {"", 1},              // the picture is what the run is for
        {"--frames 80", 0},   // the run is for its frames; the failure is still reported
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        testing_support::TempDir dir;
        // The data folder would have to be made inside a plain file.
        std::ofstream(dir.path() / "file") << "not a folder";
        const AppRun result = app_tests::runPellucine(dir, c.arguments + " --size 120x200",
                                                      "PELLUCINE_DATA_DIR='" + dir.str() + "/file/data'");
        ASSERT_NE(result.exitCode, AppRun::kTimedOut) << "the run did not end by itself\n" << result.output;
        EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
        EXPECT_NE(result.output.find("could not write the screenshot " + dir.str() + "/file/data/screenshot.png"),
                  std::string::npos)
            << result.output;
        EXPECT_NE(result.output.find("[AtomicFile] Could not create the folder for"), std::string::npos) << result.output;
    }
}

// --headless on a machine with a display writes only the picture it asks for. (The display
// named here does not exist: a headless run never contacts it.)
TEST(PellucineApp, AHeadlessRunBesideADisplayWritesNoPictureUnasked) {
    testing_support::TempDir dir;
    const std::string environment = "DISPLAY=:97 PELLUCINE_DATA_DIR='" + dir.str() + "/data'";
    const AppRun limited = app_tests::runPellucine(dir, "--headless --frames 80 --size 120x200", environment);
    ASSERT_EQ(limited.exitCode, 0) << limited.output;
    EXPECT_FALSE(fs::exists(dir.path() / "data" / "screenshot.png"));
    EXPECT_EQ(limited.output.find("screenshot written"), std::string::npos) << limited.output;

    const AppRun asked = app_tests::runPellucine(dir, "--headless --screenshot shot.png --size 120x200", environment);
    ASSERT_EQ(asked.exitCode, 0) << asked.output;
    EXPECT_TRUE(engine::Image::loadPng((dir.path() / "shot.png").string()).has_value());
    EXPECT_FALSE(fs::exists(dir.path() / "data" / "screenshot.png"));
}

// In a window whose swap does not wait for vsync (SDL's offscreen video driver stands in for
// such a display), the frame loop still holds to 60 frames a second instead of spinning.
// Only the lower bound is checked: a loaded machine can make the run slower, never faster.
TEST(PellucineApp, AWindowDrawsAtMostSixtyFramesASecond) {
    testing_support::TempDir dir;
    const auto start = std::chrono::steady_clock::now();
    // SDL's window path leaves allocations of D-Bus and of GL drivers it loads and unloads
    // again; the leak checker cannot name an unloaded library, so it does not look at this
    // run. The game's own code is leak-checked through the headless runs above.
    const AppRun result = app_tests::runPellucine(
        dir, "--frames 90 --size 120x200",
        "DISPLAY=:97 SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" PELLUCINE_DATA_DIR='" +
            dir.str() + "/data'");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(result.exitCode, 0) << result.output;
    ASSERT_NE(result.output.find("[Window] Opened"), std::string::npos) << "no window was opened\n" << result.output;
    EXPECT_GE(took.count(), 89.0 / 60.0);
    EXPECT_FALSE(fs::exists(dir.path() / "data" / "screenshot.png"));  // a window run writes no picture unasked
}

}  // namespace
