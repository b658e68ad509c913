#pragma once
// The live board as the savers write it: the board record the start-up kept, with its element
// and unlocked-cell lists refreshed from the live board (GameSaveRecords::RefreshLevel is that
// rule). Nothing while the board has not been built yet.
#include <memory>

#include "board/saves/FieldData.h"

namespace Blendora::Game::Services::Saves {

class IFieldSaveSource {
public:
    virtual ~IFieldSaveSource() = default;
    virtual std::shared_ptr<Field::FieldData> RefreshedLevel() = 0;
};

}  // namespace Blendora::Game::Services::Saves
