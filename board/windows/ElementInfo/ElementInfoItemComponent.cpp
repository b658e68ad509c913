/*
 * Drives the look and the tap of one element item. The constructor turns the template's raw
 * pointers into handles, and later calls lock them again, so a missing or destroyed part is
 * skipped instead of dereferenced. The button's click goes through Click to the item's own event,
 * which listeners subscribe to; awake makes that link and onDestroy cuts it.
 */
#include "board/windows/ElementInfo/ElementInfoItemComponent.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Label.h"

namespace Blendora::Game::Windows::ElementInfo {

namespace {
template <class T>
engine::Handle<T> handleOf(T* component) {
    return component ? component->template handleAs<T>() : engine::Handle<T>();
}
// For a GameObject argument this overload wins over the template above, since a non-template
// function is preferred on an equal match.
engine::Handle<engine::GameObject> handleOf(engine::GameObject* object) {
    return object ? object->handle() : engine::Handle<engine::GameObject>();
}
// A dead or missing object counts as not shown.
bool shown(const engine::Handle<engine::GameObject>& object) {
    auto* o = object.lock();
    return o && o->activeSelf();
}
void show(const engine::Handle<engine::GameObject>& object, bool active) {
    if (auto* o = object.lock()) o->setActive(active);
}
}  // namespace

ElementInfoItemComponent::ElementInfoItemComponent(const Parts& parts)
    : _button(handleOf(parts.Button)),
      _selectedColor(parts.SelectedColor),
      _backgroundImage(handleOf(parts.BackgroundImage)),
      _generatorIcon(handleOf(parts.GeneratorIcon)),
      _iconContainer(handleOf(parts.IconContainer)),
      _numberText(handleOf(parts.NumberText)),
      _numberContainer(handleOf(parts.NumberContainer)),
      _unknownContainer(handleOf(parts.UnknownContainer)),
      _lockerObject(handleOf(parts.LockerObject)) {}

void ElementInfoItemComponent::awake() {
    _rectTransform = gameObject().getOrAdd<engine::ui::RectTransform>().handleAs<engine::ui::RectTransform>();
    if (auto* button = _button.lock()) _buttonListener = button->onClick().addListener([this] { Click(); });
}

// Dropping the event first makes any later Click do nothing. The listener captures this, so it
// must leave the button before the item is gone; id 0 stands for no listener.
void ElementInfoItemComponent::onDestroy() {
    _clickEvent.reset();
    if (auto* button = _button.lock(); button && _buttonListener) button->onClick().removeListener(_buttonListener);
    _buttonListener = 0;
}

void ElementInfoItemComponent::Setup(bool isGenerator, bool isSelected, int number) {
    if (auto* background = _backgroundImage.lock())
        background->setColor(isSelected ? _selectedColor : engine::ui::Color::white());
    show(_generatorIcon, isGenerator);
    auto* label = _numberText.lock();
    // Zero is still a number to show; only negative values, or a missing label, hide the
    // container.
    if (number < 0 || !label) {
        show(_numberContainer, false);
        return;
    }
    show(_numberContainer, true);
    label->setText(std::to_string(number));
}

// The lock marker is updated even when there is no icon to place.
void ElementInfoItemComponent::SetIcon(engine::ui::RectTransform* icon, bool isLocked) {
    if (icon) {
        icon->gameObject().setParent(_iconContainer.lock(), false);
        icon->transform().setLocalScale(glm::vec3(1.0f));
    }
    show(_lockerObject, isLocked);
}

// Nothing here takes the cover off again, so a covered item stays covered.
void ElementInfoItemComponent::SetUnknown() { show(_unknownContainer, true); }

void ElementInfoItemComponent::Click() {
    if (_clickEvent) _clickEvent->raise(this);
}

bool ElementInfoItemComponent::ShowsGeneratorMarker() const { return shown(_generatorIcon); }
bool ElementInfoItemComponent::ShowsNumber() const { return shown(_numberContainer); }
bool ElementInfoItemComponent::ShowsUnknown() const { return shown(_unknownContainer); }
bool ElementInfoItemComponent::ShowsLocker() const { return shown(_lockerObject); }

}  // namespace Blendora::Game::Windows::ElementInfo
