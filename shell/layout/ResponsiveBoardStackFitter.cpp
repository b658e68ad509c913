/*
 * Turns the panel's size into one cell size and derives every position from it. Start, enabling, a
 * mode change and the check each frame all end in ApplyStackLayout, which chooses between the
 * stacked and the side-by-side arrangement, places the panels and then hands the board to
 * PlaceCells. That finds the cells through a cache indexed by the row and column in their names,
 * and passes the geometry on to the board model. The field has to be placed before its cells,
 * because the model is given the field's resulting rectangle.
 */
#include "shell/layout/ResponsiveBoardStackFitter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "board/field/FieldLogicModel.h"
#include "core/di/DiContainer.h"
#include "engine/scene/GameObject.h"
#include "engine/text/AsciiTrim.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/widgets/Label.h"

namespace Drevikon::UI {

namespace {

constexpr const char* kCellsContainer = "CellsContainer";

// Both anchors and the pivot share one point, so the size delta is the real size, y is the gap
// between the panel's foot and the rectangle's foot, and x moves its centre off the panel's
// middle.
void placeAtBottomCentre(engine::ui::RectTransform& rect, float y, float width, float height) {
    rect.setAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    rect.setPivot({0.5f, 0.0f});
    rect.setSizeDelta({width, height});
    rect.setAnchoredPosition({0.0f, y});
}

std::string_view trimmed(std::string_view text) { return engine::trimmedAscii(text, engine::AsciiBlanks::AnyBlank); }

// from_chars takes neither blanks nor a leading plus, so both are stripped first. The whole text
// must be a number: "3a" fails, as does a value too large for an int.
bool parseInt(std::string_view text, int& out) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

// Takes the first '[', the next ',' and the next ']' after it: "Cell[2, 5]" gives row 2, column 5.
// On failure both outputs are -1. The range isn't checked here; EnsureCellCache does that.
bool ResponsiveBoardStackFitter::TryParseCellIndices(const std::string& name, int& row, int& column) {
    row = column = -1;
    const size_t open = name.find('[');
    if (name.empty() || open == std::string::npos) return false;
    const size_t comma = name.find(',', open + 1);
    if (comma == std::string::npos) return false;
    const size_t close = name.find(']', comma + 1);
    if (close == std::string::npos) return false;
    // Parsed into locals, so a good row followed by a bad column still leaves both outputs at -1.
    int r = 0, c = 0;
    const std::string_view view(name);
    if (!parseInt(view.substr(open + 1, comma - open - 1), r)) return false;
    if (!parseInt(view.substr(comma + 1, close - comma - 1), c)) return false;
    row = r;
    column = c;
    return true;
}

void ResponsiveBoardStackFitter::awake() {
    _panelRect = gameObject().get<engine::ui::RectTransform>();
    ApplyStackLayout();
}

void ResponsiveBoardStackFitter::onEnable() { ApplyStackLayout(); }

void ResponsiveBoardStackFitter::update() {
    if (!_panelRect) _panelRect = gameObject().get<engine::ui::RectTransform>();
    if (!_panelRect) return;
    const engine::ui::Rect r = _panelRect->rect();
    // Compared with the size of the last layout, not of the last frame, so a slow drift adds up
    // until it passes half a unit.
    bool again = std::abs(r.height - _lastHeight) > 0.5f || std::abs(r.width - _lastWidth) > 0.5f;
    // Cells built (or removed) since the last layout are placed now, not at the next resize.
    if (!again && _currentCellSize > 0.0f)
        if (engine::GameObject* root = ResolveCellsRoot())
            again = !_cellCacheRoot.refersTo(root) || static_cast<int>(root->childCount()) != _cellCacheCount;
    if (again) ApplyStackLayout();
}

// Overwrites both heights, so values an owner has set before are lost.
void ResponsiveBoardStackFitter::SetLayoutMode(bool tablet) {
    infoPanelHeight = tablet ? 55.0f : 75.0f;
    customerPanelHeight = tablet ? 280.0f : 340.0f;
    ApplyStackLayout();
}

engine::GameObject* ResponsiveBoardStackFitter::ResolveCellsRoot() {
    if (auto* root = cellsRoot.lock()) return root;
    if (auto* container = fieldContainer.lock()) return &container->gameObject();
    return gameObject().findDeep(kCellsContainer);
}

engine::ui::RectTransform* ResponsiveBoardStackFitter::ResolveFieldContainer() {
    if (auto* container = fieldContainer.lock()) return container;
    if (engine::GameObject* found = gameObject().findDeep(kCellsContainer))
        return found->get<engine::ui::RectTransform>();
    return nullptr;
}

// The cache is keyed on the root and its child count, and children that aren't cells count too.
// When either differs, all slots are filled anew.
void ResponsiveBoardStackFitter::EnsureCellCache(engine::GameObject& root) {
    const int count = static_cast<int>(root.childCount());
    if (_cellCacheRoot.alive() && _cellCacheRoot.refersTo(&root) && _cellCacheCount == count) return;
    _cellCacheRoot = root.handle();
    _cellCacheCount = count;
    // Emptied first, so the slot of a cell that has gone doesn't keep its old handle.
    _cachedCells.fill({});
    for (const auto& child : root.children()) {
        auto* rect = child->get<engine::ui::RectTransform>();
        int row = -1, column = -1;
        if (!rect || !TryParseCellIndices(child->name(), row, column)) continue;
        // A name can hold any int; one outside the board would index past the array or into
        // another row.
        if (row < 0 || row >= Rows || column < 0 || column >= Cols) continue;
        // Row by row: [2, 5] lands in slot 2 * 7 + 5 = 19. Of two children with the same indices,
        // the later one wins.
        _cachedCells[static_cast<size_t>(row * Cols + column)] = rect->handleAs<engine::ui::RectTransform>();
    }
}

// Reverses the side-by-side width sum, so at this width the height and the width allow the same
// cell. With the default settings a height of 1000 gives cells of 989 / 9 = 109.9 and a width of
// 24 + 769.2 + 10 + 800 = 1603.2.
float ResponsiveBoardStackFitter::SideBySideWidthFor(float height) const {
    const float c = std::min((height - minBottomMargin - minTopMargin) / static_cast<float>(Rows), maxCellSize);
    return 24.0f + static_cast<float>(Cols) * std::max(0.0f, c) + gapBoardToCustomers + sideColumnWidth;
}

void ResponsiveBoardStackFitter::PlaceCells(engine::ui::RectTransform& field, float c) {
    engine::GameObject* root = ResolveCellsRoot();
    if (!root) return;
    EnsureCellCache(*root);
    for (int r = 0; r < Rows; ++r)
        for (int k = 0; k < Cols; ++k) {
            auto* cell = _cachedCells[static_cast<size_t>(r * Cols + k)].lock();
            if (!cell) continue;
            cell->setSizeDelta({c, c});
            // Rows count from the top but positions from the bottom: with cells of 100, row 0,
            // column 3 goes to (300, 800) and row 8 to height 0.
            cell->setAnchoredPosition({c * static_cast<float>(k), c * static_cast<float>(Rows - 1 - r)});
            if (leastTextUnits > 0.0f)
                for (auto* label : cell->gameObject().getAllInChildren<engine::ui::Label>(true))
                    if (label->autoSize()) label->setAutoSize(leastTextUnits, std::max(label->fontSizeMax(), leastTextUnits));
        }
    using Blendora::Game::Field::FieldLogicModel;
    using Blendora::SimpleDI::DiContainer;
    if (DiContainer::Has<FieldLogicModel>())
        if (auto* model = DiContainer::Get<FieldLogicModel>()) {
            model->CellSize = c;
            // Read after the caller has sized the field; before that it would be the previous
            // layout's rectangle.
            model->FieldRect = field.rect();
            // The cells stand edge to edge from the rectangle's corner.
            model->CellSpacing = 0.0f;
            model->PositionOffset = 0.0f;
        }
}

void ResponsiveBoardStackFitter::ApplyStackLayout() {
    if (!_panelRect) _panelRect = gameObject().get<engine::ui::RectTransform>();
    if (!_panelRect) return;
    const engine::ui::Rect panel = _panelRect->rect();
    const float H = panel.height, W = panel.width;
    if (H <= 0.0f || W <= 0.0f) return;
    // Stored ahead of the room checks, so a panel too small for a board counts as seen and its
    // size alone doesn't start another attempt each frame.
    _lastHeight = H;
    _lastWidth = W;

    if (sideBySide) {
        // The board on the left over the whole height; the info panel at the foot of the
        // column beside it, the customer area at its head.
        const float A = H - minBottomMargin - minTopMargin;
        const float B = W - 24.0f - gapBoardToCustomers - sideColumnWidth;
        // With too little room, everything keeps its last place and cell size.
        if (A <= 100.0f || B <= 100.0f) return;
        const float c = std::min({A / static_cast<float>(Rows), B / static_cast<float>(Cols), maxCellSize});
        _currentCellSize = c;
        const float boardHeight = static_cast<float>(Rows) * c, boardWidth = static_cast<float>(Cols) * c;
        const float y = minBottomMargin + freeSpaceBottomShare * (A - boardHeight);
        const float total = boardWidth + gapBoardToCustomers + sideColumnWidth;
        // Centres board, gap and column as one group. A board 769.2 wide with a gap of 10 and a
        // column of 800 totals 1579.2, so the board's centre goes to -405 and the column's to
        // 389.6.
        const float boardX = (boardWidth - total) / 2.0f, sideX = (total - sideColumnWidth) / 2.0f;
        engine::ui::RectTransform* field = ResolveFieldContainer();
        if (field) {
            placeAtBottomCentre(*field, y, boardWidth, boardHeight);
            // The helper has just centred it, so the sideways shift must follow.
            field->setAnchoredPosition({boardX, y});
            PlaceCells(*field, c);
        }
        if (auto* info = elementInfoPanel.lock()) {
            placeAtBottomCentre(*info, y, sideColumnWidth, infoPanelHeight);
            info->setAnchoredPosition({sideX, y});
        }
        // Its position is reckoned in this panel's space, so a strip hanging under another parent
        // is left alone.
        if (auto* strip = sideStrip.lock(); strip && strip->gameObject().parent() == &gameObject()) {
            placeAtBottomCentre(*strip, y + infoPanelHeight + gapInfoToBoard, sideColumnWidth, sideStripHeight);
            strip->setAnchoredPosition({sideX, y + infoPanelHeight + gapInfoToBoard});
        }
        const float customerHeight = std::max(customerPanelHeight, sideCustomerPanelHeight);
        // Lines the area's top up with the board's; extra height grows downwards.
        const float y3 = y + boardHeight - customerHeight;
        for (auto* area : {customerOrdersPanel.lock(), customerQueue3DView.lock()})
            if (area) {
                placeAtBottomCentre(*area, y3, sideColumnWidth, customerHeight);
                area->setAnchoredPosition({sideX, y3});
            }
        return;
    }

    const float A = H - (infoPanelHeight + gapInfoToBoard + gapBoardToCustomers + customerPanelHeight +
                         minBottomMargin + minTopMargin);
    const float B = W - 24.0f;
    if (A <= 100.0f || B <= 100.0f) return;
    const float c = std::min({A / static_cast<float>(Rows), B / static_cast<float>(Cols), maxCellSize});
    _currentCellSize = c;
    const float boardHeight = static_cast<float>(Rows) * c, boardWidth = static_cast<float>(Cols) * c;
    // The height left when the width or the largest cell limits the board. For a phone panel of
    // 800 × 1600 with default settings, cells are 776 / 7 = 110.9, the board is 997.7 high and S
    // is 158.3.
    const float S = std::max(0.0f, H - (customerPanelHeight + gapBoardToCustomers + infoPanelHeight + gapInfoToBoard +
                                        boardHeight) -
                                       minBottomMargin - minTopMargin);

    const float y = minBottomMargin + freeSpaceBottomShare * S;
    if (auto* info = elementInfoPanel.lock()) placeAtBottomCentre(*info, y, boardWidth, infoPanelHeight);

    const float y2 = y + infoPanelHeight + gapInfoToBoard;
    engine::ui::RectTransform* field = ResolveFieldContainer();
    if (field) {
        placeAtBottomCentre(*field, y2, boardWidth, boardHeight);
        PlaceCells(*field, c);
    }

    const float customerWidth =
        std::max(boardWidth, customerAreaFullWidth ? W - 20.0f : std::min(W - 20.0f, boardWidth + 40.0f));
    // The rest of the spare height goes between board and customers. In the example above y is
    // 84.1, y2 167.1 and y3 1254, so the area ends at 1594, the top margin of 6 below the panel's
    // top.
    const float y3 = y2 + boardHeight + gapBoardToCustomers + (1.0f - freeSpaceBottomShare) * S;
    if (auto* orders = customerOrdersPanel.lock()) placeAtBottomCentre(*orders, y3, customerWidth, customerPanelHeight);
    if (auto* queue = customerQueue3DView.lock()) placeAtBottomCentre(*queue, y3, customerWidth, customerPanelHeight);
}

}  // namespace Drevikon::UI
