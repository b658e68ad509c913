#pragma once
// The presenter of the board view. Initialize builds the board once per board scene: the
// geometry of the grid in the cells' rectangle, the open block (rows 2 to 6, columns 2 to 4,
// whatever was saved), elements stranded on locked cells moved to a free open cell, every
// cell with its lock and gold price, and a view for every element. From then on it redraws
// for the board messages, after the board state has applied them: selections, merges (with
// the merge punch), splits and creations (with their flights), swaps, snap-backs, unlocks
// and removals.
#include <cstdint>
#include <memory>

#include "board/view/IFieldElementVisualFactory.h"
#include "board/view/IFieldFactory.h"
#include "board/view/IFieldPresenter.h"
#include "board/field/FieldLogicModel.h"
#include "board/field/FieldModel.h"
#include "board/view/FieldView.h"
#include "core/messages/IMessageBus.h"
#include "core/messages/Subscriptions.h"
#include "core/mvp/Presenter.h"
#include "core/services/IGameSaveService.h"

namespace Blendora::Game::Messages {
struct SelectedElementMessage;
struct ResetSelectionMessage;
struct MergeElementsMessage;
struct SplitElementMessage;
struct UnlockElementMessage;
struct ResetPositionMessage;
struct SwapElementsMessage;
struct CreateElementMessage;
struct RemoveElementMessage;
}  // namespace Blendora::Game::Messages
namespace Blendora::Game::Effects {
class IEffectsFactory;
}

namespace Blendora::Game::Field {

class FieldCellComponent;

class FieldPresenter final : public Core::MVP::Presenter<FieldView, FieldModel>, public IFieldPresenter {
public:
    // Takes its services from the container.
    FieldPresenter();

    void Initialize() override;
    using Presenter::Initialize;

    // The gold price of a locked cell and the open block: FieldPresenterRules' one rule.
    static std::int32_t LockPrice(std::int32_t row, std::int32_t column);
    static bool InOpenBlock(Core::FieldElements::GridPoint point);

    FieldCellComponent* CellAt(Core::FieldElements::GridPoint point) const;

protected:
    void OnDispose() override;

private:
    void LayOut();
    void BuildCells();
    std::shared_ptr<Core::FieldElements::IFieldElementPresenter> MakeView(
        const Core::FieldElements::FieldElementPtr& element) const;
    // Flies the view from a world position to its cell's anchor.
    void FlyIn(const std::shared_ptr<Core::FieldElements::IFieldElementPresenter>& view, glm::vec3 from,
               const FieldCellComponent& cell) const;

    void OnSelectedElement(const Messages::SelectedElementMessage& message);
    void OnResetSelection(const Messages::ResetSelectionMessage& message);
    void OnMergeElements(const Messages::MergeElementsMessage& message);
    void OnSplitElement(const Messages::SplitElementMessage& message);
    void OnUnlockElement(const Messages::UnlockElementMessage& message);
    void OnResetPosition(const Messages::ResetPositionMessage& message);
    void OnSwapElements(const Messages::SwapElementsMessage& message);
    void OnCreateElement(const Messages::CreateElementMessage& message);
    void OnRemoveElement(const Messages::RemoveElementMessage& message);

    // From the container:
    FieldLogicModel* _fieldLogicModel = nullptr;
    Factories::Field::IFieldFactory* _fieldFactory = nullptr;
    Factories::FieldElement::IFieldElementVisualFactory* _visualFactory = nullptr;
    Core::Messages::IMessageBus* _messageBus = nullptr;
    Core::Services::IGameSaveService* _saveService = nullptr;
    Effects::IEffectsFactory* _effectsFactory = nullptr;
    // Own state (not saved):
    Core::Messages::Subscriptions _subscriptions;
};

}  // namespace Blendora::Game::Field
