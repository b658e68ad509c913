#pragma once
// What the board scene's services share about the scene itself: its main interface canvas
// (the canvas on the object tagged "MainCanvas", looked up on first use and again once the
// remembered one is gone) and the record of the live board.
//
// LoadedLevel is set by the board's start-up step (on its worker thread, before the board is
// live) and rebuilt by the board saver on the main loop at each write.
#include <memory>

#include "board/saves/FieldData.h"
#include "engine/scene/Handle.h"

namespace engine::ui {
class Canvas;
}

namespace Blendora::Game::Services {

class GameServiceModel {
public:
    static constexpr const char* MainCanvasTag = "MainCanvas";

    // Null (logged) when the scene has no canvas tagged "MainCanvas".
    engine::ui::Canvas* MainCanvas();

    const std::shared_ptr<Field::FieldData>& LoadedLevel() const { return _loadedLevel; }
    void SetLoadedLevel(std::shared_ptr<Field::FieldData> level) { _loadedLevel = std::move(level); }

private:
    // Not saved:
    engine::Handle<engine::ui::Canvas> _mainCanvas;
    // Saved as the board record:
    std::shared_ptr<Field::FieldData> _loadedLevel;
};

}  // namespace Blendora::Game::Services
