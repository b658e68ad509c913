#pragma once
// Base of the info panel's sub-panels: one describes the selected element, each other one
// offers one action on it. TrySetup shows the sub-panel when its rule applies to the
// element (the sub-panel fills itself in and makes itself visible) and hides it otherwise;
// hiding always drops the element. The action button fires ElementActionMessage; the
// services that hear it check, pay and change the board.
#include "board/messages/ElementActionType.h"
#include "core/field/IFieldElement.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace engine::ui {
class Button;
}
namespace Blendora::Core::Messages {
class IMessageBus;
}
namespace Blendora::Core::Services {
class IConfigsService;
}

namespace Blendora::Game::UI::InfoPanel {

class ElementInfo : public engine::Component {
public:
    virtual Enums::ElementActionType ActionType() const = 0;

    void TrySetup(const Core::FieldElements::FieldElementPtr& element);
    void Clear();
    void ActionButtonClick();
    void SendActionMessage();
    // Hides the sub-panel's object, which drops its element.
    void Hide();

    const Core::FieldElements::FieldElementPtr& SelectedElement() const { return _selectedElement; }
    bool Shown() const { return gameObject().activeSelf(); }
    engine::ui::Button* ActionButton() const { return _actionButton.lock(); }

protected:
    explicit ElementInfo(engine::ui::Button* actionButton = nullptr);

    // True when the action applies: the sub-panel has filled itself in and shown itself.
    virtual bool OnTrySetup() = 0;
    virtual void OnStart();
    virtual void OnClear() {}
    virtual void Destroy();
    virtual void OnActionButtonClick() { SendActionMessage(); }

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    void Show();

    // From the container (the configs at every TrySetup):
    Core::Services::IConfigsService* ConfigsService = nullptr;
    Core::Messages::IMessageBus* MessageBus = nullptr;

private:
    // Template data:
    engine::Handle<engine::ui::Button> _actionButton;
    // Not saved:
    Core::FieldElements::FieldElementPtr _selectedElement;
    // The element of a sub-panel that went out of sight with its screen (another tab), set
    // up again when the screen comes back.
    Core::FieldElements::FieldElementPtr _resumeElement;
    int _buttonListener = 0;
};

}  // namespace Blendora::Game::UI::InfoPanel
