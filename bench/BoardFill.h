#pragma once
// Shared by the start-up and frame benches: the running board scene with every cell open and
// every empty cell given an element of the level's regular kinds in turn, so a save taken
// afterwards is a full board.
#include <cstddef>

#include "board/factories/IFieldElementFactory.h"
#include "board/field/FieldLogicModel.h"
#include "board/messages/CreateElementMessage.h"
#include "board/view/FieldCellComponent.h"
#include "core/di/DiContainer.h"
#include "core/messages/IMessageBus.h"
#include "core/services/IConfigsService.h"

namespace bench {

// The level's regular kinds, in config order.
inline std::vector<Blendora::Core::Configs::Elements::ElementConfigPtr> regularKinds() {
    auto* configs = Blendora::SimpleDI::DiContainer::Get<Blendora::Core::Services::IConfigsService>();
    if (!configs) return {};
    return configs->GetConfigs([](const Blendora::Core::Configs::Elements::ElementConfig& kind) {
        return kind.Type == Blendora::Core::Configs::Types::ElementType::Regular;
    });
}

// Puts an element of `kind` on an empty cell through the bus, as the game does.
inline void placeElement(const Blendora::Core::Configs::Elements::ElementConfigPtr& kind,
                         Blendora::Core::FieldElements::GridPoint point) {
    using Blendora::SimpleDI::DiContainer;
    auto* factory = DiContainer::Get<Blendora::Game::Factories::FieldElement::IFieldElementFactory>();
    auto* bus = DiContainer::Get<Blendora::Core::Messages::IMessageBus>();
    if (!factory || !bus) return;
    Blendora::Game::Messages::CreateElementMessage create;
    create.NewElement = factory->CreateFieldElement(kind, point, false);
    create.ToPoint = point;
    if (create.NewElement) bus->Fire(create);
}

// Every cell open, every empty cell given one of the first `kindCount` regular kinds in turn
// (all of them when 0). Answers how many kinds it used.
inline size_t fillBoard(size_t kindCount = 0) {
    using Blendora::SimpleDI::DiContainer;
    namespace Game = Blendora::Game;
    auto* board = DiContainer::Get<Game::Field::FieldLogicModel>();
    auto kinds = regularKinds();
    if (!board || kinds.empty()) return 0;
    if (kindCount > 0 && kindCount < kinds.size()) kinds.resize(kindCount);
    size_t next = 0;
    for (int row = 0; row < board->FieldHeight; ++row)
        for (int column = 0; column < board->FieldWidth; ++column) {
            const Blendora::Core::FieldElements::GridPoint point(row, column);
            board->UnlockedCells.Add(point);
            if (auto* cell = dynamic_cast<Game::Field::FieldCellComponent*>(board->CellComponents[point].lock()))
                cell->SetLocked(false, 0);
            if (board->FieldElements.contains(point)) continue;
            placeElement(kinds[next++ % kinds.size()], point);
        }
    return kinds.size();
}

}  // namespace bench
