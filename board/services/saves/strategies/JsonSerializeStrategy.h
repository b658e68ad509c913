#pragma once
// The records as plain UTF-8 JSON text under the same names and folder as the sealed ones;
// for looking at saves while developing. Not bound by the board. Writes are atomic.
#include "board/services/saves/strategies/BaseSerializeStrategy.h"

namespace Blendora::Game::Services::Saves::Strategies {

class JsonSerializeStrategy final : public BaseSerializeStrategy {
public:
    PreparedWrite PrepareRecord(std::string_view typeName, std::string_view fileNameWithExtension,
                                RecordText text) override;
    std::optional<std::string> LoadRecordText(std::string_view fileNameWithExtension) override;
};

}  // namespace Blendora::Game::Services::Saves::Strategies
