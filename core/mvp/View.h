#pragma once
// Base of views: an engine component implementing IView. Initialize raises InitializeEvent;
// destroying the component (or its object) raises DestroyEvent once, while the view is
// still usable. A subclass that overrides onDestroy calls View::onDestroy.
// IView is a virtual base (see IView.h).
#include "core/mvp/IView.h"
#include "engine/scene/Component.h"

namespace Blendora::Core::MVP {

class View : public engine::Component, public virtual IView {
public:
    Utils::Event<>& InitializeEvent() override { return _initializeEvent; }
    Utils::Event<>& DestroyEvent() override { return _destroyEvent; }
    engine::GameObject& gameObject() const override { return Component::gameObject(); }
    void Initialize() override;
    std::weak_ptr<void> lifeToken() const override { return Component::lifeToken(); }

protected:
    View() = default;
    void onDestroy() override;

private:
    Utils::Event<> _initializeEvent;
    Utils::Event<> _destroyEvent;
};

}  // namespace Blendora::Core::MVP
