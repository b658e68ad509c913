/*
 * Switches a checkmark and keeps the toggles of a group exclusive. A click or a setter reaches
 * Toggle::set, which consults the group before it shows and announces the new state. The group
 * switches the others off in notifyToggleOn, writing their fields directly so that its last-one
 * rule is not consulted again. With notification on, their off events therefore come before the on
 * event of the toggle that caused them.
 */
#include "engine/ui/widgets/Toggle.h"

#include <algorithm>

#include "engine/ui/Graphic.h"
#include "engine/ui/events/PointerEventData.h"

namespace engine::ui {

Toggle& Toggle::setGraphic(Graphic* graphic) {
    _graphic = graphic ? graphic->handleAs<Graphic>() : Handle<Graphic>();
    updateGraphic();
    return *this;
}

Toggle& Toggle::setGroup(ToggleGroup* group) {
    if (ToggleGroup* old = _group.lock()) old->remove(*this);
    _group = group ? group->handleAs<ToggleGroup>() : Handle<ToggleGroup>();
    if (group) {
        group->add(*this);
        // The newcomer wins: others already on go off without an event.
        if (_isOn) group->notifyToggleOn(*this, false);
    }
    return *this;
}

void Toggle::onEnable() {
    Selectable::onEnable();
    updateGraphic();
}

void Toggle::onDestroy() {
    if (ToggleGroup* g = _group.lock()) g->remove(*this);
}

void Toggle::set(bool value, bool notify) {
    if (_isOn == value) return;
    // Stored first, so that the group's check below counts the new state.
    _isOn = value;
    // A disabled group enforces nothing here.
    if (ToggleGroup* g = _group.lock(); g && g->isActiveAndEnabled()) {
        if (_isOn) {
            g->notifyToggleOn(*this, notify);
        } else if (!g->anyTogglesOn() && !g->allowSwitchOff()) {
            _isOn = true;  // the last one on stays on
            updateGraphic();
            return;
        }
    }
    updateGraphic();
    if (notify) _onValueChanged.invoke(_isOn);
}

void Toggle::updateGraphic() {
    if (Graphic* g = _graphic.lock()) g->setEnabled(_isOn);
}

void Toggle::onPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left || !isActiveAndEnabled() || !isInteractable()) return;
    setIsOn(!_isOn);
}

ToggleGroup& ToggleGroup::setAllowSwitchOff(bool value) {
    _allowSwitchOff = value;
    return *this;
}

void ToggleGroup::add(Toggle& t) {
    // Joining again must not list a toggle twice.
    if (std::none_of(_toggles.begin(), _toggles.end(), [&](auto& h) { return h.refersTo(&t); }))
        _toggles.push_back(t.handleAs<Toggle>());
}

void ToggleGroup::remove(Toggle& t) {
    // Also sweeps out handles whose toggles are gone.
    std::erase_if(_toggles, [&](auto& h) { return h.refersTo(&t) || !h.alive(); });
}

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (auto& h : _toggles)
        if (Toggle* t = h.lock()) out.push_back(t);
    return out;
}

bool ToggleGroup::anyTogglesOn() const { return !activeToggles().empty(); }

std::vector<Toggle*> ToggleGroup::activeToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : toggles())
        if (t->isOn()) out.push_back(t);
    return out;
}

void ToggleGroup::notifyToggleOn(Toggle& on, bool notify) {
    for (Toggle* t : toggles()) {
        if (t == &on || !t->_isOn) continue;
        t->_isOn = false;
        t->updateGraphic();
        if (notify) t->_onValueChanged.invoke(false);
    }
}

void ToggleGroup::setAllTogglesOff(bool notify) {
    bool keep = _allowSwitchOff;
    // Lifted for the loop, or set would turn the last toggle back on; the old setting returns
    // afterwards.
    _allowSwitchOff = true;
    for (Toggle* t : toggles()) t->set(false, notify);
    _allowSwitchOff = keep;
}

}  // namespace engine::ui
