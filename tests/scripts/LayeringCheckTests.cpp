// scripts/check-layering.py on small stand-in repositories: a few folders of headers and
// sources and the target list CMake would write for them, so each rule is seen failing alone.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// One target of the list handed to the script. The type is written out as given, and the test
// programs among the cases set it to EXECUTABLE.
struct Library {
    std::string name;
    std::string folder;  // relative to the stand-in repository
    std::vector<std::string> links;
    std::string type = "STATIC_LIBRARY";
};

// A file to create, with the paths it includes written exactly as given, so they may be relative
// to the repository or to the file's own folder.
struct File {
    std::string path;
    std::vector<std::string> includes;
};

class LayeringCheck : public ::testing::Test {
protected:
    struct Result {
        int exitCode;
        std::string output;
    };

    // Writes the files and the target list (every .cpp is a source of the target of its folder)
    // and runs the check on them.
    Result run(const std::vector<Library>& targets, const std::vector<File>& files) {
        const fs::path repo = dir.path() / "repo";
        // The cases of one test share the temporary folder, so files left by an earlier case would
        // otherwise be checked again with the next.
        fs::remove_all(repo);
        fs::create_directories(repo);
        for (const File& file : files) {
            fs::create_directories((repo / file.path).parent_path());
            std::ofstream out(repo / file.path);
            out << "#pragma once\n#include <string>\n";
            for (const std::string& include : file.includes) out << "#include \"" << include << "\"\n";
        }
        std::ofstream list(dir.path() / "targets.tsv");
        for (const Library& target : targets) {
            // Each record is one line of tab-separated fields that starts with its kind: target,
            // link or source. Folders and sources are written as full paths under the temporary
            // repository, links as plain target names.
            list << "target\t" << target.name << '\t' << target.type << '\t' << (repo / target.folder).string() << '\n';
            for (const std::string& link : target.links) list << "link\t" << target.name << '\t' << link << '\n';
            // Only a .cpp directly in the target's folder becomes a source; one in a subfolder
            // does not match. Headers are never listed, so the script has to find them by itself.
            for (const File& file : files)
                if (fs::path(file.path).parent_path() == fs::path(target.folder) && file.path.ends_with(".cpp"))
                    list << "source\t" << target.name << '\t' << (repo / file.path).string() << '\n';
        }
        // Closed before the script runs, because text still in the stream's buffer would be
        // missing from the list it reads.
        list.close();
        // The single quotes keep paths with spaces in one piece. Error output joins standard
        // output in out.txt, so a crash of the script shows up in the failure message too.
        const std::string command = std::string(PELLUCINE_PYTHON) + " '" + PELLUCINE_SCRIPTS_DIR +
                                    "/check-layering.py' --targets '" + dir.str() + "/targets.tsv' --source '" +
                                    repo.string() + "' > '" + dir.str() + "/out.txt' 2>&1";
        const int status = std::system(command.c_str());
        std::ifstream in(dir.path() / "out.txt");
        // std::system returns a wait status, not an exit code. A run that did not exit normally
        // gives -1, which matches neither the 0 nor the 1 the tests expect.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())};
    }

    testing_support::TempDir dir;
};

// engine_log <- core_utils <- board_field, the shape every case starts from.
std::vector<Library> baseTargets() {
    // Only direct links are listed: board_field reaches engine_log solely through core_utils.
    return {{"engine_log", "engine/log", {}},
            {"core_utils", "core/utils", {"engine_log"}},
            {"board_field", "board/field", {"core_utils"}}};
}
std::vector<File> baseFiles() {
    // Field.cpp covers two allowed forms: "Field.h" is found next to the including file, and
    // engine/log/Log.h belongs to a library that board_field links only indirectly. core/utils has
    // a header but no source.
    return {{"engine/log/Log.h", {}},
            {"engine/log/Log.cpp", {"engine/log/Log.h"}},
            {"core/utils/Event.h", {"engine/log/Log.h"}},
            {"board/field/Field.h", {"core/utils/Event.h"}},
            {"board/field/Field.cpp", {"Field.h", "engine/log/Log.h"}}};
}

TEST_F(LayeringCheck, AnOrderedTreePassesAndAnIncludeThroughTheLinksCounts) {
    const Result result = run(baseTargets(), baseFiles());
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("the folder order holds"), std::string::npos) << result.output;
}

TEST_F(LayeringCheck, EachFaultFailsTheCheckAndIsNamed) {
    // What a case adds to the base tree, which passes by itself, so a failure comes from the
    // additions.
    struct Case {
        const char* name;
        std::vector<Library> extraTargets;
        std::vector<File> extraFiles;
        std::vector<std::string> expected;  // every text must appear in the report
        // Used by the ring case: board_field already depends on core_utils, so Extra.h including
        // Field.h closes a cycle. The report should name the upward include and not list the same
        // edge again as a cycle.
        std::vector<std::string> absent = {};  // and none of these
    };
    // The expected texts rely on the script's folder order: engine lies below core, core below
    // board, and mall and orders share a level. For example, engine_io linking core_utils points
    // from engine to core and is called upward, while orders to mall is sideways. One include can
    // break two rules: Di.cpp reaching Field.h is both upward and not linked, so that case expects
    // two messages. In the shared header case, Rig.h lies in no target's folder, so its include is
    // charged to board_view_tests, whose ViewTests.cpp includes it.
    const Case cases[] = {
        {"a lower folder links a higher one",
         {{"engine_io", "engine/io", {"core_utils"}}},
         {{"engine/io/File.cpp", {}}},
         {"engine_io links core_utils (upward: engine -> core)"}},
        {"a lower folder includes a higher one it does not link",
         {{"core_di", "core/di", {"engine_log"}}},
         {{"core/di/Di.cpp", {"board/field/Field.h"}}},
         {"core/di/Di.cpp:3: core_di includes board/field/Field.h of board_field (upward: core -> board)",
          "core_di includes board/field/Field.h of board_field, which it does not link"}},
        {"two folders on one level reach each other",
         {{"mall_config", "mall/config", {"core_utils"}}, {"orders_model", "orders/model", {"mall_config"}}},
         {{"mall/config/Json.h", {}}, {"mall/config/Json.cpp", {}}, {"orders/model/Snapshot.cpp", {"mall/config/Json.h"}}},
         {"orders_model links mall_config (sideways: orders -> mall)",
          "orders_model includes mall/config/Json.h of mall_config (sideways: orders -> mall)"}},
        {"an upward include that closes a ring is named once, as the upward edge",
         {},
         {{"core/utils/Extra.h", {"board/field/Field.h"}}},
         {"core/utils/Extra.h:3: core_utils includes board/field/Field.h of board_field (upward: core -> board)"},
         {"board_field -> core_utils -> board_field", "Include cycles"}},
        {"an include of a library that is not linked",
         {{"core_di", "core/di", {"engine_log"}}},
         {{"core/di/Di.cpp", {"core/utils/Event.h"}}},
         {"core/di/Di.cpp:3: core_di includes core/utils/Event.h of core_utils, which it does not link"}},
        {"two libraries include each other",
         {{"core_config", "core/config", {"core_utils"}}, {"core_fields", "core/fields", {"core_config"}}},
         {{"core/config/Level.h", {"core/fields/Point.h"}},
          {"core/config/Level.cpp", {}},
          {"core/fields/Point.h", {"core/config/Type.h"}},
          {"core/config/Type.h", {}},
          {"core/fields/Point.cpp", {}}},
         {"core_config -> core_fields -> core_config:",
          "core/fields/Point.h:3: core_fields includes core/config/Type.h of core_config"}},
        {"a test program may include any folder but only what it links",
         {{"board_field_tests", "tests/board/field", {"board_field"}, "EXECUTABLE"},
          {"mall_config", "mall/config", {"core_utils"}}},
         {{"mall/config/Json.h", {}},
          {"tests/board/field/FieldTests.cpp", {"board/field/Field.h", "mall/config/Json.h"}}},
         {"board_field_tests includes mall/config/Json.h of mall_config, which it does not link"}},
        {"a header shared by test programs counts for each program including it",
         {{"board_view_tests", "tests/board/view", {"board_field"}, "EXECUTABLE"},
          {"board_hints", "board/hints", {"core_utils"}}},
         {{"board/hints/Hint.h", {}},
          {"tests/board/rules_support/Rig.h", {"board/hints/Hint.h"}},
          {"tests/board/view/ViewTests.cpp", {"tests/board/rules_support/Rig.h"}}},
         {"tests/board/rules_support/Rig.h:3: board_view_tests includes board/hints/Hint.h of board_hints, which it "
          "does not link"}},
        {"a folder the order does not place",
         {{"widgets_core", "widgets/core", {"engine_log"}}},
         {{"widgets/core/Widget.cpp", {}}},
         {"widgets_core (widgets/core): folder 'widgets' has no place in the folder order"}},
    };
    for (const Case& c : cases) {
        // Adds the case name to failure messages, since all cases run through the same
        // expectations.
        SCOPED_TRACE(c.name);
        std::vector<Library> targets = baseTargets();
        targets.insert(targets.end(), c.extraTargets.begin(), c.extraTargets.end());
        std::vector<File> files = baseFiles();
        files.insert(files.end(), c.extraFiles.begin(), c.extraFiles.end());
        const Result result = run(targets, files);
        // Exit code 1 means the check ran and found faults; the tests around this one expect 0 for
        // a clean tree and 2 for a missing list.
        EXPECT_EQ(result.exitCode, 1) << result.output;
        // Texts are searched for anywhere in the output, so further messages do not fail a case
        // unless they are listed as absent.
        for (const std::string& text : c.expected) EXPECT_NE(result.output.find(text), std::string::npos) << result.output;
        for (const std::string& text : c.absent) EXPECT_EQ(result.output.find(text), std::string::npos) << result.output;
    }
}

TEST_F(LayeringCheck, AMissingTargetListIsReportedNotPassed) {
    // Built by hand because run() always writes a target list, and here none.tsv must not exist.
    // The output is dropped, as only the exit code is tested.
    const std::string command = std::string(PELLUCINE_PYTHON) + " '" + PELLUCINE_SCRIPTS_DIR +
                                "/check-layering.py' --targets '" + dir.str() + "/none.tsv' --source '" + dir.str() +
                                "' > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    // WEXITSTATUS has a meaning only after a normal exit, so the test stops here otherwise.
    ASSERT_TRUE(WIFEXITED(status));
    // Different from 1, so a check that could not run is not mistaken for one that found faults.
    EXPECT_EQ(WEXITSTATUS(status), 2);
}

}  // namespace
