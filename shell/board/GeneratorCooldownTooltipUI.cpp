/*
 * Shows and runs the countdown box over a recharging generator. A busy message carries a grid
 * point; the element found there goes to ShowForGenerator, which fills, places and opens the box.
 * From then on update redraws the time each frame and decides when to close. Every way of closing
 * ends in Hide, which also forgets the current generator and point, so the other methods read
 * those two as empty when nothing is shown. Listening starts only once the message bus is
 * registered.
 */
#include "shell/board/GeneratorCooldownTooltipUI.h"

#include <cmath>

#include "board/effects/UiSpace.h"
#include "board/field/FieldLogicModel.h"
#include "board/field/IFieldCell.h"
#include "board/messages/GeneratorBusyMessage.h"
#include "board/messages/GeneratorRestoredMessage.h"
#include "core/config/elements/ElementConfig.h"
#include "core/di/DiContainer.h"
#include "core/field/IConfigParameters.h"
#include "core/field/IGeneratorParameters.h"
#include "core/field/IInfoParameters.h"
#include "core/messages/IMessageBus.h"
#include "core/services/IGeneratorsService.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Awaiters.h"
#include "engine/tasks/Tasks.h"
#include "engine/text/NumberFormat.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Label.h"
#include "shell/board/BoardToast.h"

namespace Drevikon::UI {

using Blendora::Core::FieldElements::FieldElementPtr;
using Blendora::Core::FieldElements::GridPoint;
using Blendora::Core::Messages::IMessageBus;
using Blendora::SimpleDI::DiContainer;

namespace {

// Returns a reference so that awake and onDestroy can assign the one shared pointer, not just read
// it.
GeneratorCooldownTooltipUI*& instanceSlot() {
    static GeneratorCooldownTooltipUI* instance = nullptr;
    return instance;
}

}  // namespace

// The raw pointers become handles, so a widget destroyed earlier than this component locks to
// null, and each use tests for that.
GeneratorCooldownTooltipUI::GeneratorCooldownTooltipUI(const Parts& p)
    : tooltipContainer(p.tooltipContainer ? p.tooltipContainer->handle() : engine::Handle<engine::GameObject>{}),
      tooltipRect(engine::handleTo(p.tooltipRect)),
      titleText(engine::handleTo(p.titleText)),
      timerText(engine::handleTo(p.timerText)),
      speedUpCostText(engine::handleTo(p.speedUpCostText)),
      speedUpButton(engine::handleTo(p.speedUpButton)),
      closeButton(engine::handleTo(p.closeButton)) {}

GeneratorCooldownTooltipUI* GeneratorCooldownTooltipUI::Instance() { return instanceSlot(); }

// Both parts are rounded down: 125.9 gives 2 minutes and 5 seconds, shown as "02:05", and 3725
// gives "62:05". Anything under one second reads "00:00".
std::string GeneratorCooldownTooltipUI::FormatCountdown(float seconds) {
    const auto minutes = static_cast<std::int64_t>(std::floor(seconds / 60.0f));
    const auto rest = static_cast<std::int64_t>(std::floor(std::fmod(seconds, 60.0f)));
    return engine::formatString("{0:D2}:{1:D2}", minutes, rest);
}

void GeneratorCooldownTooltipUI::awake() {
    // A live tooltip that already holds the slot keeps it, and the newcomer destroys its own
    // object. The flag makes start skip the binding, so a duplicate never subscribes.
    if (auto* other = instanceSlot(); other && other != this && !other->destroyed()) {
        _isDuplicate = true;
        gameObject().destroy();
        return;
    }
    instanceSlot() = this;
    if (!tooltipRect)
        if (auto* container = tooltipContainer.lock()) tooltipRect = engine::handleTo(container->get<engine::ui::RectTransform>());
    // The listeners capture a handle instead of this, so a click arriving after the component is
    // gone does nothing.
    auto self = handleAs<GeneratorCooldownTooltipUI>();
    if (auto* button = closeButton.lock())
        button->onClick().addListener([self] {
            if (auto* tooltip = self.lock()) tooltip->Hide();
        });
    if (auto* button = speedUpButton.lock())
        button->onClick().addListener([self] {
            if (auto* tooltip = self.lock()) tooltip->OnSpeedUpClicked();
        });
    Hide();
}

void GeneratorCooldownTooltipUI::start() {
    if (!_isDuplicate) engine::Tasks::run(TryBindDI(), handle());
}

engine::Task<> GeneratorCooldownTooltipUI::TryBindDI() {
    // The board's services are registered after the shell wakes: asked once per frame.
    auto busReady = engine::waitUntil([] { return DiContainer::Has<IMessageBus>(); });
    co_await busReady;
    _messageBus = DiContainer::TryGet<IMessageBus>();
    // Either service may still be absent here. The handlers that need them ask again on use, so
    // only the bus is essential for binding.
    _fieldLogicModel = DiContainer::TryGet<Blendora::Game::Field::FieldLogicModel>();
    _generatorsService = DiContainer::TryGet<Blendora::Core::Services::IGeneratorsService>();
    if (!_messageBus) co_return;
    using Self = GeneratorCooldownTooltipUI;
    _subscriptions += _messageBus->AddListener<Blendora::Game::Messages::GeneratorBusyMessage>(this, &Self::OnGeneratorBusy);
    _subscriptions +=
        _messageBus->AddListener<Blendora::Game::Messages::GeneratorRestoredMessage>(this, &Self::OnGeneratorRestored);
}

void GeneratorCooldownTooltipUI::onDestroy() {
    // The listeners were registered with a raw this, so they have to go before the object does.
    _subscriptions.Clear();
    // A duplicate also passes through here and must not clear the slot of the tooltip that stayed.
    if (instanceSlot() == this) instanceSlot() = nullptr;
}

bool GeneratorCooldownTooltipUI::Showing() const {
    auto* container = tooltipContainer.lock();
    return container && container->activeSelf();
}

void GeneratorCooldownTooltipUI::OnGeneratorBusy(const Blendora::Game::Messages::GeneratorBusyMessage& message) {
    if (!_fieldLogicModel) _fieldLogicModel = DiContainer::TryGet<Blendora::Game::Field::FieldLogicModel>();
    if (!_fieldLogicModel) return;
    const auto it = _fieldLogicModel->FieldElements.find(message.Point);
    // An empty cell, or an entry holding null, leaves the tooltip as it was.
    if (it != _fieldLogicModel->FieldElements.end() && it->second) ShowForGenerator(it->second, message.Point);
}

// May be called while the box is open: it then moves to the new generator and the auto-hide time
// starts afresh. An element without generator parameters is ignored before any state changes.
void GeneratorCooldownTooltipUI::ShowForGenerator(const FieldElementPtr& generator, GridPoint point) {
    if (!generator || !generator->GeneratorParameters()) return;
    _currentGenerator = generator;
    _currentPoint = point;
    _hideCountdown = autoHideDuration;
    if (auto* container = tooltipContainer.lock()) {
        container->setActive(true);
        container->setAsLastSibling();
    }
    if (_fieldLogicModel)
        if (auto* rect = tooltipRect.lock()) PlaceOver(*rect, point);
    const auto& info = generator->InfoParameters();
    const std::string name = info && !info->Name().empty() ? info->Name() : std::string("Generador");
    if (auto* title = titleText.lock()) title->setText("Recargando: " + name);

    // The price stays 0 when the element has no config, and below 1 the speed-up button is hidden.
    std::int32_t price = 0;
    if (const auto& config = generator->ConfigParameters(); config && config->ElementConfig())
        price = config->ElementConfig()->GeneratorSettings.SkipChargeCostSettings.Amount;
    if (auto* button = speedUpButton.lock()) button->gameObject().setActive(price >= 1);
    if (price >= 1)
        if (auto* cost = speedUpCostText.lock()) cost->setText(engine::formatString("{0}", price));
    // Comes last because it may close the box at once, when no charge time is left, and that
    // clears the generator set above.
    UpdateTimerDisplay();
}

// Reads _fieldLogicModel without a test, so the caller has to check it first, as ShowForGenerator
// does.
void GeneratorCooldownTooltipUI::PlaceOver(engine::ui::RectTransform& rect, GridPoint point) {
    using Blendora::Game::Effects::UiSpace;
    const glm::vec3 cell = _fieldLogicModel->GetPosition(point);
    // The box may sit on another canvas than the board: through the screen, then the offset in
    // the box's own canvas units.
    glm::vec3 world = cell;
    const auto found = _fieldLogicModel->CellComponents.find(point);
    auto* live = found != _fieldLogicModel->CellComponents.end() ? found->second.lock() : nullptr;
    engine::Transform* anchor = live ? live->ObjectContainer() : nullptr;
    const auto* cellRect = anchor ? anchor->gameObject().get<engine::ui::RectTransform>() : nullptr;
    // Without a live cell component that has a rect, the model's position is used as it stands.
    if (cellRect) world = UiSpace::ScreenToWorld(UiSpace::WorldToScreen(cell, *cellRect), rect);
    UiSpace::SetWorldPosition(rect, {world.x + offsetFromCell.x, world.y + offsetFromCell.y, 0});
    // Near an edge of the screen the box slides back onto it.
    auto* parent = rect.parentRect();
    const float perPixel = UiSpace::PixelsPerUnit(rect);
    // With no parent there is no area to stay within, and a scale of zero would break the division
    // below; the box then keeps its plain offset position.
    if (!parent || perPixel <= 0) return;
    const engine::RectF area = parent->screenRect();
    const engine::RectF box = rect.screenRect();
    glm::vec2 shift{0, 0};
    // Shifts are in screen pixels. A box starting at -30 in an area starting at 0 gets +30; one
    // ending 30 past the right edge gets -30.
    if (box.x < area.x) shift.x = area.x - box.x;
    else if (box.right() > area.right()) shift.x = area.right() - box.right();
    if (box.y < area.y) shift.y = area.y - box.y;
    // Screen y runs opposite to anchored y, hence the minus sign, and the division turns pixels
    // into canvas units: a shift of (30, 20) at 2 pixels per unit moves the box by (15, -10).
    if (shift.x != 0 || shift.y != 0) rect.setAnchoredPosition(rect.anchoredPosition() + glm::vec2(shift.x, -shift.y) / perPixel);
}

void GeneratorCooldownTooltipUI::UpdateTimerDisplay() {
    if (!_currentGenerator || !_currentGenerator->GeneratorParameters()) return;
    const float v = _currentGenerator->GeneratorParameters()->MinDropChargeTime().Value();
    // Hide drops _currentGenerator, so callers must not use it after this method without testing
    // it again.
    if (v <= 0.0f) return Hide();
    if (auto* timer = timerText.lock()) timer->setText(FormatCountdown(v));
}

void GeneratorCooldownTooltipUI::update() {
    if (!Showing()) return;
    // Charging is asked every frame, so the box also closes when the recharge ends without a
    // restored message.
    if (_currentGenerator && _currentGenerator->GeneratorParameters() && _currentGenerator->GeneratorParameters()->Charging()) {
        UpdateTimerDisplay();
        _hideCountdown -= engine::Time::deltaTime();
        if (_hideCountdown <= 0.0f) Hide();
        return;
    }
    Hide();
}

void GeneratorCooldownTooltipUI::OnGeneratorRestored(const Blendora::Game::Messages::GeneratorRestoredMessage& message) {
    // Hide empties the point, so a restoration while nothing is shown, or at another cell, neither
    // closes anything nor sets the flag.
    if (_currentPoint && *_currentPoint == message.GeneratorPoint) {
        _restoredDuringSkip = true;
        Hide();
    }
}

void GeneratorCooldownTooltipUI::OnSpeedUpClicked() {
    if (!_currentGenerator) return;
    if (!_generatorsService) _generatorsService = DiContainer::TryGet<Blendora::Core::Services::IGeneratorsService>();
    // The restored message can arrive during the skip call and run Hide, which resets
    // _currentGenerator. The copy stays set throughout.
    const FieldElementPtr generator = _currentGenerator;
    if (_generatorsService) {
        // The service fires the restoration inside the call when the skip is paid.
        _restoredDuringSkip = false;
        _generatorsService->TrySkipCharging(generator);
        if (!_restoredDuringSkip) ShowBoardToast(RefusedSkipText);
    }
    // After a paid skip the box is already closed and this changes nothing; after a refusal it
    // does the closing.
    Hide();
}

void GeneratorCooldownTooltipUI::Hide() {
    _currentGenerator.reset();
    _currentPoint.reset();
    if (auto* container = tooltipContainer.lock()) container->setActive(false);
}

}  // namespace Drevikon::UI
