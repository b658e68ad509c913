#pragma once
// The board view's presenter for a board without a screen. Initialize builds the grid once
// per board scene: the open block (rows 2 to 6, columns 2 to 4) joins the unlocked cells,
// elements stranded on locked cells move to a free open cell, every cell is made (locked
// ones with their gold price) and every element gets its view. From then on it keeps the
// views in step with the board messages, after the board state has applied them.
//
// What only the screen shows (geometry, flights, the merge punch) is left out: a view that
// would fly lands at once.
#include <cstdint>
#include <memory>

#include "board/factories/headless/HeadlessFieldView.h"
#include "board/field/FieldLogicModel.h"
#include "board/field/FieldModel.h"
#include "board/view/IFieldElementVisualFactory.h"
#include "board/view/IFieldFactory.h"
#include "board/view/IFieldPresenter.h"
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

namespace Blendora::Game::Field::Headless {

class HeadlessFieldCell;

class HeadlessFieldPresenter final : public Core::MVP::Presenter<HeadlessFieldView, FieldModel>,
                                     public IFieldPresenter {
public:
    // Takes its services from the container.
    HeadlessFieldPresenter();

    void Initialize() override;
    using Presenter::Initialize;

    // The gold price of a locked cell and the open block: FieldPresenterRules' one rule.
    static std::int32_t LockPrice(std::int32_t row, std::int32_t column);
    static bool InOpenBlock(Core::FieldElements::GridPoint point);

    HeadlessFieldCell* CellAt(Core::FieldElements::GridPoint point) const;

protected:
    void OnDispose() override;

private:
    void BuildCells();
    std::shared_ptr<Core::FieldElements::IFieldElementPresenter> MakeView(
        const Core::FieldElements::FieldElementPtr& element) const;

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
    // Own state (not saved):
    Core::Messages::Subscriptions _subscriptions;
};

}  // namespace Blendora::Game::Field::Headless
