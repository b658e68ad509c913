#pragma once
// The box over a generator the player tapped while it recharges: its name after "Recargando: ",
// a minutes:seconds countdown to its next batch of drops, and, when its kind prices a skip,
// the speed-up button that buys one through the generator service. It closes after 4 s of
// game time, when that generator is restored or stops charging, when the countdown reaches
// zero, with its close button and after a speed-up; a speed-up the player cannot pay says so
// in a toast. The bus is awaited once per frame until the container holds it. The texts are
// fixed Spanish strings. The last tooltip that woke is Instance.
#include <optional>
#include <string>

#include <glm/glm.hpp>

#include "core/field/GridPoint.h"
#include "core/field/IFieldElement.h"
#include "core/messages/Subscriptions.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Task.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Label;
class RectTransform;
}  // namespace engine::ui
namespace Blendora::Core::Messages {
class IMessageBus;
}
namespace Blendora::Core::Services {
class IGeneratorsService;
}
namespace Blendora::Game::Field {
class FieldLogicModel;
}
namespace Blendora::Game::Messages {
struct GeneratorBusyMessage;
struct GeneratorRestoredMessage;
}  // namespace Blendora::Game::Messages

namespace Drevikon::UI {

class GeneratorCooldownTooltipUI final : public engine::Component {
public:
    static constexpr float DefaultAutoHideSeconds = 4.0f;
    static constexpr const char* RefusedSkipText = "No tienes suficiente saldo para acelerar.";

    struct Parts {
        engine::GameObject* tooltipContainer = nullptr;
        engine::ui::RectTransform* tooltipRect = nullptr;  // unset: the container's
        engine::ui::Label *titleText = nullptr, *timerText = nullptr, *speedUpCostText = nullptr;
        engine::ui::Button *speedUpButton = nullptr, *closeButton = nullptr;
    };
    explicit GeneratorCooldownTooltipUI(const Parts& parts);

    static GeneratorCooldownTooltipUI* Instance();
    // "{0:D2}:{1:D2}" of whole minutes and seconds; minutes are not folded into hours.
    static std::string FormatCountdown(float seconds);

    void Hide();
    void ShowForGenerator(const Blendora::Core::FieldElements::FieldElementPtr& generator,
                          Blendora::Core::FieldElements::GridPoint point);
    void OnGeneratorBusy(const Blendora::Game::Messages::GeneratorBusyMessage& message);
    void OnGeneratorRestored(const Blendora::Game::Messages::GeneratorRestoredMessage& message);
    void OnSpeedUpClicked();
    void UpdateTimerDisplay();

    bool Showing() const;
    const std::optional<Blendora::Core::FieldElements::GridPoint>& CurrentPoint() const { return _currentPoint; }
    bool IsBound() const { return _messageBus != nullptr; }
    float autoHideDuration = DefaultAutoHideSeconds;
    glm::vec2 offsetFromCell{0.0f, 90.0f};

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    engine::Task<> TryBindDI();
    // Over the cell by the offset, kept on the screen.
    void PlaceOver(engine::ui::RectTransform& rect, Blendora::Core::FieldElements::GridPoint point);

    // Scene references:
    engine::Handle<engine::GameObject> tooltipContainer;
    engine::Handle<engine::ui::RectTransform> tooltipRect;
    engine::Handle<engine::ui::Label> titleText, timerText, speedUpCostText;
    engine::Handle<engine::ui::Button> speedUpButton, closeButton;
    // From the container:
    Blendora::Core::Messages::IMessageBus* _messageBus = nullptr;
    Blendora::Game::Field::FieldLogicModel* _fieldLogicModel = nullptr;
    Blendora::Core::Services::IGeneratorsService* _generatorsService = nullptr;
    Blendora::Core::Messages::Subscriptions _subscriptions;
    // Not saved:
    Blendora::Core::FieldElements::FieldElementPtr _currentGenerator;
    std::optional<Blendora::Core::FieldElements::GridPoint> _currentPoint;
    float _hideCountdown = 0.0f;
    bool _restoredDuringSkip = false;
    bool _isDuplicate = false;
};

}  // namespace Drevikon::UI
