#pragma once
// A one-line text field. A press selects it for editing (the event system then sends it the
// platform's text input and keys); the caret moves with the arrow, Home and End keys;
// Backspace and Delete remove letters; Enter submits and Escape ends editing. The limit
// counts letters (code points), not bytes. The text shows in its label; the placeholder
// shows while the text is empty.
#include <string>

#include "engine/scene/Handle.h"
#include "engine/ui/Event.h"
#include "engine/ui/widgets/Selectable.h"

namespace engine::ui {

class Graphic;
class Image;
class Label;

class TextInput : public Selectable,
                  public IPointerClickHandler,
                  public ISelectHandler,
                  public IDeselectHandler,
                  public IKeyDownHandler,
                  public ITextInputHandler {
public:
    const std::string& text() const { return _text; }
    void setText(const std::string& text) { set(text, true); }
    void setTextWithoutNotify(const std::string& text) { set(text, false); }

    // 0 is no limit.
    int characterLimit() const { return _limit; }
    TextInput& setCharacterLimit(int limit);

    Label* textComponent() const { return _label.lock(); }
    TextInput& setTextComponent(Label* label);
    Graphic* placeholder() const { return _placeholder.lock(); }
    TextInput& setPlaceholder(Graphic* placeholder);

    // In letters from the start.
    int caretPosition() const { return _caret; }
    void setCaretPosition(int position);
    bool isFocused() const { return _focused; }
    void activateInputField();
    void deactivateInputField();

    // Every change of the text, with the new text.
    Event<const std::string&>& onValueChanged() { return _onValueChanged; }
    // Editing ended (Enter, Escape, focus moved away).
    Event<const std::string&>& onEndEdit() { return _onEndEdit; }
    // Enter was pressed.
    Event<const std::string&>& onSubmit() { return _onSubmit; }

    void onPointerClick(PointerEventData& event) override;
    void onPointerDown(PointerEventData& event) override;
    void onSelect() override;
    void onDeselect() override;
    void onKeyDown(KeyCode key, uint32_t modifiers) override;
    void onTextInput(const std::string& utf8) override;

protected:
    void onDisable() override;
    void lateUpdate() override;

private:
    void set(const std::string& text, bool notify);
    void insert(const std::string& utf8);
    void refresh();
    void placeCaret();
    int length() const;

    std::string _text;
    int _limit = 0;
    Handle<Label> _label;
    Handle<Graphic> _placeholder;
    Handle<Image> _caretImage;
    int _caret = 0;
    bool _focused = false;
    Event<const std::string&> _onValueChanged;
    Event<const std::string&> _onEndEdit;
    Event<const std::string&> _onSubmit;
};

}  // namespace engine::ui
