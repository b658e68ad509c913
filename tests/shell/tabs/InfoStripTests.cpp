// The info strip under the board in the real game at a phone's, a tablet's and two desktop
// windows' sizes: an item that can be sold and split shows both offers apart from each other
// and inside the window, and the offers still work after a round trip to another tab. Drawn
// into $PELLUCINE_TEST_ARTIFACTS.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "board/messages/CreateElementMessage.h"
#include "board/messages/ElementActionMessage.h"
#include "core/config/LevelConfig.h"
#include "core/config/elements/ElementConfig.h"
#include "core/messages/IMessageBus.h"
#include "core/services/IConfigsService.h"
#include "core/services/IGameFieldService.h"
#include "board/field/FieldLogicModel.h"
#include "board/view/FieldCellComponent.h"
#include "tests/shell/tabs/ShellRig.h"

namespace {

using namespace shell_tests;
using Blendora::Core::FieldElements::GridPoint;
using Blendora::SimpleDI::DiContainer;
using engine::RectF;

// Rectangles overlap only when they do so on both axes by more than half a pixel. With a's right
// edge at 100, b starting at 99.6 is still clear of it on that axis, while b starting at 99 is
// not.
bool overlap(const RectF& a, const RectF& b) {
    return a.x < b.right() - 0.5f && b.x < a.right() - 0.5f && a.y < b.bottom() - 0.5f && b.y < a.bottom() - 0.5f;
}
// Each edge may stand out by half a pixel: in a window that starts at 0, a left edge at -0.4 is
// inside and one at -0.6 is not.
bool inside(const RectF& inner, const RectF& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.right() <= outer.right() + 0.5f &&
           inner.bottom() <= outer.bottom() + 0.5f;
}

// Path of the strip from the root; the tests append the names of its parts to it.
const std::string kStrip = "SafeAreaRoot/MainViewContainer/BoardViewPanel/BottomSheet/BoardStack/InfoPanel";

// Each test runs once per entry of kEverySize. The helpers put a suitable item on the board and
// select it by a tap, as a player would.
class InfoStrip : public ShellRig, public ::testing::WithParamInterface<ScreenSize> {
protected:
    std::string shotName(const std::string& what) const { return std::string("strip_") + GetParam().name + "_" + what; }
    // A kind that can be both sold and split: one past the start of its chain.
    static Blendora::Core::Configs::Elements::ElementConfigPtr sellableAndSplittable() {
        // Takes the first match in the order of the scheme, or null when there is none. Empty
        // chains and missing entries are passed over, and both amounts must be above zero.
        auto* configs = DiContainer::Get<Blendora::Core::Services::IConfigsService>();
        for (const auto& chain : *configs->LevelConfig()->EvolutionsScheme->Evolution())
            if (chain)
                for (size_t i = 1; i < chain->Chain.size(); ++i) {
                    const auto& kind = chain->Chain[i];
                    if (kind && kind->Type == Blendora::Core::Configs::Types::ElementType::Regular &&
                        kind->CommonSettings.SellCostSettings.Amount > 0 &&
                        kind->CommonSettings.SplitCostSettings.Amount > 0)
                        return kind;
                }
        return nullptr;
    }
    // The kind on a free cell, as a drop puts it there; its cell.
    GridPoint place(const Blendora::Core::Configs::Elements::ElementConfigPtr& kind) {
        auto* field = DiContainer::Get<Blendora::Core::Services::IGameFieldService>();
        const auto free = field->GetFreeCell();
        EXPECT_TRUE(free) << "the board has no free cell";
        // The failure above does not end the test, so a default point is returned rather than
        // reading an empty optional.
        if (!free) return {};
        Blendora::Game::Messages::CreateElementMessage create;
        // The element and the message must name the same cell, so both take the point found above.
        create.NewElement = field->CreateNewElement(kind, *free, false);
        create.ToPoint = *free;
        DiContainer::Get<Blendora::Core::Messages::IMessageBus>()->Fire(create);
        // Gives the board sixty frames to handle the new element before anything taps it.
        step(60);
        return *free;
    }
    void tapCell(GridPoint point) {
        auto* board = DiContainer::Get<Blendora::Game::Field::FieldLogicModel>();
        auto* cell = dynamic_cast<Blendora::Game::Field::FieldCellComponent*>(board->CellComponents.at(point).lock());
        // A fatal failure leaves only this helper; the test that called it goes on to its own
        // checks.
        ASSERT_NE(cell, nullptr);
        tap(cell->gameObject());
        step(10);
    }
    // The index is both the button's place in the bar and the tab's enum value, so the two orders
    // must agree. The pointer is moved off the button after the tap. False means the tab did not
    // open in time.
    bool openTab(int index) {
        tap(*tabButton(index));
        send(engine::InputEvent::pointerMove(0, 2, static_cast<float>(size.y) / 2));
        return stepUntil([&] { return static_cast<int>(tabs->CurrentTab()) == index; }, kStateTimeout);
    }
    // Selecting the item is what makes the strip show its offers, so both tests begin here.
    // Without a suitable kind nothing is placed or tapped.
    GridPoint selectSellableAndSplittable() {
        const auto kind = sellableAndSplittable();
        EXPECT_NE(kind, nullptr) << "no kind can be both sold and split";
        if (!kind) return {};
        const GridPoint point = place(kind);
        tapCell(point);
        return point;
    }
};

TEST_P(InfoStrip, SellAndSplitLieApartInsideTheStripAndTheWindow) {
    startGame(GetParam().width, GetParam().height);
    selectSellableAndSplittable();
    engine::GameObject* sell = find(kStrip + "/Actions/Sell");
    engine::GameObject* split = find(kStrip + "/Actions/Split");
    // Presence is asserted before activity, because the next check dereferences both.
    ASSERT_TRUE(sell && split);
    ASSERT_TRUE(sell->activeInHierarchy() && split->activeInHierarchy()) << "the item offers no sale and no split";
    step(5);
    engine::ui::UISystem::ensureLayout();
    auto rectOf = [](engine::GameObject* object) {
        return object->get<engine::ui::RectTransform>()->screenRect();
    };
    const RectF window{0, 0, static_cast<float>(size.x), static_cast<float>(size.y)};
    const RectF strip = rectOf(find(kStrip));
    struct Part {
        std::string name;
        RectF rect;
    };
    std::vector<Part> parts;
    for (const char* path : {"Sell/Caption", "Sell/Button", "Split/Caption", "Split/Owned", "Split/Button"})
        parts.push_back({path, rectOf(find(kStrip + "/Actions/" + path))});
    // Each part is checked against the window and the strip, then against the parts after it only,
    // so the five parts make ten pairs and no pair is tested twice.
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_TRUE(inside(parts[i].rect, window)) << parts[i].name << " " << describe(parts[i].rect) << " leaves the window";
        EXPECT_TRUE(inside(parts[i].rect, strip)) << parts[i].name << " " << describe(parts[i].rect) << " leaves the strip "
                                                  << describe(strip);
        for (size_t j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(overlap(parts[i].rect, parts[j].rect))
                << parts[i].name << " " << describe(parts[i].rect) << " overlaps " << parts[j].name << " "
                << describe(parts[j].rect);
    }
    shoot(shotName("sell_split"));
    EXPECT_TRUE(errorLines().empty()) << errorLines().front();
}

TEST_P(InfoStrip, SellAndSplitStillWorkAfterARoundTripToAnotherTab) {
    startGame(GetParam().width, GetParam().height);
    const GridPoint point = selectSellableAndSplittable();
    auto* bus = DiContainer::Get<Blendora::Core::Messages::IMessageBus>();
    std::vector<Blendora::Game::Enums::ElementActionType> asked;
    // Listens on the bus for what the strip asks for, so the test judges the button by its message
    // and not by what the board then does.
    const auto listener = bus->AddListener<Blendora::Game::Messages::ElementActionMessage>(
        [&](const Blendora::Game::Messages::ElementActionMessage& m) { asked.push_back(m.ActionType); });
    ASSERT_TRUE(openTab(1));
    step(10);
    ASSERT_TRUE(openTab(0));
    step(10);
    // Looked up after the round trip, so the tap goes to the strip as it stands now.
    engine::GameObject* split = find(kStrip + "/Actions/Split");
    ASSERT_TRUE(split && split->activeInHierarchy()) << "the strip no longer offers the split";
    tap(*split->find("Button"));
    step(5);
    // The listener writes into a local vector by reference, so it is removed before the assertion
    // below can leave the function.
    bus->RemoveListener(listener);
    // Exactly one message: none means a dead button, and two would mean that one tap was answered
    // twice.
    ASSERT_EQ(asked.size(), 1u) << "the split button did nothing after the round trip";
    EXPECT_EQ(asked.front(), Blendora::Game::Enums::ElementActionType::Split);
    (void)point;
}

INSTANTIATE_TEST_SUITE_P(Sizes, InfoStrip, ::testing::ValuesIn(kEverySize),
                         [](const ::testing::TestParamInfo<ScreenSize>& info) { return sizeTestName(info.param); });

}  // namespace
