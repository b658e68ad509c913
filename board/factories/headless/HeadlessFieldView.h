#pragma once
// The board view of a board without a screen: the object whose child "CellsContainer"
// holds the cells. The board screen's view replaces it by registering its own template
// under the same path.
#include "core/mvp/View.h"

namespace Blendora::Game::Field::Headless {

class HeadlessFieldView final : public Core::MVP::View {
public:
    static constexpr const char* CellsContainerName = "CellsContainer";

    // The holder of the cells (made on first use when the template has none).
    engine::GameObject& CellsContainer();
    float CellSpacing() const { return 0.0f; }
};

}  // namespace Blendora::Game::Field::Headless
