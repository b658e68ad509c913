/*
 * Answers where a new element can go, has the factory make it, and builds the board view when the
 * game has loaded. The free-cell test reads the shared field model at the moment of the call, so
 * an answer holds only until the board changes. Initialize has to run before LoadedGameMessage is
 * fired, or that message is missed.
 */
#include "board/services/field/GameFieldService.h"

#include "board/messages/LoadedGameMessage.h"
#include "board/services/field/FreeCellSearch.h"
#include "board/services/game/GameServiceModel.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace Blendora::Game::Services {

using Core::FieldElements::GridPoint;

// X is the row and is checked against the height, Y is the column and is checked against the
// width; swapping them would go wrong on a board that is not square. The field model must be set,
// which GetFreeCell checks beforehand.
bool GameFieldService::IsFree(GridPoint point) const {
    return _fieldLogicModel->UnlockedCells.Contains(point) && point.X() >= 0 &&
           point.X() < _fieldLogicModel->FieldHeight && point.Y() >= 0 && point.Y() < _fieldLogicModel->FieldWidth &&
           !_fieldLogicModel->FieldElements.contains(point);
}

std::optional<GridPoint> GameFieldService::GetFreeCell(std::optional<GridPoint> fromPoint) {
    if (!_fieldLogicModel) return std::nullopt;
    return FreeCellSearch::Find(fromPoint, _fieldLogicModel->FieldWidth, _fieldLogicModel->FieldHeight,
                                _fieldLogicModel->UnlockedCells.Points(), [this](GridPoint p) { return IsFree(p); });
}

Core::FieldElements::FieldElementPtr GameFieldService::CreateNewElement(
    const Core::Configs::Elements::ElementConfigPtr& config, GridPoint point, bool blocked) {
    return _fieldElementFactory ? _fieldElementFactory->CreateFieldElement(config, point, blocked) : nullptr;
}

void GameFieldService::Initialize() {
    if (_messageBus) _subscriptions += _messageBus->AddListener(this, &GameFieldService::OnLoadedGame);
}

void GameFieldService::Dispose() { _subscriptions.Clear(); }

void GameFieldService::OnLoadedGame(const Messages::LoadedGameMessage&) {
    engine::GameObject* parent = nullptr;
    if (auto* canvas = _gameServiceModel ? _gameServiceModel->MainCanvas() : nullptr) {
        parent = canvas->gameObject().find(BoardPanelPath);
        // If the panel path is not found, the view goes directly under the canvas.
        if (!parent) parent = &canvas->gameObject();
    }
    if (!_fieldFactory) return;
    _fieldPresenter = _fieldFactory->CreateField(parent);
    if (_fieldPresenter) _fieldPresenter->Initialize();
}

}  // namespace Blendora::Game::Services
