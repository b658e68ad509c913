#pragma once
// The board on screen for the view tests: the rules' live board rig with the board screen's
// templates registered over the headless ones, effect configs and a running effects
// manager, the main canvas of a 540 x 960 phone (scaled from 1080 x 1920), and a finger
// that presses, moves and lifts through the interface's event system.
#include <memory>
#include <string>
#include <vector>

#include "board/art/GameArt.h"
#include "board/effects/EffectsFactory.h"
#include "board/effects/EffectsManager.h"
#include "board/effects/HudTargets.h"
#include "board/view/BoardViewTemplates.h"
#include "board/view/FieldCellComponent.h"
#include "engine/resources/Resources.h"
#include "engine/ui/UI.h"
#include "tests/board/rules_support/BoardRig.h"
#include "tests/board/view_support/ViewFakes.h"
#include "tests/support/TempDir.h"

namespace view_tests {

namespace Game = Blendora::Game;
namespace Core = Blendora::Core;
using Blendora::Core::FieldElements::GridPoint;
using Blendora::Core::Saves::GameSaveType;
using Blendora::SimpleDI::DiContainer;

// The rig's configs, with the movement effects' configs added.
class ConfigsWithEffects final : public Core::Services::IConfigsService {
public:
    explicit ConfigsWithEffects(std::shared_ptr<Core::Services::IConfigsService> inner) : _inner(std::move(inner)) {}

    engine::Task<> Load() override { return _inner->Load(); }
    std::shared_ptr<const Core::Configs::LevelConfig> LevelConfig() const override { return _inner->LevelConfig(); }
    std::shared_ptr<const Core::Configs::GameConfig> GameConfig() const override { return _inner->GameConfig(); }
    std::shared_ptr<const Core::Configs::Inventory::InventoryConfig> InventoryConfig() const override {
        return _inner->InventoryConfig();
    }
    std::shared_ptr<const Core::Configs::Hints::HintsConfig> HintsConfig() const override { return _inner->HintsConfig(); }
    std::optional<std::string> GetCurrencyIcon(Core::Configs::Types::CurrencyType type) const override {
        return _inner->GetCurrencyIcon(type);
    }
    EvolutionDataPtr GetEvolutionData(std::string_view id) const override { return _inner->GetEvolutionData(id); }
    std::optional<std::string> GetEvolutionIdByElement(const ElementConfig* element) const override {
        return _inner->GetEvolutionIdByElement(element);
    }
    EvolutionDataPtr GetEvolutionByElement(const ElementConfig* element) const override {
        return _inner->GetEvolutionByElement(element);
    }
    Core::Configs::Effects::EffectConfigPtr GetEffectConfig(std::string_view name) const override {
        auto it = effects.find(std::string(name));
        return it == effects.end() ? nullptr : it->second;
    }
    std::optional<Core::Configs::LevelUp::LevelUpParameters> GetLevelUpData(std::int32_t level) const override {
        return _inner->GetLevelUpData(level);
    }
    std::optional<std::string> GetElementPrefab(ElementType type) const override { return _inner->GetElementPrefab(type); }
    std::vector<ElementConfigPtr> GetConfigs(ElementPredicate predicate = {}) const override {
        return _inner->GetConfigs(std::move(predicate));
    }
    ElementConfigPtr GetConfig(std::string_view id) const override { return _inner->GetConfig(id); }

    std::map<std::string, Core::Configs::Effects::EffectConfigPtr> effects;

private:
    std::shared_ptr<Core::Services::IConfigsService> _inner;
};

class ScreenRig : public rules_tests::BoardRig {
public:
    static constexpr float FlightSeconds = 0.3f;

    void SetUp() override {
        BoardRig::SetUp();
        engine::Resources::setRoot(testing_support::resourcesDir());
        Game::Field::BoardViewTemplates::Register();

        effectConfigs = std::make_shared<ConfigsWithEffects>(configs);
        effectConfigs->effects["Move Element"] = flatMove("Move Element", FlightSeconds);
        effectConfigs->effects["Jump Element"] = flatJump(FlightSeconds);
        effectConfigs->effects["Move To UI"] = flatMoveToUi("Move To UI", FlightSeconds);
        DiContainer::Drop<Core::Services::IConfigsService>();
        DiContainer::RegisterInstance<Core::Services::IConfigsService>(
            std::static_pointer_cast<Core::Services::IConfigsService>(effectConfigs));
        DiContainer::RegisterInstance<Game::Effects::IEffectsFactory>(
            std::static_pointer_cast<Game::Effects::IEffectsFactory>(
                std::make_shared<Game::Effects::EffectsFactory>(&effects)));
    }

    // A chain whose kinds carry icons of the shipped art ("<art>_01" …).
    EvolutionDataPtr addChain(const std::string& name, int tiers, const std::string& art,
                              ElementType type = ElementType::Regular) {
        auto chain = configs->addChain(name, tiers, type);
        std::vector<std::string> icons;
        for (int i = 0; i < tiers; ++i) {
            chain->Chain[static_cast<size_t>(i)]->CommonSettings.Icon =
                "Prefabs/Icons/Elements/" + art + "_0" + std::to_string(i + 1);
            icons.push_back(chain->Chain[static_cast<size_t>(i)]->CommonSettings.Icon);
        }
        Game::Art::GameArt::RegisterTemplates(icons);
        return chain;
    }

    // The loaded game: the board view built under the phone's main canvas.
    void startOnScreen() {
        auto& canvas = engine::ui::createCanvas("MainCanvas");
        canvas.setTag("MainCanvas");
        bus->Fire<Game::Messages::LoadedGameMessage>();
    }

    Game::Field::FieldCellComponent& screenCell(GridPoint at) {
        auto* live = dynamic_cast<Game::Field::FieldCellComponent*>(board->CellComponents.at(at).lock());
        EXPECT_TRUE(live) << at.ToString();
        return *live;
    }
    // The cell's middle on screen, in pixels.
    glm::vec2 centreOf(GridPoint at) {
        const engine::RectF r = screenCell(at).RectTransform()->screenRect();
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    // One frame: the clock, the frame loop, then the effects.
    void frame(double seconds = 1.0 / 60) {
        step(1, seconds);
        effects.Update();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    void press(glm::vec2 at) { engine::ui::EventSystem::current().handle(engine::InputEvent::pointerDown(engine::kMousePointerId, at.x, at.y)); }
    void moveTo(glm::vec2 at) { engine::ui::EventSystem::current().handle(engine::InputEvent::pointerMove(engine::kMousePointerId, at.x, at.y)); }
    void lift(glm::vec2 at) { engine::ui::EventSystem::current().handle(engine::InputEvent::pointerUp(engine::kMousePointerId, at.x, at.y)); }

    // A finger on the cell for that long, without moving.
    void tapScreen(GridPoint at, double heldSeconds = 0.05) {
        press(centreOf(at));
        frame(heldSeconds);
        lift(centreOf(at));
    }
    // A finger from one point to another in a few frames; overTarget runs after the last
    // move, before the finger lifts.
    void dragScreen(glm::vec2 from, glm::vec2 to, const std::function<void()>& overTarget = {}) {
        press(from);
        for (int i = 1; i <= 6; ++i) {
            frame();
            moveTo(from + (to - from) * (i / 6.0f));
        }
        if (overTarget) overTarget();
        frame();
        lift(to);
    }

    std::shared_ptr<ConfigsWithEffects> effectConfigs;
    Game::Effects::EffectsManager effects;
};

}  // namespace view_tests
