/*
 * Turns the board state into cells and element views, first as a whole and then message by
 * message. Initialize subscribes, measures the grid into FieldLogicModel and settles the locks,
 * and BuildCells then places the cells from those stored numbers and attaches their views.
 * Handlers that bring in a new element get a fresh view from MakeView and attach it to the cell
 * CellAt finds; the others pass the change on to FieldPresenterRules. The handlers use the model
 * and the bus unchecked, which holds because they are subscribed only after Initialize has found
 * both.
 */
#include "board/view/FieldPresenter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "board/art/GameArt.h"
#include "board/effects/IEffectsFactory.h"
#include "board/effects/JumpEffectWithPresenter.h"
#include "board/effects/MoveEffectParameters.h"
#include "board/effects/MoveEffectWithPresenter.h"
#include "board/effects/UiSpace.h"
#include "board/field/FieldPresenterRules.h"
#include "board/messages/CreateElementMessage.h"
#include "board/messages/MergeElementsMessage.h"
#include "board/messages/RemoveElementMessage.h"
#include "board/messages/ResetHintsMessage.h"
#include "board/messages/ResetPositionMessage.h"
#include "board/messages/ResetSelectionMessage.h"
#include "board/messages/SelectedElementMessage.h"
#include "board/messages/SplitElementMessage.h"
#include "board/messages/SwapElementsMessage.h"
#include "board/messages/UnlockElementMessage.h"
#include "board/view/FieldCellComponent.h"
#include "board/view/MergePunch.h"
#include "core/config/elements/ElementConfig.h"
#include "core/di/DiContainer.h"
#include "core/field/IConfigParameters.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Blendora::Game::Field {

using Core::FieldElements::FieldElementPtr;
using Core::FieldElements::GridPoint;
using Core::FieldElements::IFieldElementPresenter;
using SimpleDI::DiContainer;
using Rules = FieldPresenterRules;

namespace {

// Equal up to a millionth of the larger magnitude, as the engine's float comparison does.
bool Approximately(float a, float b) {
    // The tolerance scales with the values, about 0.0001 at 100. The tiny denormal floor matters
    // at zero: the comparison is strict, so without it 0 and 0 would not count as equal.
    return std::abs(b - a) <
           std::max(1e-6f * std::max(std::abs(a), std::abs(b)), std::numeric_limits<float>::denorm_min() * 8.0f);
}

}  // namespace

// Any of these may come back null. Initialize refuses to go on without the model or the bus; the
// factories and the effects are checked where they are used.
FieldPresenter::FieldPresenter()
    : _fieldLogicModel(DiContainer::TryGet<FieldLogicModel>()),
      _fieldFactory(DiContainer::TryGet<Factories::Field::IFieldFactory>()),
      _visualFactory(DiContainer::TryGet<Factories::FieldElement::IFieldElementVisualFactory>()),
      _messageBus(DiContainer::TryGet<Core::Messages::IMessageBus>()),
      _saveService(DiContainer::TryGet<Core::Services::IGameSaveService>()),
      _effectsFactory(DiContainer::TryGet<Effects::IEffectsFactory>()) {}

std::int32_t FieldPresenter::LockPrice(std::int32_t row, std::int32_t column) {
    return Rules::LockPrice(row, column);
}

bool FieldPresenter::InOpenBlock(GridPoint point) { return Rules::InOpenBlock(point); }

void FieldPresenter::Initialize() {
    if (!_fieldLogicModel || !_messageBus) {
        engine::Log::error("[FieldPresenter] The board state or the message bus is missing; the board is not built.");
        return;
    }
    _subscriptions += _messageBus->AddListener(this, &FieldPresenter::OnSelectedElement);
    _subscriptions += _messageBus->AddListener(this, &FieldPresenter::OnResetSelection);
    _subscriptions += _messageBus->AddListener(this, &FieldPresenter::OnMergeElements);
    _subscriptions += _messageBus->AddListener(this, &FieldPresenter::OnSplitElement);
    _subscriptions += _messageBus->AddListener(this, &FieldPresenter::OnUnlockElement);
    _subscriptions += _messageBus->AddListener(this, &FieldPresenter::OnResetPosition);
    _subscriptions += _messageBus->AddListener(this, &FieldPresenter::OnSwapElements);
    _subscriptions += _messageBus->AddListener(this, &FieldPresenter::OnCreateElement);
    _subscriptions += _messageBus->AddListener(this, &FieldPresenter::OnRemoveElement);

    // The order matters: BuildCells reads the cell size and offset that LayOut stores, and the
    // block must be open before stranded elements are looked for. Moving them before the cells are
    // built means each view is made once, on its final cell.
    LayOut();
    Rules::OpenBlock(*_fieldLogicModel);
    Rules::RelocateStrandedElements(*_fieldLogicModel, _saveService);
    BuildCells();
}

void FieldPresenter::OnDispose() { _subscriptions.Clear(); }

// Finds the largest square cell that fits both ways, counting one gap fewer than cells. A 540 by
// 1000 rectangle with gap 10, 5 columns and 8 rows gives fitW = (540 - 40) / 5 = 100 and fitH =
// (1000 - 70) / 8 = 116.25, so the cell is 100 and PositionOffset is (1000 - 870) / 2 = 65,
// upwards. An empty grid stores the rectangle and the gap but leaves the cell size and offset as
// they were.
void FieldPresenter::LayOut() {
    FieldView* view = View();
    if (!view) return;
    const engine::ui::Rect r = view->CellsContainer()->rect();
    const float g = view->CellSpacing();
    const auto W = static_cast<float>(_fieldLogicModel->FieldWidth);
    const auto H = static_cast<float>(_fieldLogicModel->FieldHeight);
    _fieldLogicModel->FieldRect = r;
    _fieldLogicModel->CellSpacing = g;
    if (W <= 0.0f || H <= 0.0f) return;
    const float fitH = (r.height - g * (H - 1.0f)) / H;
    const float fitW = (r.width - g * (W - 1.0f)) / W;
    const float s = std::min(fitH, fitW);
    _fieldLogicModel->CellSize = s;
    // The axis that set the cell size is filled, so half of the other axis's spare room centres
    // the grid.
    _fieldLogicModel->PositionOffset = Approximately(fitH, s) ? (r.width - (s * W + g * (W - 1.0f))) / 2.0f
                                                              : (r.height - (s * H + g * (H - 1.0f))) / 2.0f;
}

void FieldPresenter::BuildCells() {
    FieldView* view = View();
    if (!view) return;
    engine::ui::RectTransform* container = view->CellsContainer();
    const std::int32_t W = _fieldLogicModel->FieldWidth, H = _fieldLogicModel->FieldHeight;
    const float s = _fieldLogicModel->CellSize, g = _fieldLogicModel->CellSpacing;
    const float offset = _fieldLogicModel->PositionOffset;
    // Repeats LayOut's sum to learn which axis PositionOffset belongs to, since the model keeps
    // only the number. The two formulas must change together.
    const float fitH = (_fieldLogicModel->FieldRect.height - g * (static_cast<float>(H) - 1.0f)) / static_cast<float>(H);
    const bool heightLimits = Approximately(fitH, s);
    const float step = s + g;
    // The kinds on the board are drawn together, rather than one by one as their cells fill.
    std::vector<std::string> icons;
    // An element without parameters or a config is passed over, and a kind that stands on several
    // cells is listed once for each.
    for (const auto& [point, element] : _fieldLogicModel->FieldElements)
        if (element && element->ConfigParameters() && element->ConfigParameters()->ElementConfig())
            icons.push_back(element->ConfigParameters()->ElementConfig()->GetIconComponent());
    Art::GameArt::DrawAhead(icons);
    for (std::int32_t row = 0; row < H; ++row)
        for (std::int32_t column = 0; column < W; ++column) {
            const GridPoint point(row, column);
            FieldCellComponent* cell = nullptr;
            // A cell already under the container is found by the name given to it below and
            // reused, so building again does not double it. Only a reused cell needs Initialize
            // here, because the factory hands over its cells already initialised.
            if (auto* existing = container->gameObject().find(Rules::CellName(point))) cell = existing->get<FieldCellComponent>();
            if (cell)
                cell->Initialize(point);
            else if (_fieldFactory)
                cell = dynamic_cast<FieldCellComponent*>(_fieldFactory->CreateFieldCell(&container->gameObject(), point));
            // A missing factory, a template without a cell or a cell of another class leaves this
            // point empty, and the rest of the board is still built.
            if (!cell) continue;

            engine::GameObject& object = cell->gameObject();
            object.transform().setLocalScale(glm::vec3(1.0f));
            if (engine::ui::RectTransform* rect = cell->RectTransform()) {
                rect->setAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
                rect->setPivot({0.0f, 0.0f});
                rect->setSizeDelta({s, s});
                // Row 0 is the top row while positions count up from the bottom left corner, so
                // the row is flipped. With 8 rows, a step of 110 and an upward offset of 65, row 0
                // stands at 65 + 770 = 835 and row 7 at 65.
                const float up = step * static_cast<float>(H - 1 - row);
                const float across = step * static_cast<float>(column);
                rect->setAnchoredPosition(heightLimits ? glm::vec2(offset + across, up) : glm::vec2(across, offset + up));
            }
            object.setName(Rules::CellName(point));
            _fieldLogicModel->CellComponents[point] = cell->handleAs<FieldCellComponent>();

            Rules::ApplyLock(*_fieldLogicModel, *cell, point);
            // The map can hold a point with a null element, so finding the key is not enough.
            auto it = _fieldLogicModel->FieldElements.find(point);
            if (it != _fieldLogicModel->FieldElements.end() && it->second) cell->AttachObject(MakeView(it->second), true);
        }
}

// Null without a factory or when the factory has no template for the element, so the message
// handlers test the result before using it.
std::shared_ptr<IFieldElementPresenter> FieldPresenter::MakeView(const FieldElementPtr& element) const {
    return _visualFactory ? _visualFactory->CreateFieldElement(element) : nullptr;
}

FieldCellComponent* FieldPresenter::CellAt(GridPoint point) const {
    return Rules::CellAt<FieldCellComponent>(_fieldLogicModel, point);
}

// The view must not be null and must already be attached to the cell, because without effects
// ResetPosition is all that brings it there.
void FieldPresenter::FlyIn(const std::shared_ptr<IFieldElementPresenter>& view, glm::vec3 from,
                           const FieldCellComponent& cell) const {
    if (!_effectsFactory) {
        view->ResetPosition();  // no effects: it simply stands on its cell
        return;
    }
    Effects::MoveEffectParameters parameters(from, cell.AnchorPosition());
    _effectsFactory->CreateEffect<Effects::MoveEffectWithPresenter>(view.get(), &parameters);
}

void FieldPresenter::OnSelectedElement(const Messages::SelectedElementMessage& message) {
    Rules::Select<FieldCellComponent>(*_fieldLogicModel, message.Point);
}

void FieldPresenter::OnResetSelection(const Messages::ResetSelectionMessage&) {
    Rules::ResetSelection<FieldCellComponent>(*_fieldLogicModel);
}

void FieldPresenter::OnMergeElements(const Messages::MergeElementsMessage& message) {
    FieldCellComponent* cell = CellAt(Rules::PositionOf(message.NewElement));
    if (!cell) return;
    // The old view is let go before the new one is made, so if MakeView fails the cell is left
    // without a view.
    cell->DetachObject();
    auto view = MakeView(message.NewElement);
    if (!view) return;
    cell->AttachObject(view, true);
    view->Select(true);
    if (engine::Transform* transform = view->Transform()) MergePunch::Play(transform->gameObject());
}

void FieldPresenter::OnSplitElement(const Messages::SplitElementMessage& message) {
    _messageBus->Fire(Messages::ResetHintsMessage{});
    FieldCellComponent* first = CellAt(Rules::PositionOf(message.SplitElement1));
    std::shared_ptr<IFieldElementPresenter> firstView;
    if (first) {
        // Remove comes before DetachObject, after which the cell no longer knows the old view.
        if (auto old = first->FieldElementPresenter()) old->Remove();
        first->DetachObject();
        firstView = MakeView(message.SplitElement1);
        if (firstView) first->AttachObject(firstView, true);
    }
    if (FieldCellComponent* second = CellAt(Rules::PositionOf(message.SplitElement2))) {
        if (auto view = MakeView(message.SplitElement2)) {
            // The second half is attached without a reset, then set on the first cell's anchor, so
            // it seems to come out of the first half. If the first cell is not found, it starts
            // from its own anchor.
            second->AttachObject(view, false);
            const glm::vec3 from = first ? first->AnchorPosition() : second->AnchorPosition();
            if (engine::ui::RectTransform* rect = view->RectTransform()) Effects::UiSpace::SetWorldPosition(*rect, from);
            FlyIn(view, from, *second);
        }
    }
    if (firstView && _effectsFactory) _effectsFactory->CreateEffect<Effects::JumpEffectWithPresenter>(firstView.get(), nullptr);
}

void FieldPresenter::OnUnlockElement(const Messages::UnlockElementMessage& message) {
    Rules::Unlock<FieldCellComponent>(*_fieldLogicModel, Rules::PositionOf(message.Element));
}

void FieldPresenter::OnResetPosition(const Messages::ResetPositionMessage& message) {
    Rules::ResetPosition<FieldCellComponent>(*_fieldLogicModel, message.From);
}

void FieldPresenter::OnSwapElements(const Messages::SwapElementsMessage& message) {
    Rules::Swap<FieldCellComponent>(*_fieldLogicModel, message.From, message.To);
}

void FieldPresenter::OnCreateElement(const Messages::CreateElementMessage& message) {
    // Up to AttachObject each early return leaves the cell with whatever it already showed.
    if (!Rules::CreationStands(*_fieldLogicModel, message.ToPoint, message.NewElement)) return;
    FieldCellComponent* cell = CellAt(message.ToPoint);
    if (!cell) return;
    auto view = MakeView(message.NewElement);
    if (!view) return;
    cell->AttachObject(view, false);
    // FromPosition is optional: without it the view goes straight to its cell, with it the view is
    // set there first and then flown in.
    if (!message.FromPosition) {
        view->ResetPosition();
        return;
    }
    if (engine::ui::RectTransform* rect = view->RectTransform())
        Effects::UiSpace::SetWorldPosition(*rect, *message.FromPosition);
    FlyIn(view, *message.FromPosition, *cell);
}

void FieldPresenter::OnRemoveElement(const Messages::RemoveElementMessage& message) {
    Rules::Remove<FieldCellComponent>(*_fieldLogicModel, message.RemoveAtPoint);
}

}  // namespace Blendora::Game::Field
