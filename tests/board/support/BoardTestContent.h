/*
 * These builders stack up: kinds are made first, grouped into chains, and the chains are placed in
 * a configs container with a small level around them. Everything is passed on by shared pointer,
 * so a kind or chain the test still holds is the same object the container serves, and a later
 * change to it shows there. The bus binding is separate and touches only the message registration
 * and the global container.
 */
#pragma once
// Small hand-made configuration content for the board tests, and the container set-up the
// board's root does for the services under test.
#include <memory>
#include <string>
#include <vector>

#include "board/messages/BoardMessages.h"
#include "core/config/ConfigsContainer.h"
#include "core/config/schemes/SchemeObject.h"
#include "core/di/DiContainer.h"
#include "core/messages/MessageBus.h"

namespace board_test {

using namespace Blendora;
using Core::Configs::Data::EvolutionData;
using Core::Configs::Data::EvolutionDataPtr;
using Core::Configs::Elements::ElementConfig;
using Core::Configs::Elements::ElementConfigPtr;
using Core::Configs::Elements::ElementGeneratorSettings;
using Core::Configs::Types::ElementType;

// The texts are derived from the id, so "a.1" is named "Kind a.1" and described as "About a.1",
// which lets a test tell the id, name and description apart.
inline ElementConfigPtr regular(const std::string& id) {
    auto kind = std::make_shared<ElementConfig>(id);
    kind->CommonSettings.Name = "Kind " + id;
    kind->CommonSettings.Description = "About " + id;
    return kind;
}

// A generator kind; settings default to MinDrop 3, MaxDrop 6, ChargeTime 60, unlimited.
inline ElementConfigPtr generator(const std::string& id, ElementGeneratorSettings settings = {}) {
    auto kind = regular(id);
    kind->Type = ElementType::Generator;
    // The defaults apply when all three numbers are zero, whatever the other fields say: passing
    // only a Stack keeps that Stack but makes the generator unlimited. A test that wants a limited
    // generator has to give at least one non-zero number.
    if (settings.MaxDrop == 0 && settings.MinDrop == 0 && settings.ChargeTime == 0) {
        settings.MinDrop = 3;
        settings.MaxDrop = 6;
        settings.ChargeTime = 60;
        settings.IsUnlimited = true;
    }
    kind->GeneratorSettings = std::move(settings);
    return kind;
}

// Unlimited unless told otherwise: settings(1, 2, 30) drops 1 to 2 with a charge time of 30, no
// limit and a stack of 0.
inline ElementGeneratorSettings settings(int minDrop, int maxDrop, int chargeTime, bool unlimited = true, int stack = 0) {
    ElementGeneratorSettings s;
    s.MinDrop = minDrop;
    s.MaxDrop = maxDrop;
    s.ChargeTime = chargeTime;
    s.IsUnlimited = unlimited;
    s.Stack = stack;
    return s;
}

// Not discovered by default, so tests about known chains must pass true.
inline EvolutionDataPtr chain(const std::string& id, std::vector<ElementConfigPtr> kinds, bool discovered = false) {
    auto evolution = std::make_shared<EvolutionData>(id, "Chain " + id, "", discovered);
    evolution->Chain = std::move(kinds);
    return evolution;
}

// A container whose level holds these chains; the other configs are empty defaults.
inline std::shared_ptr<Game::Configs::ConfigsContainer> container(const std::vector<EvolutionDataPtr>& chains) {
    auto c = std::make_shared<Game::Configs::ConfigsContainer>();
    // Only these two types have a prefab; a kind of another type finds no entry here.
    c->Prefabs = {{ElementType::Regular, "Prefabs/Field/FieldElement"},
                  {ElementType::Generator, "Prefabs/Field/FieldGeneratorElement"}};
    c->GameConfig = std::make_shared<Core::Configs::GameConfig>();
    c->IconsConfig = std::make_shared<Core::Configs::Icons::GameIconsConfig>();
    c->InventoryConfig = std::make_shared<Core::Configs::Inventory::InventoryConfig>();
    c->HintsConfig = std::make_shared<Core::Configs::Hints::HintsConfig>();
    c->LevelUpConfig = std::make_shared<Core::Configs::LevelUp::LevelUpConfig>();
    auto level = std::make_shared<Core::Configs::LevelConfig>();
    level->FieldWidth = 7;
    level->FieldHeight = 9;
    // Scheme and scheme data are created from the outside in, as each must exist before the next
    // is assigned into it.
    level->EvolutionsScheme = std::make_shared<Core::Schemes::SchemeObject>();
    level->EvolutionsScheme->SchemeData = std::make_shared<Core::Schemes::Data::SchemeData>();
    level->EvolutionsScheme->SchemeData->EvolutionsData = chains;
    c->LevelConfig = level;
    // Flattens the chains into one list, chain by chain and in tier order. A kind placed in two
    // chains is listed twice, and a null chain would be dereferenced here.
    for (const auto& evolution : chains)
        for (const auto& kind : evolution->Chain) c->Elements.push_back(kind);
    return c;
}

// The bus bound in the (fresh) container, as the board's root starts.
inline void bindBoardBus() {
    // Only registrations happen here, so a test can add its own before it calls PostProcess and
    // fetches the bus.
    Game::Messages::RegisterBoardMessages();
    SimpleDI::DiContainer::Register<Core::Messages::IMessageBus, Core::Messages::MessageBus>().AsSingleton();
}

}  // namespace board_test
