#pragma once
// Contract of views: scene components that only show things and raise events. A view raises
// DestroyEvent when its scene object is destroyed; code that may outlive it holds it through
// a weak handle built from lifeToken().
//
// View contracts derive from it virtually, so a view can be both a View and its contract:
//   class IFieldView : public virtual IView { ... };
//   class FieldView : public View, public IFieldView { ... };
#include <memory>

#include "core/utils/Event.h"

namespace engine {
class GameObject;
}

namespace Blendora::Core::MVP {

class IView {
public:
    virtual ~IView() = default;

    virtual Utils::Event<>& InitializeEvent() = 0;
    virtual Utils::Event<>& DestroyEvent() = 0;
    virtual engine::GameObject& gameObject() const = 0;
    virtual void Initialize() = 0;
    // Expires when the view's component is gone.
    virtual std::weak_ptr<void> lifeToken() const = 0;
};

}  // namespace Blendora::Core::MVP
