#pragma once
// A live board for the rule tests: the board's services as the game root binds them (with
// hand-made configuration, a recording save queue and evolution table), the headless board
// view built at LoadedGameMessage, and a script's hands: tap a cell, drag one cell onto
// another or onto nothing. Boards are 9 rows by 7 columns; the open block is rows 2-6,
// columns 2-4.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "board/effects/EffectsFactory.h"
#include "board/effects/EffectsManager.h"
#include "board/factories/FieldElementFactory.h"
#include "board/factories/FieldElementVisualFactory.h"
#include "board/factories/FieldFactory.h"
#include "board/factories/IconFactory.h"
#include "board/factories/headless/HeadlessBoardTemplates.h"
#include "board/factories/headless/HeadlessFieldCell.h"
#include "board/field/FieldLogic.h"
#include "board/field/FieldLogicModel.h"
#include "board/generators/FieldGeneratorElementExtensions.h"
#include "board/messages/BoardMessages.h"
#include "board/root/BoardBindings.h"
#include "board/services/configs/ConfigProcessor.h"
#include "board/services/field/ElementService.h"
#include "board/services/field/GameFieldActionsService.h"
#include "board/services/field/GameFieldService.h"
#include "board/services/game/GameServiceModel.h"
#include "board/services/game/ResourcesLoaderService.h"
#include "board/services/user/CurrencyService.h"
#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "core/messages/MessageBus.h"
#include "core/services/IElementService.h"
#include "core/services/IFieldElementModel.h"
#include "core/services/IGameFieldService.h"
#include "engine/log/Log.h"
#include "engine/random/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "tests/board/rules_support/FakeConfigs.h"
#include "tests/board/rules_support/FakeServices.h"
#include "tests/support/EngineFixture.h"

namespace rules_tests {

using Blendora::Core::FieldElements::FieldElementPtr;
using Blendora::Core::FieldElements::GridPoint;
using Blendora::Core::Saves::GameSaveType;
using Blendora::SimpleDI::DiContainer;
namespace Game = Blendora::Game;
namespace Core = Blendora::Core;

constexpr std::int64_t RigNow = 1'700'000'000;

class BoardRig : public testing_support::EngineFixture {
public:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::Random::seedForTests(7);
        Game::Messages::RegisterBoardMessages();
        Game::Field::Headless::HeadlessBoardTemplates::Register();
        configs->regularPrefab = "Prefabs/Field/FieldElement";
        configs->generatorPrefab = "Prefabs/Field/FieldGeneratorElement";
        Game::Helpers::FieldGeneratorElementExtensions::SetCurrentTimeProvider([this] { return now; });
        engine::Log::setConsoleEnabled(false);
        bind();
    }
    void TearDown() override {
        subscriptions.Clear();
        EngineFixture::TearDown();
        engine::Log::setConsoleEnabled(true);
    }

    // A fresh board and fresh fakes, for tables of cases that each need their own.
    void restart() {
        TearDown();
        configs = std::make_shared<FakeConfigs>();
        saves = std::make_shared<RecordingSaves>();
        evolutions = std::make_shared<RecordingEvolutions>();
        SetUp();
    }

    // The bindings the rules use, as the game binds them, with the rig's fakes.
    void bind() {
        using namespace Blendora::Game;
        Game::BindBoardServices({.rulesOnly = true,
                                 .effects = withEffects,
                                 .saves = saves,
                                 .configs = configs,
                                 .evolutions = evolutions});
        DiContainer::PostProcess();
        bus = DiContainer::Get<Core::Messages::IMessageBus>();
        board = DiContainer::Get<Field::FieldLogicModel>();
        user = DiContainer::Get<Services::UserServiceModel>();
        factory = DiContainer::Get<Factories::FieldElement::IFieldElementFactory>();
        fieldService = DiContainer::Get<Core::Services::IGameFieldService>();
        elementService = DiContainer::Get<Core::Services::IElementService>();
        board->FieldWidth = 7;
        board->FieldHeight = 9;
        user->Energy().SetValue(100);
    }

    // An element put on the board before it is built (start-up's way).
    FieldElementPtr place(const ElementConfigPtr& kind, GridPoint at, bool blocked = false) {
        auto element = factory->CreateFieldElement(kind, at, blocked);
        EXPECT_TRUE(element) << "kind " << kind->Id() << " is in no chain";
        board->FieldElements[at] = element;
        return element;
    }
    // Builds the board view under a main canvas, as the loaded game does.
    void start() {
        auto& canvas = engine::GameObject::create("MainCanvas");
        canvas.setTag("MainCanvas");
        canvas.add<engine::ui::Canvas>();
        bus->Fire<Game::Messages::LoadedGameMessage>();
    }
    // Opens every cell of the board.
    void unlockAll() {
        for (int row = 0; row < board->FieldHeight; ++row)
            for (int column = 0; column < board->FieldWidth; ++column) board->UnlockedCells.Add(GridPoint(row, column));
    }

    Game::Field::Headless::HeadlessFieldCell& cell(GridPoint at) {
        auto* live = dynamic_cast<Game::Field::Headless::HeadlessFieldCell*>(board->CellComponents.at(at).lock());
        EXPECT_TRUE(live);
        return *live;
    }
    void tap(GridPoint at) { cell(at).Tap(); }
    void drag(GridPoint from, GridPoint to) { cell(from).DragTo(&cell(to).gameObject()); }
    void dragOnto(GridPoint from, engine::GameObject* target) { cell(from).DragTo(target); }
    FieldElementPtr at(GridPoint point) const {
        auto it = board->FieldElements.find(point);
        return it == board->FieldElements.end() ? nullptr : it->second;
    }
    Core::FieldElements::IFieldElementPresenter* viewAt(GridPoint point) { return cell(point).FieldElementPresenter().get(); }

    // Counts every firing of message type T from now on.
    template <class T>
    std::shared_ptr<std::vector<T>> record() {
        auto seen = std::make_shared<std::vector<T>>();
        subscriptions += bus->AddListener<T>([seen](const T& m) { seen->push_back(m); });
        return seen;
    }
    std::shared_ptr<RecordingNotifications> plugNotifications() {
        auto hook = std::make_shared<RecordingNotifications>();
        DiContainer::RegisterInstance<Game::Services::IFieldNotificationService>(hook);
        return hook;
    }
    std::shared_ptr<ScriptedValidator> plugValidator(bool allow, std::string reason = "") {
        auto hook = std::make_shared<ScriptedValidator>();
        hook->allow = allow;
        hook->reason = std::move(reason);
        DiContainer::RegisterInstance<Game::Services::IGeneratorMergeValidator>(hook);
        return hook;
    }
    bool requested(GameSaveType saveType) const {
        for (auto r : saves->requests)
            if (r == saveType) return true;
        return false;
    }

    // Set before SetUp: the board screen's movement effects are bound too.
    bool withEffects = false;
    std::int64_t now = RigNow;
    std::shared_ptr<FakeConfigs> configs = std::make_shared<FakeConfigs>();
    std::shared_ptr<RecordingSaves> saves = std::make_shared<RecordingSaves>();
    std::shared_ptr<RecordingEvolutions> evolutions = std::make_shared<RecordingEvolutions>();
    Core::Messages::IMessageBus* bus = nullptr;
    Game::Field::FieldLogicModel* board = nullptr;
    Game::Services::UserServiceModel* user = nullptr;
    Game::Factories::FieldElement::IFieldElementFactory* factory = nullptr;
    Core::Services::IGameFieldService* fieldService = nullptr;
    Core::Services::IElementService* elementService = nullptr;
    Core::Messages::Subscriptions subscriptions;
};

// A generator kind with its drop table; unlimited and full unless told otherwise.
inline void makeGenerator(const ElementConfigPtr& kind, std::vector<std::pair<ElementConfigPtr, int>> drops,
                          int maxDrop = 6, int minDrop = 2, int chargeTime = 60) {
    kind->Type = ElementType::Generator;
    auto& settings = kind->GeneratorSettings;
    settings.MaxDrop = maxDrop;
    settings.MinDrop = minDrop;
    settings.ChargeTime = chargeTime;
    settings.IsUnlimited = true;
    settings.Charged = true;
    settings.GenerateItems.clear();
    for (auto& [drop, weight] : drops) settings.GenerateItems.emplace_back(drop, weight);
}

}  // namespace rules_tests
