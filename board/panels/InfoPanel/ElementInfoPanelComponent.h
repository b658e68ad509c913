#pragma once
// The strip beside the board that describes the selected element and offers the actions that
// apply to it (its sub-panels), plus an info button that opens the element info window. It
// changes nothing itself: the sub-panels' buttons fire ElementActionMessage, and the panel is
// brought up to date by the messages the actions fire.
#include <map>
#include <vector>

#include "board/messages/ElementActionType.h"
#include "core/field/GridPoint.h"
#include "core/field/IFieldElement.h"
#include "core/messages/Subscriptions.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace engine::ui {
class Button;
}
namespace Blendora::Core::Messages {
class IMessageBus;
}
namespace Blendora::Core::WindowSystem {
class IWindowSystem;
}
namespace Blendora::Game::Field {
class FieldLogicModel;
}
namespace Blendora::Game::Messages {
struct CheckGeneratorMessage;
struct GeneratorOpenStartMessage;
struct GeneratorOpenedMessage;
struct GeneratorRestoredMessage;
struct LoadedGameMessage;
struct RemoveElementMessage;
struct ResetSelectionMessage;
struct SelectedElementMessage;
struct UnlockElementMessage;
}  // namespace Blendora::Game::Messages

namespace Blendora::Game::UI::InfoPanel {

class ElementInfo;

class ElementInfoPanelComponent final : public engine::Component {
public:
    ElementInfoPanelComponent(engine::GameObject* commonLabel, std::vector<ElementInfo*> elementInfos,
                              engine::ui::Button* infoButton);

    const Core::FieldElements::FieldElementPtr& SelectedElement() const { return _selectedElement; }
    // The sub-panel of an action; null when the panel has none.
    ElementInfo* InfoOf(Enums::ElementActionType type) const;
    engine::GameObject* CommonLabel() const { return _commonLabel.lock(); }
    engine::ui::Button* InfoButton() const { return _infoButton.lock(); }

protected:
    void start() override;
    void onDestroy() override;

private:
    void OnLoadedGame(const Messages::LoadedGameMessage& message);
    void OnSelectedElement(const Messages::SelectedElementMessage& message);
    void OnResetSelection(const Messages::ResetSelectionMessage& message);
    void OnRemoveElement(const Messages::RemoveElementMessage& message);
    void OnGeneratorOpenStart(const Messages::GeneratorOpenStartMessage& message);
    void OnGeneratorOpened(const Messages::GeneratorOpenedMessage& message);
    void OnGeneratorRestored(const Messages::GeneratorRestoredMessage& message);
    void OnCheckGenerator(const Messages::CheckGeneratorMessage& message);
    void OnUnlockElement(const Messages::UnlockElementMessage& message);
    void UpdateFor(Core::FieldElements::GridPoint point);
    Core::FieldElements::FieldElementPtr ElementAt(Core::FieldElements::GridPoint point) const;
    void ResetPanel();
    void OnInfoClick();

    // Template data:
    engine::Handle<engine::GameObject> _commonLabel;
    std::vector<engine::Handle<ElementInfo>> _elementInfos;
    engine::Handle<engine::ui::Button> _infoButton;
    // Not saved:
    std::map<Enums::ElementActionType, engine::Handle<ElementInfo>> _elementInfoDict;
    std::vector<Enums::ElementActionType> _order;  // the dictionary in template order
    Field::FieldLogicModel* _fieldLogicModel = nullptr;
    Core::Messages::IMessageBus* _messageBus = nullptr;
    Core::WindowSystem::IWindowSystem* _windowSystem = nullptr;
    Core::FieldElements::FieldElementPtr _selectedElement;
    Core::Messages::Subscriptions _subscriptions;
    int _infoListener = 0;
};

}  // namespace Blendora::Game::UI::InfoPanel
