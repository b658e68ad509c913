#pragma once
// Small helpers the info panel's sub-panels share.
#include <cstdint>
#include <string>

#include "core/config/elements/CurrencySettings.h"
#include "core/config/elements/ElementConfig.h"
#include "core/field/ElementType.h"
#include "core/field/IFieldElement.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"

namespace Blendora::Core::Services {
class IConfigsService;
}

namespace Blendora::Game::UI::InfoPanel {

template <class T>
engine::Handle<T> handleOf(T* component) {
    return component ? component->template handleAs<T>() : engine::Handle<T>();
}
inline engine::Handle<engine::GameObject> handleOf(engine::GameObject* object) {
    return object ? object->handle() : engine::Handle<engine::GameObject>();
}

// The kind of a live element; null when it has none.
inline const Core::Configs::Elements::ElementConfig* ConfigOf(const Core::FieldElements::FieldElementPtr& element) {
    if (!element || !element->ConfigParameters()) return nullptr;
    return element->ConfigParameters()->ElementConfig().get();
}
inline bool IsBlocked(const Core::FieldElements::FieldElementPtr& element) {
    return element && element->InfoParameters() && element->InfoParameters()->IsBlocked();
}
inline bool IsGenerator(const Core::FieldElements::FieldElementPtr& element) {
    return element && element->InfoParameters() &&
           element->InfoParameters()->Type() == Core::Configs::Types::ElementType::Generator;
}
// Shows the currency's icon in the container (nothing when the configs do not know it).
void ShowCurrencyIcon(const engine::Handle<engine::GameObject>& container, Core::Services::IConfigsService* configs,
                      Core::Configs::Types::CurrencyType currency);

}  // namespace Blendora::Game::UI::InfoPanel
