/*
 * Turns pointer events on one board cell into game actions: a short press clicks its element or
 * buys a locked cell, and a drag moves the element's view and ends in a message naming the drop
 * target. The cell does not decide what a click or drop means; it fires messages on the bus, and
 * the field logic model is consulted only for highlighting and for recording an unlock. One
 * dragged-cell handle is shared by all cells, so a cell under the pointer can compare itself with
 * the drag's source. Initialize must run first to set the grid point and the bus.
 */
#include "board/view/FieldCellComponent.h"

#include <string>

#include "board/effects/UiSpace.h"
#include "board/field/FieldLogicModel.h"
#include "board/messages/ActivateHintsMessage.h"
#include "board/messages/CellUnlockedMessage.h"
#include "board/messages/ClickElementMessage.h"
#include "board/messages/EndDragElementMessage.h"
#include "board/messages/ResetHintsMessage.h"
#include "board/messages/ResetPositionMessage.h"
#include "board/services/game/GameServiceModel.h"
#include "board/services/user/UserServiceModel.h"
#include "core/config/elements/ElementConfig.h"
#include "core/di/DiContainer.h"
#include "core/field/IConfigParameters.h"
#include "core/field/IInfoParameters.h"
#include "core/services/GameSaveType.h"
#include "core/services/IFieldElementModel.h"
#include "core/services/IGameSaveService.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Tasks.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/events/PointerEventData.h"
#include "engine/ui/widgets/Label.h"

namespace Blendora::Game::Field {

using Core::FieldElements::FieldElementPtr;
using Core::Saves::GameSaveType;
using SimpleDI::DiContainer;

namespace {

// One slot for the whole board, held as a handle rather than a pointer: once the cell is
// destroyed, lock gives null instead of a dangling address.
engine::Handle<FieldCellComponent>& draggedCell() {
    static engine::Handle<FieldCellComponent> cell;
    return cell;
}

FieldElementPtr ElementAt(const FieldLogicModel& model, Core::FieldElements::GridPoint point) {
    auto it = model.FieldElements.find(point);
    return it == model.FieldElements.end() ? nullptr : it->second;
}

// The pointer returned is borrowed from the element's configuration, so use it only while the
// element keeps that configuration.
const Core::Configs::Elements::ElementConfig* KindOf(const FieldElementPtr& element) {
    if (!element || !element->ConfigParameters()) return nullptr;
    return element->ConfigParameters()->ElementConfig().get();
}

// Starts the save as a task and does not wait for it. On a board without a save service the
// request is dropped.
void RequestSave(GameSaveType saveType) {
    if (!DiContainer::Has<Core::Services::IGameSaveService>()) return;
    if (auto* saves = DiContainer::Get<Core::Services::IGameSaveService>()) engine::Tasks::run(saves->Save(saveType));
}

}  // namespace

FieldCellComponent* FieldCellComponent::CurrentlyDraggedCell() { return draggedCell().lock(); }

void FieldCellComponent::Initialize(Core::FieldElements::GridPoint point) {
    _gridPoint = point;
    // Cleared before listening again, so a cell initialized twice does not handle each position
    // reset twice.
    _subscriptions.Clear();
    _messageBus = DiContainer::TryGet<Core::Messages::IMessageBus>();
    _gameServiceModel = DiContainer::TryGet<Services::GameServiceModel>();
    if (_messageBus)
        _subscriptions += _messageBus->AddListener<Messages::ResetPositionMessage>(this, &FieldCellComponent::OnResetPosition);
}

// Takes handles, not ownership. A null part clears its handle; the methods that use it then skip
// it or fall back, to the cell itself for the container and to a search in SetLocked for the
// overlay and price.
void FieldCellComponent::SetParts(engine::GameObject* selector, engine::ui::RectTransform* objectContainer,
                                  engine::GameObject* lockedOverlay, engine::ui::Label* costText) {
    _selector = selector ? selector->handle() : engine::Handle<engine::GameObject>();
    _objectContainer = objectContainer ? objectContainer->handleAs<engine::ui::RectTransform>()
                                       : engine::Handle<engine::ui::RectTransform>();
    _lockedOverlay = lockedOverlay ? lockedOverlay->handle() : engine::Handle<engine::GameObject>();
    _costText = costText ? costText->handleAs<engine::ui::Label>() : engine::Handle<engine::ui::Label>();
}

engine::ui::RectTransform* FieldCellComponent::RectTransform() {
    if (!_rectTransform)
        if (auto* rect = gameObject().get<engine::ui::RectTransform>())
            _rectTransform = rect->handleAs<engine::ui::RectTransform>();
    return _rectTransform.lock();
}

engine::Transform* FieldCellComponent::ObjectContainer() const {
    engine::ui::RectTransform* anchor = _objectContainer.lock();
    return anchor ? &anchor->transform() : &gameObject().transform();
}

// World position of the element container, or of the cell when it has none; the origin if neither
// has a rect.
glm::vec3 FieldCellComponent::AnchorPosition() const {
    engine::ui::RectTransform* anchor = _objectContainer.lock();
    if (!anchor) anchor = gameObject().get<engine::ui::RectTransform>();
    return anchor ? Effects::UiSpace::WorldPosition(*anchor) : glm::vec3(0.0f);
}

void FieldCellComponent::SetLocked(bool isLocked, std::int32_t cost) {
    _isLockedCell = isLocked;
    _unlockCost = cost;
    if (!_lockedOverlay) {
        if (auto* overlay = gameObject().findDeep(LockedOverlayName)) _lockedOverlay = overlay->handle();
    }
    engine::GameObject* overlay = _lockedOverlay.lock();
    // The true argument includes inactive objects, which matters because the overlay is built
    // hidden and is switched on only below.
    if (!_costText && overlay)
        if (auto* label = overlay->getInChildren<engine::ui::Label>(true)) _costText = label->handleAs<engine::ui::Label>();
    if (overlay) overlay->setActive(isLocked);
    if (engine::ui::Label* text = _costText.lock()) text->setText(std::to_string(cost));
}

// A null presenter only turns the selector off and leaves the held presenter in place;
// DetachObject is what lets it go. Otherwise the presenter's view moves under this cell and takes
// its grid point, so the element and the cell agree on where it is.
void FieldCellComponent::AttachObject(std::shared_ptr<Core::FieldElements::IFieldElementPresenter> presenter,
                                      bool resetPosition) {
    if (!presenter) {
        ToggleSelector(false);
        return;
    }
    _fieldElementPresenter = std::move(presenter);
    _fieldElementPresenter->SetParent(ObjectContainer(), resetPosition);
    _fieldElementPresenter->SetPoint(_gridPoint);
}

// Gives up this cell's share of the presenter only; the view is neither moved nor destroyed here.
void FieldCellComponent::DetachObject() { _fieldElementPresenter.reset(); }

// The two directions are not mirror images: showing the selector resets the hints, while hiding it
// deselects the cell's element, even if the selector was already hidden.
void FieldCellComponent::ToggleSelector(bool activate) {
    if (engine::GameObject* selector = _selector.lock()) selector->setActive(activate);
    if (activate) {
        Fire(Messages::ResetHintsMessage{});
    } else if (_fieldElementPresenter) {
        if (auto* model = _fieldElementPresenter->GetModel()) model->SetSelected(false);
    }
}

bool FieldCellComponent::SelectorShown() const {
    engine::GameObject* selector = _selector.lock();
    return selector && selector->activeSelf();
}

bool FieldCellComponent::LockedOverlayShown() const {
    engine::GameObject* overlay = _lockedOverlay.lock();
    return overlay && overlay->activeSelf();
}

// The gate for every drag step, asked again at each event because the cell can lose its element or
// the element can become unavailable in mid-drag.
bool FieldCellComponent::ViewAvailable() const {
    return !_isLockedCell && _fieldElementPresenter && _fieldElementPresenter->IsAvailable();
}

// Converts a screen point to the world on the plane of the element container. On false, world is
// left untouched.
bool FieldCellComponent::Project(glm::vec2 screenPoint, glm::vec3& world) const {
    engine::ui::RectTransform* plane = _objectContainer.lock();
    if (!plane) plane = gameObject().get<engine::ui::RectTransform>();
    if (!plane) return false;
    world = Effects::UiSpace::ScreenToWorld(screenPoint, *plane);
    return true;
}

void FieldCellComponent::onPointerDown(engine::ui::PointerEventData& event) {
    if (!_isLockedCell) {
        if (!_fieldElementPresenter || _fieldElementPresenter->IsBusy()) return;
        glm::vec3 pointer(0.0f);
        engine::ui::RectTransform* view = _fieldElementPresenter->RectTransform();
        // Remembers where the element was gripped so it does not jump to the pointer. With the
        // view at x = 100 and the press at x = 90 the offset is 10, and a drag to x = 200 puts the
        // view at 210.
        _offset = view && Project(event.position, pointer) ? Effects::UiSpace::WorldPosition(*view) - pointer
                                                           : glm::vec3(0.0f);
    }
    _pointerDownTime = engine::Time::unscaledTime();
}

void FieldCellComponent::onPointerUp(engine::ui::PointerEventData& event) {
    // A press that moved is a drag, never also a tap.
    if (event.dragging || _pointerDownTime < 0.0) return;
    const double held = engine::Time::unscaledTime() - _pointerDownTime;
    // Reset before the length check, so one press gives at most one tap and a further release
    // without a new press is ignored.
    _pointerDownTime = -1.0;
    // The small tolerance lets a press of exactly PointerClickTime count despite floating-point
    // rounding.
    if (held > PointerClickTime + 1e-6) return;
    // The lock is tested before the element, since a locked cell can be bought whether or not it
    // holds one.
    if (_isLockedCell) return TryUnlock();
    if (!_fieldElementPresenter || _fieldElementPresenter->IsBusy()) return;
    Messages::ClickElementMessage click;
    click.Cell = handleAs<FieldCellComponent>();
    Fire(click);
}

void FieldCellComponent::onBeginDrag(engine::ui::PointerEventData&) {
    if (!ViewAvailable()) return;
    draggedCell() = handleAs<FieldCellComponent>();
    // A local share keeps the presenter alive through both calls, even if one of them makes this
    // cell detach it.
    auto presenter = _fieldElementPresenter;
    presenter->Select(true);
    presenter->StartDrag();
    Messages::ActivateHintsMessage pause;
    pause.Active = false;
    Fire(pause);
    ToggleSelector(false);
}

void FieldCellComponent::onDrag(engine::ui::PointerEventData& event) {
    if (!ViewAvailable()) return;
    glm::vec3 pointer(0.0f);
    engine::ui::RectTransform* view = _fieldElementPresenter->RectTransform();
    if (!view || !Project(event.position, pointer)) return;
    // Adding the grip offset keeps the same spot of the element under the pointer throughout the
    // drag.
    Effects::UiSpace::SetWorldPosition(*view, pointer + _offset);
}

void FieldCellComponent::onEndDrag(engine::ui::PointerEventData& event) {
    // Released before the availability check, so a drag whose element has become unavailable does
    // not go on counting as the current one. Only the cell that owns the slot empties it.
    if (draggedCell().refersTo(this)) draggedCell() = {};
    if (!ViewAvailable()) return;
    _fieldElementPresenter->EndDrag();
    Messages::EndDragElementMessage end;
    end.FromPoint = _gridPoint;
    // The target is whatever object lies under the pointer, not necessarily a cell; with nothing
    // there the handle stays empty and receivers have just the position.
    if (engine::GameObject* under = event.currentObject()) end.ToGameObject = under->handle();
    end.Position = event.position;
    // The drop is announced before the hints are switched on again.
    Fire(end);
    Messages::ActivateHintsMessage resume;
    resume.Active = true;
    Fire(resume);
}

// Highlights this cell during a drag when both elements have the same config id and this one is
// not blocked. Elements are looked up in the field logic model by grid point, not through the
// presenters, and a missing element or config means no highlight.
void FieldCellComponent::onPointerEnter(engine::ui::PointerEventData&) {
    FieldCellComponent* dragged = CurrentlyDraggedCell();
    if (!dragged || dragged == this || _isLockedCell) return;
    if (!DiContainer::Has<FieldLogicModel>()) return;
    const FieldLogicModel* model = DiContainer::Get<FieldLogicModel>();
    if (!model) return;
    const FieldElementPtr mine = ElementAt(*model, _gridPoint);
    const auto* draggedKind = KindOf(ElementAt(*model, dragged->Point()));
    const auto* myKind = KindOf(mine);
    if (!draggedKind || !myKind || draggedKind->Id() != myKind->Id()) return;
    if (mine->InfoParameters() && mine->InfoParameters()->IsBlocked()) return;
    ToggleSelector(true);
}

// Makes no check of the element kind, as hiding a selector that was never shown changes nothing on
// screen. The drag's source cell is left alone.
void FieldCellComponent::onPointerExit(engine::ui::PointerEventData&) {
    FieldCellComponent* dragged = CurrentlyDraggedCell();
    if (!dragged || dragged == this) return;
    ToggleSelector(false);
}

void FieldCellComponent::OnResetPosition(const Messages::ResetPositionMessage& message) {
    // Every cell hears this message, and only the one the element came from shows its selector.
    if (message.From == _gridPoint) ToggleSelector(true);
}

// A cell disabled in mid-drag may get no end event, so the shared slot is emptied here too.
void FieldCellComponent::onDisable() {
    if (draggedCell().refersTo(this)) draggedCell() = {};
}

void FieldCellComponent::onDestroy() { _subscriptions.Clear(); }

// Buys the cell with soft currency. A balance equal to the price is enough: 30 gold opens a cell
// costing 30 and leaves 0. With too little gold, or no profile, it is logged and nothing changes.
void FieldCellComponent::TryUnlock() {
    Services::UserServiceModel* user =
        DiContainer::TryGet<Services::UserServiceModel>();
    // Copied because SetLocked(false, 0) below overwrites _unlockCost, while the final log line
    // still needs the price paid.
    const std::int32_t price = _unlockCost;
    if (!user || user->SoftCurrency().Value() < price) {
        engine::Log::info("<color=#FFCC00>[FieldCell] Not enough gold to unlock cell at " + _gridPoint.ToString() +
                          ". Cost: " + std::to_string(price) +
                          ", Current Gold: " + (user ? std::to_string(user->SoftCurrency().Value()) : std::string()) +
                          "</color>");
        return;
    }
    user->SoftCurrency().SetValue(user->SoftCurrency().Value() - price);
    SetLocked(false, 0);
    // The unlock is recorded in the model before the message and the saves, so listeners and the
    // field record can already find the cell among the unlocked ones.
    if (DiContainer::Has<FieldLogicModel>())
        if (auto* model = DiContainer::Get<FieldLogicModel>()) model->UnlockedCells.Add(_gridPoint);
    Messages::CellUnlockedMessage unlocked;
    unlocked.Point = _gridPoint;
    Fire(unlocked);
    // Both records are requested because the purchase touches both: the opened cell belongs to the
    // field, the spent gold to the user.
    RequestSave(GameSaveType::Field);
    RequestSave(GameSaveType::User);
    engine::Log::info("<color=#00FF66>[FieldCell] Unlocked cell at " + _gridPoint.ToString() + " for " +
                      std::to_string(price) + " Gold!</color>");
}

}  // namespace Blendora::Game::Field
