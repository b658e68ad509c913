#pragma once
// A button showing the chosen option; pressing it opens a list of the options below it (or
// above, when there is no room below) on top of everything, with an invisible blocker over
// the rest of the screen that closes it. Choosing an option sets the value and closes it.
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Color.h"
#include "engine/ui/Event.h"
#include "engine/ui/widgets/Selectable.h"

namespace engine::ui {

class Label;

class Dropdown : public Selectable, public IPointerClickHandler {
public:
    struct OptionData {
        std::string text;
        std::optional<Sprite> image;
    };
    // The look of the list it opens.
    struct ListStyle {
        float itemHeight = 64.f;
        float maxHeight = 480.f;
        float fontSize = 30.f;
        Color background = Color::rgba8(40, 40, 48);
        Color item = Color::rgba8(60, 60, 70);
        Color selectedItem = Color::rgba8(90, 90, 110);
        Color text = Color::white();
        float textInset = 16.f;
    };
    static constexpr int kListSortingOrder = 30000;

    const std::vector<OptionData>& options() const { return _options; }
    Dropdown& setOptions(std::vector<OptionData> options);
    Dropdown& addOptions(const std::vector<std::string>& texts);
    Dropdown& clearOptions();

    int value() const { return _value; }
    // Clamped to the options; notifies when it changes.
    void setValue(int value) { set(value, true); }
    void setValueWithoutNotify(int value) { set(value, false); }

    Label* captionText() const { return _caption.lock(); }
    Dropdown& setCaptionText(Label* label);
    // Puts the chosen option's text into the caption.
    void refreshShownValue();

    ListStyle& listStyle() { return _style; }

    Event<int>& onValueChanged() { return _onValueChanged; }

    void show();
    void hide();
    bool isExpanded() const { return _list.alive(); }
    // The open list's option buttons, in order (empty when closed).
    std::vector<GameObject*> listItems() const;

    void onPointerClick(PointerEventData& event) override;

protected:
    void onDisable() override;
    void onDestroy() override;

private:
    void set(int value, bool notify);

    std::vector<OptionData> _options;
    int _value = 0;
    Handle<Label> _caption;
    ListStyle _style;
    Handle<GameObject> _list;
    Handle<GameObject> _blocker;
    Event<int> _onValueChanged;
};

}  // namespace engine::ui
