#pragma once
// A new player's fingers on the whole game: the board rig (cells, drags, windows) with the shell
// around it, started as the executable starts (the boot road first); orders made from the
// shipped generators by merging up their chains and delivered on their cards; and what a player does
// off the board - the tab bar, the roster's cards and inspector, the mall's drawer, the shop's
// cards, the top bar's menu - always as a tap at the middle of the control's laid-out
// rectangle. Waiting that takes hours for a player is a stepped clock. Every error line of the
// log is kept, and a picture of each step goes to the test artifacts.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

#include "board/windows/UserProgress/UserInfoPresenter.h"
#include "board/windows/UserProgress/UserInfoWindow.h"
#include "core/config/data/EvolutionData.h"
#include "core/config/elements/GeneratableElement.h"
#include "core/services/IConfigsService.h"
#include "core/services/IGameFieldService.h"
#include "orders/cards/CustomerOrderCardUI.h"
#include "orders/cards/CustomerOrdersPanelUI.h"
#include "orders/scene/CustomerOrdersScene.h"
#include "orders/service/CustomerOrderService.h"
#include "shell/navigation/ShellScene.h"
#include "tests/board/e2e/BoardPlayRig.h"
#include "tests/game_support/OrderPlay.h"

namespace playthrough_tests {

using Blendora::Core::FieldElements::GridPoint;
using Blendora::SimpleDI::DiContainer;
using Drevikon::Orders::CustomerOrderPtr;
using Drevikon::Orders::CustomerOrderService;

inline constexpr std::chrono::milliseconds kStepTimeout{30000};

inline const std::vector<CustomerOrderPtr>& orders() { return CustomerOrderService::Instance()->ActiveOrders(); }
using Kind = Blendora::Core::Configs::Elements::ElementConfigPtr;

struct ScreenSize {
    int width;
    int height;
    const char* name;
};

// The hand run (PELLUCINE_PLAYTHROUGH_LONG=1) plays every size and goes further; CI plays the
// phone's size.
inline bool longRun() {
    const char* value = std::getenv("PELLUCINE_PLAYTHROUGH_LONG");
    return value && *value && std::string(value) != "0";
}

class PlaythroughRig : public testing_support::OrderPlay {
protected:
    void SetUp() override {
        OrderPlay::SetUp();
        withShell = true;
        sink = engine::Log::addSink([this](const engine::LogEntry& entry) {
            std::lock_guard lock(logMutex);
            if (entry.level == engine::LogLevel::Error) errors.push_back(entry.text);
        });
    }
    void TearDown() override {
        game.reset();
        engine::Log::removeSink(sink);
        OrderPlay::TearDown();
    }

    // The game as the executable opens it on this folder: the boot road, then the board once
    // the start-up and the start cover are done.
    // `beforeStart` binds what the made game's services need before it starts (a browser).
    void openTheGame(Pellucine::GameOptions options, const std::function<void()>& beforeStart = {}) {
        game = std::make_unique<Pellucine::PellucineGame>(options);
        if (beforeStart) beforeStart();
        std::string failure;
        ASSERT_TRUE(game->start(&failure)) << failure;
        game->resize(screen.width, screen.height);
    }
    void awaitTheBoard() {
        ASSERT_TRUE(stepUntil(
            [] {
                return Pellucine::PellucineGame::boardShown() &&
                       !engine::SceneManager::findObject(Drevikon::UI::ShellScene::StartCoverName);
            },
            e2e_tests::kLoadTimeout))
            << "the board never showed";
        board = Blendora::SimpleDI::DiContainer::Get<Blendora::Game::Field::FieldLogicModel>();
        user = Blendora::SimpleDI::DiContainer::Get<Blendora::Game::Services::UserServiceModel>();
        ASSERT_TRUE(board && user);
        settle();
    }
    Pellucine::GameOptions sandboxOptions() const {
        Pellucine::GameOptions options = testing_support::boardInTheSandbox(data.path(), clock, screen.width, screen.height);
        options.start = Pellucine::GameOptions::Start::Boot;
        return options;
    }

    // An interface object under the main canvas by its path, or anywhere under it by name.
    static engine::GameObject* onCanvas(const std::string& path) {
        engine::GameObject* canvas = engine::SceneManager::findObject("MainCanvas");
        if (!canvas) return nullptr;
        engine::GameObject* found = canvas->find(path);
        return found ? found : canvas->findDeep(path);
    }
    static engine::GameObject* tabButton(const char* name) {
        return onCanvas(std::string("SafeAreaRoot/") + Drevikon::UI::ShellScene::TabBarName + "/TabsRow/" + name);
    }
    // A finger on a shown, interactable button.
    void press(engine::ui::Button* button, const char* what) {
        ASSERT_NE(button, nullptr) << what;
        ASSERT_TRUE(button->gameObject().activeInHierarchy()) << what << " is not shown";
        ASSERT_TRUE(button->interactable()) << what << " does not take taps";
        tap(button->gameObject());
        step();
    }
    template <class T>
    void press(const engine::Handle<T>& button, const char* what) {
        press(button.lock(), what);
    }
    void pressObject(engine::GameObject* object, const char* what) {
        ASSERT_NE(object, nullptr) << what;
        ASSERT_TRUE(object->activeInHierarchy()) << what << " is not shown";
        tap(*object);
        step();
    }

    // A picture of the step, numbered in the order the steps are played.
    void shoot(const std::string& step) {
        const engine::Image image = render();
        ASSERT_FALSE(image.empty());
        char number[16];
        std::snprintf(number, sizeof number, "%02d", ++shots);
        ASSERT_TRUE(image.savePng(
            (render_tests::artifactsDir() / ("playthrough_" + std::string(number) + "_" + step + "_" + screen.name + ".png"))
                .string()));
    }
    std::vector<std::string> errorLines() {
        std::lock_guard lock(logMutex);
        return errors;
    }
    void expectNoErrorLine(const char* where) {
        const auto lines = errorLines();
        EXPECT_TRUE(lines.empty()) << where << ": " << lines.size() << " error line(s), the first: " << lines.front();
    }

    static Drevikon::Orders::UI::CustomerOrdersPanelUI* boardCards() {
        engine::GameObject* area = onCanvas(Drevikon::Orders::CustomerOrdersScene::CustomerAreaName);
        engine::GameObject* cards = area ? area->find("CustomerOrderCards") : nullptr;
        return cards ? cards->get<Drevikon::Orders::UI::CustomerOrdersPanelUI>() : nullptr;
    }
    // One order made by play and delivered by a tap on its card; the level window a delivery
    // opens is closed with its button. False when no order can be made from the board.
    bool deliverAnOrder() {
        if (!stepUntil([] { return orders().size() == 3; }, kStepTimeout)) return false;
        step();
        int slot = -1;
        for (size_t i = 0; i < orders().size() && slot < 0; ++i)
            if (makeable(orders()[i])) slot = static_cast<int>(i);
        if (slot < 0) return false;
        const CustomerOrderPtr order = orders()[static_cast<size_t>(slot)];
        for (const auto& need : order->Requirements)
            if (!makeByPlay(need.RequiredElement, need.RequiredCount)) return false;
        if (!stepUntil([&] { return order->IsAllFulfilled(); }, kStepTimeout)) return false;
        step();
        auto* card = boardCards()->CardAt(slot);
        if (!card || !card->IsReady() || !card->NameText()) return false;
        const int levelBefore = user->Level().Value();
        tap(card->NameText()->gameObject());
        step();
        if (std::find(orders().begin(), orders().end(), order) != orders().end()) return false;
        ++deliveries;
        if (user->Level().Value() > levelBefore) closeTheLevelWindow();
        return true;
    }
    void closeTheLevelWindow() {
        auto window = openedWindow<Blendora::Game::Windows::UserProgress::UserInfoPresenter>(
            Blendora::Core::WindowSystem::SortingLayers::Main);
        ASSERT_NE(window, nullptr) << "a level was reached and no level window opened";
        if (shownLevelWindow++ == 0) shoot("level_up_window");
        auto* view = window->View();
        ASSERT_NE(view, nullptr);
        press(view->CloseButton(), "the level window's close button");
        ASSERT_TRUE(stepUntil([&] { return windows().LayerWindows(Blendora::Core::WindowSystem::SortingLayers::Main).empty(); },
                              kStepTimeout))
            << "the level window did not close";
        settle();
    }

    ScreenSize screen{540, 960, "phone_540x960"};
    int deliveries = 0;
    int shownLevelWindow = 0;
    int shots = 0;
    int sink = 0;
    std::mutex logMutex;
    std::vector<std::string> errors;
};

}  // namespace playthrough_tests
