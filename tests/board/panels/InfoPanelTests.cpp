/*
 * Drives the element info panel through messages and reads back which sub-panels, labels and
 * buttons it shows. A test sets up element kinds, puts an element on a cell and fires a selection
 * for that cell; the panel then offers the actions that fit the element's state. Button clicks go
 * the other way and come out as action messages or as an explanation window. The last test leaves
 * the panel aside and checks how InfoPanelService turns action messages into service calls.
 * Selection and a step of the main loop belong together, because a newly shown sub-panel starts
 * during that step.
 */
#include <gtest/gtest.h>

#include <set>

#include "board/messages/ElementActionMessage.h"
#include "board/messages/GeneratorOpenedMessage.h"
#include "board/messages/LoadedGameMessage.h"
#include "board/messages/RemoveElementMessage.h"
#include "board/messages/ResetSelectionMessage.h"
#include "board/messages/SelectedElementMessage.h"
#include "board/panels/BoardInterface.h"
#include "board/panels/InfoPanel/ElementInfo.h"
#include "board/panels/InfoPanel/ElementInfoPanelComponent.h"
#include "board/panels/InfoPanel/ElementOpenInfo.h"
#include "board/panels/InfoPanel/ElementSpeedUpOpeningInfo.h"
#include "board/panels/InfoPanel/ElementSplitInfo.h"
#include "board/panels/InfoPanel/InfoPanelService.h"
#include "board/windows/ElementInfo/ElementInfoPresenter.h"
#include "core/di/DiContainer.h"
#include "core/field/GeneratorOpenParameters.h"
#include "core/field/GeneratorParameters.h"
#include "core/windows/SortingLayers.h"
#include "engine/tasks/MainThreadDispatcher.h"
#include "engine/ui/UI.h"
#include "tests/board/screens_support/ScreensRig.h"

namespace screens_tests {
namespace {

using Blendora::Core::Configs::Types::CurrencyType;
using Blendora::Core::Configs::Types::ElementType;
using Blendora::Game::Enums::ElementActionType;
using namespace Blendora::Game::UI::InfoPanel;

// Fixture with the board interface built on the rig's canvas and two element chains: three tiers
// of goods and two of generators. No prices are set on either chain here, so a test that expects a
// priced action fills in the cost first.
class InfoPanelTest : public ScreensRig {
protected:
    void SetUp() override {
        ScreensRig::SetUp();
        Blendora::Game::UI::BoardInterface::Build(canvas());
        panel = canvas().findDeep("InfoPanel")->get<ElementInfoPanelComponent>();
        // The step lets the built components start before the loaded message is fired, so a
        // listener added at start does not miss it.
        step();
        bus->Fire<Blendora::Game::Messages::LoadedGameMessage>();
        goods = configs.addChain("Goods", 3);
        mills = configs.addChain("Mill", 2, ElementType::Generator);
    }
    void select(GridPoint point) {
        Blendora::Game::Messages::SelectedElementMessage message;
        message.Point = point;
        bus->Fire(message);
        step();  // newly shown sub-panels start
    }
    // Asks for each sub-panel by its action type and collects those that are shown. A type without
    // a sub-panel gives null and is left out. Comparing the whole set also catches a sub-panel
    // that should have stayed hidden.
    std::set<ElementActionType> shown() const {
        std::set<ElementActionType> out;
        for (auto type : {ElementActionType::Common, ElementActionType::Sell, ElementActionType::Split,
                          ElementActionType::Unlock, ElementActionType::Open, ElementActionType::SkipOpening,
                          ElementActionType::SkipCharging})
            if (auto* info = panel->InfoOf(type); info && info->Shown()) out.insert(type);
        return out;
    }
    // Makes a generator in a chosen state. Having open parameters is what marks it as closed; a
    // start time other than 0 marks the opening as begun. With closed false, opening and remaining
    // are ignored, and the charges alone tell such generators apart: 0 makes the empty one.
    FieldElementPtr generator(const ElementConfigPtr& kind, GridPoint point, int charges, bool closed, bool opening,
                              float remaining = 0.0f) {
        auto element = makeElement(kind, point);
        auto charge = std::make_shared<Blendora::Core::FieldElements::GeneratorParameters>();
        charge->SetAvailableToDrop(charges);
        element->SetGeneratorParameters(charge);
        if (closed) {
            auto open = std::make_shared<Blendora::Core::FieldElements::GeneratorOpenParameters>();
            open->SetStartOpeningTime(opening ? 1000 : 0);
            open->RemainingTime().SetValue(remaining);
            element->SetGeneratorOpenParameters(open);
        }
        return element;
    }

    ElementInfoPanelComponent* panel = nullptr;
    Blendora::Core::Configs::Data::EvolutionDataPtr goods, mills;
};

TEST_F(InfoPanelTest, EachElementShowsTheActionsThatApplyToIt) {
    for (auto& kind : goods->Chain) {
        kind->CommonSettings.SellCostSettings = {CurrencyType::Soft, 5};
        kind->CommonSettings.SplitCostSettings = {CurrencyType::Soft, 1};
        kind->CommonSettings.UnlockCostSettings = {CurrencyType::Hard, 10};
    }
    for (auto& kind : mills->Chain) {
        kind->CommonSettings.SellCostSettings = {CurrencyType::Soft, 50};
        kind->CommonSettings.SplitCostSettings = {CurrencyType::Soft, 2};
        kind->CommonSettings.UnlockCostSettings = {CurrencyType::Hard, 10};
        kind->GeneratorSettings.OpenTime = 5400;
        kind->GeneratorSettings.SkipOpenCostSettings = {CurrencyType::Hard, 9};
        kind->GeneratorSettings.SkipChargeCostSettings = {CurrencyType::Hard, 7};
    }
    // Blocked elements keep a tier and settings that would otherwise offer more: chain index 1
    // allows a split, and the mill is closed as well, yet both rows expect Unlock as the only
    // action beside Common.
    auto lockedTier = makeElement(goods->Chain[1], {0, 2});
    lockedTier->InfoParameters()->SetIsBlocked(true);
    auto lockedMill = generator(mills->Chain[1], {0, 3}, 3, true, false);
    lockedMill->InfoParameters()->SetIsBlocked(true);

    using T = ElementActionType;
    struct Case {
        const char* what;
        FieldElementPtr element;
        std::set<T> expected;
    };
    // Each row pairs an element state with the full set of sub-panels. The prices are the same
    // along a chain, so the differences come from tier and state: the first goods tier has a split
    // price but no Split, and generators have a sell price of 50 but no Sell.
    const std::vector<Case> cases = {
        {"first tier", makeElement(goods->Chain[0], {0, 0}), {T::Common, T::Sell}},
        {"later tier", makeElement(goods->Chain[1], {0, 1}), {T::Common, T::Sell, T::Split}},
        {"locked", lockedTier, {T::Common, T::Unlock}},
        {"locked generator", lockedMill, {T::Common, T::Unlock}},
        {"closed generator", generator(mills->Chain[0], {1, 0}, 3, true, false), {T::Common, T::Open}},
        {"opening generator", generator(mills->Chain[0], {1, 1}, 3, true, true, 600), {T::Common, T::SkipOpening}},
        {"empty generator", generator(mills->Chain[0], {1, 2}, 0, false, false), {T::Common, T::SkipCharging}},
        // Closed and empty (an uncharged generator that must be opened): no refill is offered.
        {"closed empty generator", generator(mills->Chain[0], {2, 0}, 0, true, false), {T::Common, T::Open}},
        {"opening empty generator", generator(mills->Chain[0], {2, 1}, 0, true, true, 30), {T::Common, T::SkipOpening}},
        {"later generator", generator(mills->Chain[1], {1, 3}, 2, false, false), {T::Common, T::Split}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        select(c.element->InfoParameters()->LogicPosition());
        EXPECT_EQ(shown(), c.expected);
        EXPECT_FALSE(panel->CommonLabel()->activeSelf());
        EXPECT_TRUE(panel->InfoButton()->gameObject().activeSelf());
    }
}

TEST_F(InfoPanelTest, OpenTimeAndTheOpeningCountdownReadAsTimes) {
    mills->Chain[0]->GeneratorSettings.OpenTime = 5400;
    mills->Chain[1]->GeneratorSettings.OpenTime = 90;
    generator(mills->Chain[0], {0, 0}, 1, true, false);
    generator(mills->Chain[1], {0, 1}, 1, true, false);
    // The cast is unchecked and relies on the Open action being served by an ElementOpenInfo.
    auto* open = static_cast<ElementOpenInfo*>(panel->InfoOf(ElementActionType::Open));
    select({0, 0});
    // 5400 seconds are 1 hour (3600) and 30 minutes (1800); the 90 seconds below give 1 minute and
    // 30 seconds.
    EXPECT_EQ(open->OpenTime()->text(), "1h30m");
    select({0, 1});
    EXPECT_EQ(open->OpenTime()->text(), "1m30s");

    // Opening: the countdown follows the remaining time; no price, no skip button.
    auto opening = generator(mills->Chain[0], {0, 2}, 1, true, true, 3600);
    auto* skip = static_cast<ElementSpeedUpOpeningInfo*>(panel->InfoOf(ElementActionType::SkipOpening));
    select({0, 2});
    EXPECT_EQ(skip->OpeningTimerLabel()->text(), "01:00:00");
    EXPECT_FALSE(skip->ActionButton()->gameObject().activeSelf());
    // One second less crosses the hour, from 3600 to 3599, and the hour field goes away. No step
    // runs between the change and the check, so the label has to follow the value directly, unlike
    // the splitter count.
    opening->GeneratorOpenParameters()->RemainingTime().SetValue(3599);
    EXPECT_EQ(skip->OpeningTimerLabel()->text(), "59:59");

    // Opened: the refresh drops the opening sub-panel, which stops watching.
    opening->SetGeneratorOpenParameters(nullptr);
    Blendora::Game::Messages::GeneratorOpenedMessage opened;
    // The parameters are already null when this message names the selected cell, so the panel
    // finds an opened generator as it refreshes.
    opened.GeneratorPoint = {0, 2};
    bus->Fire(opened);
    EXPECT_FALSE(skip->Shown());
    EXPECT_FALSE(skip->Watching());

    // A priced one shows the skip button again.
    mills->Chain[1]->GeneratorSettings.SkipOpenCostSettings = {CurrencyType::Hard, 12};
    generator(mills->Chain[1], {0, 3}, 1, true, true, 100);
    select({0, 3});
    EXPECT_TRUE(skip->ActionButton()->gameObject().activeSelf());
    EXPECT_EQ(skip->CostLabel()->text(), "12");
}

TEST_F(InfoPanelTest, SplitterCountIsWrittenOnTheMainLoop) {
    goods->Chain[1]->CommonSettings.SplitCostSettings = {CurrencyType::Soft, 1};
    makeElement(goods->Chain[1], {0, 0});
    user.Splitters().SetValue(3);
    select({0, 0});
    auto* split = static_cast<ElementSplitInfo*>(panel->InfoOf(ElementActionType::Split));
    // The select call has already run one step, in which the sub-panel starts; this second one
    // gives a write queued during that start its turn.
    step();
    EXPECT_EQ(split->SplittersAmountLabel()->text(), "3");
    user.Splitters().SetValue(5);
    EXPECT_EQ(split->SplittersAmountLabel()->text(), "3");  // queued, not written from the change
    step();
    EXPECT_EQ(split->SplittersAmountLabel()->text(), "5");
}

TEST_F(InfoPanelTest, ResetsWhenTheSelectionEndsOrTheSelectedElementLeaves) {
    makeElement(goods->Chain[0], {0, 0});
    makeElement(goods->Chain[0], {0, 1});
    select({0, 0});
    // A removal elsewhere must leave the selection alone; the second message, for {0, 0}, hits the
    // selected cell and returns the panel to its unselected look.
    Blendora::Game::Messages::RemoveElementMessage other;
    other.RemoveAtPoint = {0, 1};
    bus->Fire(other);
    EXPECT_NE(panel->SelectedElement(), nullptr);

    Blendora::Game::Messages::RemoveElementMessage removed;
    removed.RemoveAtPoint = {0, 0};
    bus->Fire(removed);
    EXPECT_EQ(panel->SelectedElement(), nullptr);
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(panel->CommonLabel()->activeSelf());
    EXPECT_FALSE(panel->InfoButton()->gameObject().activeSelf());

    select({0, 1});
    bus->Fire<Blendora::Game::Messages::ResetSelectionMessage>();
    EXPECT_EQ(panel->SelectedElement(), nullptr);
    EXPECT_TRUE(shown().empty());
}

TEST_F(InfoPanelTest, ActionButtonsFireTheirActionForTheSelectedElement) {
    goods->Chain[0]->CommonSettings.SellCostSettings = {CurrencyType::Soft, 5};
    auto element = makeElement(goods->Chain[0], {0, 0});
    // Bound by reference, because the recorder goes on filling this list after the call; a copy
    // would stay empty.
    auto& actions = recordMessages<Blendora::Game::Messages::ElementActionMessage>();
    select({0, 0});
    click(panel->InfoOf(ElementActionType::Sell)->ActionButton()->gameObject().get<engine::ui::RectTransform>());
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].Element, element);
    EXPECT_EQ(actions[0].ActionType, ElementActionType::Sell);
}

TEST_F(InfoPanelTest, TheInfoButtonExplainsTheSelectedKind) {
    makeElement(goods->Chain[2], {0, 0});
    select({0, 0});
    click(panel->InfoButton()->gameObject().get<engine::ui::RectTransform>());
    settle();
    auto info = newest<Blendora::Game::Windows::ElementInfo::ElementInfoPresenter>(
        Blendora::Core::WindowSystem::SortingLayers::Popup);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->SelectedConfig(), goods->Chain[2]);
}

// Records which service call each action reached.
class RecordingActions final : public Blendora::Core::Services::IElementService,
                               public Blendora::Core::Services::IGeneratorsService {
public:
    void TrySell(const FieldElementPtr&) override { calls.push_back("TrySell"); }
    void TryUnlock(const FieldElementPtr&) override { calls.push_back("TryUnlock"); }
    void TrySplit(const FieldElementPtr&) override { calls.push_back("TrySplit"); }
    void TryOpen(const FieldElementPtr&) override { calls.push_back("TryOpen"); }
    void TrySkipOpening(const FieldElementPtr&) override { calls.push_back("TrySkipOpening"); }
    void TrySkipCharging(const FieldElementPtr&) override { calls.push_back("TrySkipCharging"); }
    // Shared by both interfaces, so an action that reached two services, or one service twice,
    // leaves two entries and fails the comparison with a one-entry list.
    std::vector<std::string> calls;
};

TEST_F(InfoPanelTest, TheServiceTurnsEachActionIntoExactlyOneCall) {
    RecordingActions actions;
    Blendora::SimpleDI::DiContainer::RegisterInstance<Blendora::Core::Services::IElementService>(actions);
    Blendora::SimpleDI::DiContainer::RegisterInstance<Blendora::Core::Services::IGeneratorsService>(actions);
    Blendora::SimpleDI::DiContainer::RegisterInterfacesFor<Blendora::Game::Services::InfoPanelService>().AsSingleton();
    Blendora::SimpleDI::DiContainer::PostProcess();

    using T = ElementActionType;
    // An empty name stands for no call at all. The combined Sell and Split value expects none, so
    // the type has to match as a whole and not flag by flag.
    const std::vector<std::pair<T, std::string>> table = {
        {T::SkipCharging, "TrySkipCharging"}, {T::SkipOpening, "TrySkipOpening"}, {T::Sell, "TrySell"},
        {T::Split, "TrySplit"}, {T::Open, "TryOpen"}, {T::Unlock, "TryUnlock"},
        {T::None, ""}, {T::Common, ""}, {T::Sell | T::Split, ""}};
    for (const auto& [type, call] : table) {
        SCOPED_TRACE(static_cast<int>(type));
        actions.calls.clear();
        Blendora::Game::Messages::ElementActionMessage message;
        message.ActionType = type;
        bus->Fire(message);
        if (call.empty())
            EXPECT_TRUE(actions.calls.empty());
        else
            EXPECT_EQ(actions.calls, std::vector<std::string>{call});
    }
    // The container refers to the local actions object, so the entries must go before the test
    // returns. The service is dropped first, ahead of the two it calls.
    Blendora::SimpleDI::DiContainer::Drop<Blendora::Core::Services::IInfoPanelService>();
    Blendora::SimpleDI::DiContainer::Drop<Blendora::Core::Services::IElementService>();
    Blendora::SimpleDI::DiContainer::Drop<Blendora::Core::Services::IGeneratorsService>();
}

}  // namespace
}  // namespace screens_tests
