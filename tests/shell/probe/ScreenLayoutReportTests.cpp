/*
 * Checks the text report of the screen against the running game, and that an outside driver could
 * play from it. The fixture turns the report on through an environment variable, which has to be
 * set before the game starts; the tests then wait for the file, split it into words and compare
 * its lines with the live cells. They also tap at centres worked out from the reported rectangles
 * and wait for the report to show the result. Since the file is renewed at intervals, it can lag
 * behind the game, so a test steps or polls before it trusts a line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "board/field/FieldLogicModel.h"
#include "board/services/user/UserServiceModel.h"
#include "board/view/FieldCellComponent.h"
#include "core/di/DiContainer.h"
#include "shell/probe/ScreenLayoutReport.h"
#include "tests/shell/tabs/ShellRig.h"

namespace {

using namespace shell_tests;
using Blendora::SimpleDI::DiContainer;
using Drevikon::UI::ScreenLayoutReport;

// One line of the report split at its blanks.
using Record = std::vector<std::string>;

// A file that cannot be opened gives an empty list, because the first getline fails. Blank lines
// are dropped, so every record has at least one word and callers may read r[0] unchecked.
std::vector<Record> readReport(const std::filesystem::path& file) {
    std::vector<Record> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        Record record;
        for (std::string w; words >> w;) record.push_back(w);
        if (!record.empty()) out.push_back(record);
    }
    return out;
}

// Takes four words from index first on as x, y, width and height. The words "10 20 40 60" give the
// centre (30, 50). The rectangle starts at 3 in a cell line and at 2 in a tab button line.
glm::vec2 reportedCentre(const Record& r, size_t first) {
    return {std::stof(r[first]) + std::stof(r[first + 2]) / 2, std::stof(r[first + 1]) + std::stof(r[first + 3]) / 2};
}

class LayoutReport : public ShellRig {
protected:
    void SetUp() override {
        ShellRig::SetUp();
        // Set here because each test starts the game itself, after SetUp.
        setenv(ScreenLayoutReport::EnvironmentSwitch, "1", 1);
    }
    void TearDown() override {
        // The environment belongs to the whole process, so a switch left on would reach the tests
        // that run later.
        unsetenv(ScreenLayoutReport::EnvironmentSwitch);
        ShellRig::TearDown();
    }
    std::filesystem::path file() const { return data.path() / ScreenLayoutReport::FileName; }
    // The report once the game has looked at its screen again.
    std::vector<Record> currentReport() {
        // Counts 60 steps to a second and adds two for the margin: an interval of half a second
        // would give 32 steps.
        step(static_cast<int>(ScreenLayoutReport::SecondsBetweenChecks * 60) + 2);
        return readReport(file());
    }
    // Whether the report comes to hold a line starting with these words.
    bool reportShows(const Record& words) {
        // Reads the file afresh at each poll and compares only the leading words, so a caller may
        // leave out the end of a line. The size is tested first because std::equal would otherwise
        // read past a shorter record.
        return stepUntil(
            [&] {
                for (const auto& r : readReport(file()))
                    if (r.size() >= words.size() && std::equal(words.begin(), words.end(), r.begin())) return true;
                return false;
            },
            kStateTimeout);
    }
};

TEST_F(LayoutReport, EveryReportedCellIsWhereTheCellIsAndATapAtItsCentreBuysALockedOne) {
    startGame(540, 960);
    ASSERT_TRUE(stepUntil([&] { return std::filesystem::exists(file()); }, kStateTimeout)) << "no report was written";
    auto* board = DiContainer::Get<Blendora::Game::Field::FieldLogicModel>();
    auto* user = DiContainer::Get<Blendora::Game::Services::UserServiceModel>();
    ASSERT_TRUE(board && user);
    std::vector<Record> report = currentReport();

    std::optional<Record> locked;
    int cells = 0;
    for (const auto& r : report) {
        if (r[0] != "cell") continue;
        // The ten words are the kind, the two grid coordinates, the rectangle's four numbers,
        // "locked" or "open", the element or "-", and a set of flag letters. These tests look for
        // h (reachable), d (a drop is ready) and m (busy).
        ASSERT_EQ(r.size(), 10u);
        ++cells;
        const Blendora::Core::FieldElements::GridPoint at(std::stoi(r[1]), std::stoi(r[2]));
        auto* cell = dynamic_cast<Blendora::Game::Field::FieldCellComponent*>(board->CellComponents.at(at).lock());
        ASSERT_NE(cell, nullptr) << at.ToString();
        SCOPED_TRACE(at.ToString());
        // The rectangle is read straight from the scene, so the layout has to be up to date first.
        engine::ui::UISystem::ensureLayout();
        const engine::RectF rect = cell->RectTransform()->screenRect();
        // One unit of tolerance leaves room for rounding in the written numbers.
        EXPECT_NEAR(std::stof(r[3]), rect.x, 1.0f);
        EXPECT_NEAR(std::stof(r[4]), rect.y, 1.0f);
        EXPECT_NEAR(std::stof(r[5]), rect.width, 1.0f);
        EXPECT_NEAR(std::stof(r[6]), rect.height, 1.0f);
        EXPECT_EQ(r[7], cell->IsLockedCell() ? "locked" : "open");
        // Holds in both directions: "-" for an empty cell, something else for a filled one.
        EXPECT_EQ(r[8] == "-", !board->FieldElements.contains(at));
        // Keeps the first locked cell that can be reached and paid for; without both, the tap
        // below could fail for a reason that has nothing to do with its position.
        if (!locked && r[7] == "locked" && r[9].find('h') != std::string::npos && cell->UnlockCost() <= user->SoftCurrency().Value())
            locked = r;
    }
    // Guards against a report that leaves cells out: a board 7 wide and 9 high must give 63 lines.
    EXPECT_EQ(cells, board->FieldWidth * board->FieldHeight);
    ASSERT_TRUE(locked) << "no reachable locked cell the player can pay for";

    const int gold = user->SoftCurrency().Value();
    tapAt(reportedCentre(*locked, 3));
    const Blendora::Core::FieldElements::GridPoint bought(std::stoi((*locked)[1]), std::stoi((*locked)[2]));
    EXPECT_TRUE(board->UnlockedCells.Contains(bought)) << "the tap at the reported centre bought nothing";
    EXPECT_LT(user->SoftCurrency().Value(), gold);
    const Record& l = *locked;
    // The rectangle is compared as text, so the bought cell must be reported at exactly the same
    // place with only its state changed.
    EXPECT_TRUE(reportShows({"cell", l[1], l[2], l[3], l[4], l[5], l[6], "open"}))
        << "the report still shows the bought cell locked";
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

// A driver must not drag an element that is still flying in: the report marks it busy until it
// has landed, and only then can it be taken.
TEST_F(LayoutReport, AnElementFlyingInFromItsGeneratorIsReportedBusyUntilItLands) {
    startGame(540, 960);
    ASSERT_TRUE(stepUntil([&] { return std::filesystem::exists(file()); }, kStateTimeout)) << "no report was written";
    auto* board = DiContainer::Get<Blendora::Game::Field::FieldLogicModel>();
    ASSERT_NE(board, nullptr);
    std::optional<Record> generator;
    // There is no early exit, so the last generator that fits is the one used.
    for (const auto& r : currentReport())
        if (r[0] == "cell" && r.size() == 10 && r[9].find('h') != std::string::npos && r[9].find('d') != std::string::npos)
            generator = r;
    ASSERT_TRUE(generator) << "no reachable generator with a drop ready";
    const size_t before = board->FieldElements.size();
    // The first tap selects the generator, the second asks it for a drop.
    tapAt(reportedCentre(*generator, 3));
    tapAt(reportedCentre(*generator, 3));
    // Exactly one more element shows that the first tap only selected and the second dropped.
    ASSERT_EQ(board->FieldElements.size(), before + 1) << "the generator dropped nothing";

    std::optional<Record> flying;
    // Where the drop lands is not known beforehand, so the busy flag itself is used to find the
    // cell.
    ASSERT_TRUE(stepUntil(
        [&] {
            for (const auto& r : readReport(file()))
                if (r[0] == "cell" && r.size() == 10 && r[9].find('m') != std::string::npos) flying = r;
            return flying.has_value();
        },
        kStateTimeout))
        << "the dropped element was never reported busy";
    const Blendora::Core::FieldElements::GridPoint at(std::stoi((*flying)[1]), std::stoi((*flying)[2]));
    auto* cell = dynamic_cast<Blendora::Game::Field::FieldCellComponent*>(board->CellComponents.at(at).lock());
    ASSERT_TRUE(cell && cell->FieldElementPresenter());
    EXPECT_NE((*flying)[8], "-");
    EXPECT_TRUE(stepUntil(
        [&] {
            // Waits for this one cell to lose its flag. A report without the cell's line counts as
            // not landed yet, and the polling goes on.
            for (const auto& r : readReport(file()))
                if (r[0] == "cell" && r[1] == (*flying)[1] && r[2] == (*flying)[2])
                    return r[9].find('m') == std::string::npos;
            return false;
        },
        kStateTimeout))
        << "the landed element is still reported busy";
    // The report and the element's own presenter must agree that the flight is over.
    EXPECT_FALSE(cell->FieldElementPresenter()->IsBusy());
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

TEST_F(LayoutReport, ATapAtAReportedTabButtonShowsItsTab) {
    startGame(540, 960);
    ASSERT_TRUE(stepUntil([&] { return std::filesystem::exists(file()); }, kStateTimeout)) << "no report was written";
    std::map<std::string, Record> buttons;
    std::string shown;
    for (const auto& r : currentReport()) {
        // A button line has seven words: kind, tab name, four for the rectangle and the reachable
        // flag. A "tab" line has two and names the tab on show.
        if (r[0] == "tabbutton" && r.size() == 7) buttons[r[1]] = r;
        if (r[0] == "tab" && r.size() == 2) shown = r[1];
    }
    EXPECT_EQ(shown, "Board");
    ASSERT_TRUE(buttons.contains("Mall3D") && buttons.contains("Board")) << "the tab buttons are not reported";
    EXPECT_EQ(buttons["Mall3D"][6], "h");
    tapAt(reportedCentre(buttons["Mall3D"], 2));
    // Waiting for this line also makes sure that the cells read next come from a report made after
    // the switch.
    ASSERT_TRUE(reportShows({"tab", "Mall3D"})) << "the tap at the reported tab button did not show the mall";
    // The board's cells are behind the mall now: none is reported reachable.
    for (const auto& r : readReport(file())) {
        if (r[0] == "cell") {
            EXPECT_EQ(r[9].find('h'), std::string::npos) << r[1] << "," << r[2];
        }
    }
}

TEST_F(LayoutReport, WithoutTheSwitchNoReportIsWritten) {
    // Undoes what SetUp did, before the game starts. The second unsetenv in TearDown does no harm,
    // as removing an absent variable is allowed.
    unsetenv(ScreenLayoutReport::EnvironmentSwitch);
    startGame(540, 960);
    step(60);
    EXPECT_FALSE(std::filesystem::exists(file()));
}

}  // namespace
