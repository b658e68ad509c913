#pragma once
// One element kind in the element info window or the level-up window: the kind's icon on a
// background (the selected colour when it is the kind explained), a generator marker, the
// tier number, the cover of an undiscovered tier and an optional lock marker. A tap raises
// ClickEvent with the item.
#include <memory>

#include "core/utils/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Color.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Image;
class Label;
class RectTransform;
}  // namespace engine::ui

namespace Blendora::Game::Windows::ElementInfo {

class ElementInfoItemComponent final : public engine::Component {
public:
    // Template data; the lock marker may be missing.
    struct Parts {
        engine::ui::Button* Button = nullptr;
        engine::ui::Color SelectedColor = engine::ui::Color::white();
        engine::ui::Image* BackgroundImage = nullptr;
        engine::GameObject* GeneratorIcon = nullptr;
        engine::GameObject* IconContainer = nullptr;
        engine::ui::Label* NumberText = nullptr;
        engine::GameObject* NumberContainer = nullptr;
        engine::GameObject* UnknownContainer = nullptr;
        engine::GameObject* LockerObject = nullptr;
    };

    explicit ElementInfoItemComponent(const Parts& parts);

    // Null once the item is destroyed.
    Core::Utils::Event<ElementInfoItemComponent*>* ClickEvent() { return _clickEvent.get(); }
    engine::ui::RectTransform* RectTransform() const { return _rectTransform.lock(); }

    // number < 0 hides the tier number.
    void Setup(bool isGenerator, bool isSelected, int number);
    void SetIcon(engine::ui::RectTransform* icon, bool isLocked);
    void SetUnknown();
    // As the button does.
    void Click();

    // What it shows (tests and tools).
    bool ShowsGeneratorMarker() const;
    bool ShowsNumber() const;
    bool ShowsUnknown() const;
    bool ShowsLocker() const;
    engine::ui::Image* BackgroundImage() const { return _backgroundImage.lock(); }
    engine::ui::Label* NumberText() const { return _numberText.lock(); }
    engine::GameObject* IconContainer() const { return _iconContainer.lock(); }

protected:
    void awake() override;
    void onDestroy() override;

private:
    // Template data:
    engine::Handle<engine::ui::Button> _button;
    engine::ui::Color _selectedColor;
    engine::Handle<engine::ui::Image> _backgroundImage;
    engine::Handle<engine::GameObject> _generatorIcon;
    engine::Handle<engine::GameObject> _iconContainer;
    engine::Handle<engine::ui::Label> _numberText;
    engine::Handle<engine::GameObject> _numberContainer;
    engine::Handle<engine::GameObject> _unknownContainer;
    engine::Handle<engine::GameObject> _lockerObject;
    // Not saved:
    engine::Handle<engine::ui::RectTransform> _rectTransform;
    std::unique_ptr<Core::Utils::Event<ElementInfoItemComponent*>> _clickEvent =
        std::make_unique<Core::Utils::Event<ElementInfoItemComponent*>>();
    int _buttonListener = 0;
};

}  // namespace Blendora::Game::Windows::ElementInfo
