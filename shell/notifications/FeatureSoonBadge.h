#pragma once
// The red "SOON" corner badge of a button whose feature is not there yet. Built when the
// component wakes (an existing child "Badge_SOON" is taken instead of a second one); a click
// on the button plays the click sound and shows the badge's toast. The button's own
// listeners stay and run as well.
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Color.h"

namespace engine {
class GameObject;
}

namespace Drevikon::UI {

class FeatureSoonBadge final : public engine::Component {
public:
    static constexpr const char* BadgeName = "Badge_SOON";
    static constexpr const char* DefaultToast =
        "Esta función estará disponible en la próxima actualización de Veldara.";

    // The target's badge: its existing one unchanged, else a new one with the toast text
    // (the default when the text is empty). Null for a null target.
    static FeatureSoonBadge* Attach(engine::GameObject* target, const std::string& toastText);

    const std::string& ToastMessage() const { return _toastMessage; }
    void SetToastMessage(std::string message) { _toastMessage = std::move(message); }
    engine::GameObject* Badge() const { return _badgeInstance.lock(); }

protected:
    void awake() override;
    // The plate grows with its text when a small screen raised the text's size.
    void lateUpdate() override;

private:
    void BuildBadge();

    std::string _badgeText = "SOON";
    std::string _badgeTextKey = "COMMON_SOON";  // its localisation
    std::string _toastMessage = DefaultToast;
    bool _interceptClick = true;
    glm::vec2 _badgeSize{48.f, 18.f};
    glm::vec2 _anchoredOffset{4.f, -4.f};
    engine::ui::Color _badgeColor{0.94f, 0.27f, 0.27f, 0.95f};
    engine::ui::Color _textColor{1.f, 1.f, 1.f, 1.f};
    engine::Handle<engine::GameObject> _badgeInstance;
    // Not saved: the badge's word as last measured, at that size.
    std::string _measuredText;
    float _measuredSize = 0.f;
    float _measuredWidth = 0.f;
};

}  // namespace Drevikon::UI
