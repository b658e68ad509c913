#pragma once
// The board tab's stack, from the bottom up: the element info panel, the 9 × 7 board and the
// customer area. Sizes the square cells to the panel's room, places the three with fixed
// gaps and shares the spare height, positions every cell, and gives the board model the cell
// size and the board's rectangle so element views and effects use the same geometry. Lays
// out again when the panel's size changes, and when cells come or go under the cell root
// (the board builds its cells after the scene starts).
//
// Every rectangle it places is anchored at the panel's bottom centre; cells are the
// children of the cell root named "...[row, column]...", row 0 on top.
#include <array>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine {
class Transform;
}
namespace engine::ui {
class RectTransform;
}

namespace Drevikon::UI {

class ResponsiveBoardStackFitter final : public engine::Component {
public:
    static constexpr int Cols = 7;
    static constexpr int Rows = 9;

    // Scene references (each may be missing). Without a field container or a cell root, the
    // board view's "CellsContainer" under the panel stands for both.
    engine::Handle<engine::ui::RectTransform> elementInfoPanel;
    engine::Handle<engine::ui::RectTransform> fieldContainer;
    engine::Handle<engine::ui::RectTransform> customerOrdersPanel;
    engine::Handle<engine::ui::RectTransform> customerQueue3DView;
    engine::Handle<engine::GameObject> cellsRoot;
    // Beside the board only: a strip the column holds over the info panel (the storage strip).
    engine::Handle<engine::ui::RectTransform> sideStrip;
    float sideStripHeight = 0.0f;
    // Settings, in interface units.
    float infoPanelHeight = 75.0f;
    float customerPanelHeight = 340.0f;
    float gapInfoToBoard = 8.0f;
    float gapBoardToCustomers = 10.0f;
    float freeSpaceBottomShare = 0.5f;
    float minBottomMargin = 5.0f;
    float minTopMargin = 6.0f;
    float maxCellSize = 165.0f;
    // A window wider than tall stands the info panel and the customer area in a column of
    // this width beside the board, so the board takes the whole height.
    bool sideBySide = false;
    // The least size of the cells' auto-sized texts (their prices) on this screen; 0 leaves them.
    float leastTextUnits = 0.0f;
    float sideColumnWidth = 800.0f;
    // The customer area over the whole panel's width (less a margin) rather than the board's
    // and 40 more: three order cards side by side need it on a phone to show readable texts.
    bool customerAreaFullWidth = false;
    // Beside the board the column has room: the customer area takes at least this height there.
    float sideCustomerPanelHeight = 0.0f;

    void ApplyStackLayout();
    // Phone 75 / 340, tablet 55 / 280, then lays out.
    void SetLayoutMode(bool tablet);
    float CurrentCellSize() const { return _currentCellSize; }

    // The panel width a side-by-side stack of that height needs for cells as tall as it allows.
    float SideBySideWidthFor(float height) const;

    static bool TryParseCellIndices(const std::string& name, int& row, int& column);

protected:
    void awake() override;
    void onEnable() override;
    void update() override;

private:
    engine::GameObject* ResolveCellsRoot();
    engine::ui::RectTransform* ResolveFieldContainer();
    void EnsureCellCache(engine::GameObject& root);
    void PlaceCells(engine::ui::RectTransform& field, float c);

    engine::ui::RectTransform* _panelRect = nullptr;
    float _lastHeight = -1.0f;
    float _lastWidth = -1.0f;
    std::array<engine::Handle<engine::ui::RectTransform>, Rows * Cols> _cachedCells{};
    engine::Handle<engine::GameObject> _cellCacheRoot;
    int _cellCacheCount = -1;
    float _currentCellSize = 0.0f;
};

}  // namespace Drevikon::UI
