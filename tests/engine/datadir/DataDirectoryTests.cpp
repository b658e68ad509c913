/*
 * Checks which folder engine::io::dataDirectory picks when several sources name one. Each row of a
 * table sets three environment variables through EnvVar, then the engine's own setting, and then
 * asks for the directory. The guards live for one row, so the environment is back as it was before
 * the next row starts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/io/DataDirectory.h"

namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for one test and puts it back afterwards.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : _name(name) {
        // Copied at once, since setenv may overwrite what getenv points to. An unset variable
        // stays distinct from an empty one.
        if (const char* old = std::getenv(name)) _old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvVar() {
        if (_old)
            ::setenv(_name.c_str(), _old->c_str(), 1);
        else
            ::unsetenv(_name.c_str());
    }

private:
    std::string _name;
    std::optional<std::string> _old;
};

TEST(DataDirectory, ChoosesSettingThenEnvironmentThenXdgThenHome) {
    struct Case {
        const char* set;
        const char* dataDir;
        const char* xdg;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/chosen", "/env", "/xdg", "/home/u", "/chosen"},
        {nullptr, "/env", "/xdg", "/home/u", "/env"},
        {nullptr, "", "/xdg", "/home/u", "/xdg/pellucine"},
        {nullptr, nullptr, "relative/xdg", "/home/u", "/home/u/.local/share/pellucine"},
        {nullptr, nullptr, nullptr, "/home/u", "/home/u/.local/share/pellucine"},
    };
    for (const auto& c : cases) {
        EnvVar dataDir("PELLUCINE_DATA_DIR", c.dataDir);
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        // An empty path stands for no setting, and the last row leaves it that way.
        engine::io::setDataDirectory(c.set ? fs::path(c.set) : fs::path());
        EXPECT_EQ(engine::io::dataDirectory(), fs::path(c.expected)) << c.expected;
    }
}

}  // namespace
