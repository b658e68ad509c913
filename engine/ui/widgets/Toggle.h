#pragma once
// An on/off control. Its graphic (a checkmark) shows while it is on. Toggles in a group are
// exclusive: turning one on turns the others off, and unless the group allows it the last
// one on cannot be switched off.
#include <vector>

#include "engine/scene/Handle.h"
#include "engine/ui/Event.h"
#include "engine/ui/widgets/Selectable.h"

namespace engine::ui {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
public:
    Toggle() = default;
    explicit Toggle(bool isOn) : _isOn(isOn) {}

    bool isOn() const { return _isOn; }
    void setIsOn(bool value) { set(value, true); }
    void setIsOnWithoutNotify(bool value) { set(value, false); }

    Graphic* graphic() const { return _graphic.lock(); }
    Toggle& setGraphic(Graphic* graphic);
    ToggleGroup* group() const { return _group.lock(); }
    Toggle& setGroup(ToggleGroup* group);

    Event<bool>& onValueChanged() { return _onValueChanged; }

    void onPointerClick(PointerEventData& event) override;

protected:
    void onEnable() override;
    void onDestroy() override;

private:
    friend class ToggleGroup;
    void set(bool value, bool notify);
    void updateGraphic();

    bool _isOn = false;
    Handle<Graphic> _graphic;
    Handle<ToggleGroup> _group;
    Event<bool> _onValueChanged;
};

class ToggleGroup : public UIBehaviour {
public:
    ToggleGroup() = default;
    explicit ToggleGroup(bool allowSwitchOff) : _allowSwitchOff(allowSwitchOff) {}

    bool allowSwitchOff() const { return _allowSwitchOff; }
    ToggleGroup& setAllowSwitchOff(bool value);

    bool anyTogglesOn() const;
    std::vector<Toggle*> activeToggles() const;
    std::vector<Toggle*> toggles() const;
    void setAllTogglesOff(bool notify = true);

private:
    friend class Toggle;
    void add(Toggle& toggle);
    void remove(Toggle& toggle);
    void notifyToggleOn(Toggle& toggle, bool notify);

    bool _allowSwitchOff = false;
    std::vector<Handle<Toggle>> _toggles;
};

}  // namespace engine::ui
