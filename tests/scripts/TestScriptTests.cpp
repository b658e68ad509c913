// scripts/test.sh on a stand-in repository: its install step and the cmake, ctest and nproc it
// calls are small scripts that record their arguments, so the test sees what the script asks
// for without installing or building anything.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The temporary stream closes at the end of its statement, so the text is written out before the
// permissions change and before a script can run the file.
void writeExecutable(const fs::path& path, const std::string& text) {
    std::ofstream(path) << "#!/usr/bin/env bash\n" << text << "\n";
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

class TestScript : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root() / "scripts");
        fs::create_directories(root() / "bin");
        fs::copy_file(fs::path(PELLUCINE_SCRIPTS_DIR) / "test.sh", root() / "scripts" / "test.sh");
        writeExecutable(root() / "scripts" / "install-deps.sh", "echo installed");
        writeExecutable(root() / "bin" / "nproc", "echo 5");
        writeExecutable(root() / "bin" / "cmake", "echo \"$*\" >> \"$TOOL_LOG\"");
        // The call is logged before the exit, so a failing ctest still leaves its line.
        // CTEST_STATUS=8 exits with 8; unset or empty, it exits with 0.
        writeExecutable(root() / "bin" / "ctest", "echo \"ctest $*\" >> \"$TOOL_LOG\"; exit \"${CTEST_STATUS:-0}\"");
    }
    fs::path root() const { return dir.path() / "repo"; }

    struct Result {
        int exitCode;
        std::string output;
        std::string tools;  // every cmake and ctest command line, in order
    };
    // The environment text is pasted as it is into the arguments of env, so the caller quotes any
    // value that needs it. The -u options drop what the surrounding shell may have set, which
    // makes an empty string a run on the script's defaults.
    Result run(const std::string& environment) {
        const std::string command = "cd '" + dir.str() + "' && env -u PELLUCINE_JOBS -u PELLUCINE_BUILD_DIR " +
                                    "-u PELLUCINE_TEST_ARTIFACTS PATH='" + (root() / "bin").string() + ":" +
                                    std::getenv("PATH") + "' TOOL_LOG='" + dir.str() + "/tools.txt' " + environment +
                                    " timeout 30 bash repo/scripts/test.sh > out.txt 2>&1";
        const int status = std::system(command.c_str());
        // -1 stands for a shell that did not exit normally and matches no status the tests expect.
        // out.txt is rewritten by each run, while tools.txt keeps growing.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, contentOf(dir.path() / "out.txt"),
                contentOf(dir.path() / "tools.txt")};
    }

    testing_support::TempDir dir;
};

TEST_F(TestScript, TheJobCountComesFromPellucineJobsElseEveryCore) {
    struct Case {
        std::string environment;
        std::string parallel;
    };
    const Case cases[] = {
        {"PELLUCINE_JOBS=3", "--parallel 3"},
        {"PELLUCINE_JOBS=12", "--parallel 12"},
        {"", "--parallel 5"},  // the stand-in nproc's five cores
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment);
        fs::remove(dir.path() / "tools.txt");
        const Result result = run(c.environment);
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_NE(result.tools.find("--build build " + c.parallel), std::string::npos) << result.tools;
        EXPECT_NE(result.tools.find("ctest --test-dir build --output-on-failure " + c.parallel), std::string::npos)
            << result.tools;
    }
}

TEST_F(TestScript, ItSaysWhereTheArtifactsAreAndKeepsCtestsFailure) {
    // The script is started by a relative path from the directory above the repository, yet the
    // path it prints has to be absolute and inside the repository.
    const std::string artifacts = "[test] screenshots and other test artifacts: " + root().string() + "/build/test-artifacts";
    for (int status : {0, 8}) {
        SCOPED_TRACE(status);
        const Result result = run("CTEST_STATUS=" + std::to_string(status));
        EXPECT_EQ(result.exitCode, status) << result.output;
        EXPECT_NE(result.output.find(artifacts), std::string::npos) << result.output;
    }
}

TEST_F(TestScript, AJobCountThatIsNotAPositiveNumberIsRefusedBeforeAnythingRuns) {
    for (const char* jobs : {"0", "-2", "many", "4x"}) {
        SCOPED_TRACE(jobs);
        const Result result = run(std::string("PELLUCINE_JOBS='") + jobs + "'");
        EXPECT_EQ(result.exitCode, 2) << result.output;
        EXPECT_NE(result.output.find("PELLUCINE_JOBS must be a positive number"), std::string::npos) << result.output;
        // The log is not cleared between the values, so a tool call made for an earlier one would
        // show here too.
        EXPECT_EQ(result.tools, "");
    }
}

// scripts/fuzz.sh on a stand-in repository: ninja lists the fuzz_ targets, cmake records what it
// is asked to build, and each stand-in fuzzer only reports its runs.
class FuzzScript : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root() / "scripts");
        fs::create_directories(root() / "bin");
        fs::create_directories(root() / "tests" / "fuzz");
        fs::create_directories(root() / "build-sanitize" / "tests" / "fuzz");
        for (const char* script : {"fuzz.sh", "sanitizer-env.sh"})
            fs::copy_file(fs::path(PELLUCINE_SCRIPTS_DIR) / script, root() / "scripts" / script);
        writeExecutable(root() / "scripts" / "install-deps.sh", "echo installed");
        writeExecutable(root() / "bin" / "cmake", "echo \"$*\" >> \"$TOOL_LOG\"");
        // Prints the same list whatever it is asked. Two of the names carry the fuzz_ prefix but
        // get no source file in tests/fuzz, and the last lacks the prefix.
        writeExecutable(root() / "bin" / "ninja",
                        "printf '%s\\n' 'fuzz_png: phony' 'fuzz_prefs: phony' 'fuzz_replay_main: phony' "
                        "'fuzz_support: phony' 'pellucine: phony'");
        for (const char* fuzzer : {"png", "prefs"}) {
            std::ofstream(root() / "tests" / "fuzz" / (std::string(fuzzer) + ".cpp")) << "// fuzzer\n";
            // The 7 in this line is the run count the test expects back in the script's own
            // summary.
            writeExecutable(root() / "build-sanitize" / "tests" / "fuzz" / (std::string("fuzz_") + fuzzer),
                            "echo 'stat::number_of_executed_units: 7'");
        }
    }
    fs::path root() const { return dir.path() / "repo"; }

    testing_support::TempDir dir;
};

TEST_F(FuzzScript, WithNoNamesItRunsEveryFuzzerAndNoOtherTarget) {
    const std::string command = "cd '" + root().string() + "' && env -u PELLUCINE_JOBS -u PELLUCINE_SANITIZE_BUILD_DIR PATH='" +
                                (root() / "bin").string() + ":" + std::getenv("PATH") + "' TOOL_LOG='" + dir.str() +
                                "/tools.txt' timeout 30 bash scripts/fuzz.sh --seconds 1 > '" + dir.str() +
                                "/out.txt' 2>&1";
    const int status = std::system(command.c_str());
    const std::string output = contentOf(dir.path() / "out.txt");
    const std::string tools = contentOf(dir.path() / "tools.txt");
    // WEXITSTATUS means something only after a normal exit, so this check has to stop the test
    // first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    // The newline closes the argument list: a third target after fuzz_prefs would break the match.
    EXPECT_NE(tools.find("--target fuzz_png fuzz_prefs\n"), std::string::npos) << tools;
    EXPECT_EQ(tools.find("fuzz_replay_main"), std::string::npos) << tools;
    EXPECT_EQ(tools.find("fuzz_support"), std::string::npos) << tools;
    EXPECT_NE(output.find("[fuzz] png: 7 runs"), std::string::npos) << output;
    EXPECT_NE(output.find("[fuzz] no findings in 2 targets"), std::string::npos) << output;
}

}  // namespace
