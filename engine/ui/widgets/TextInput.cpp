/*
 * Edits a single line of UTF-8 text with the caret counted in letters. Selection by the event
 * system drives focus: activateInputField only asks for it, while onSelect and onDeselect switch
 * _focused and create or destroy the caret image. Typed text goes through insert and deletions
 * through onKeyDown; both hand a whole new string to set, which cleans it, clamps the caret,
 * refreshes the label and then notifies. placeCaret reads the label's layout, so it has to run
 * after the label has received its text.
 */
#include "engine/ui/widgets/TextInput.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Utf8.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Label.h"

namespace engine::ui {
namespace {

constexpr double kBlinkSeconds = 0.53;

// Byte offset of the letter at index (clamped to the end).
size_t byteOffset(const std::string& text, int index) {
    size_t pos = 0;
    for (int i = 0; i < index && pos < text.size(); ++i) utf8::next(text, pos);
    return pos;
}

}  // namespace

int TextInput::length() const { return static_cast<int>(utf8::length(_text)); }

TextInput& TextInput::setCharacterLimit(int limit) {
    _limit = std::max(0, limit);
    // The cut falls on a letter boundary: a limit of 2 turns "añb" into its first 3 bytes, "añ".
    if (_limit > 0 && length() > _limit) set(_text.substr(0, byteOffset(_text, _limit)), true);
    return *this;
}

TextInput& TextInput::setTextComponent(Label* label) {
    _label = label ? label->handleAs<Label>() : Handle<Label>();
    if (label) label->setRichText(false);  // typed '<' stays a letter
    refresh();
    return *this;
}

TextInput& TextInput::setPlaceholder(Graphic* placeholder) {
    _placeholder = placeholder ? placeholder->handleAs<Graphic>() : Handle<Graphic>();
    refresh();
    return *this;
}

void TextInput::setCaretPosition(int position) {
    _caret = std::clamp(position, 0, length());
    placeCaret();
}

void TextInput::set(const std::string& text, bool notify) {
    // Invalid bytes become U+FFFD so the text always decodes the same way.
    std::u32string letters = utf8::decode(text);
    std::erase_if(letters, [](char32_t c) { return c == U'\n' || c == U'\r'; });
    if (_limit > 0 && static_cast<int>(letters.size()) > _limit) letters.resize(static_cast<size_t>(_limit));
    std::string clean = utf8::encode(letters);
    if (clean == _text) return;
    _text = std::move(clean);
    // A shorter text can leave the caret past its end.
    _caret = std::clamp(_caret, 0, length());
    refresh();
    if (notify) _onValueChanged.invoke(_text);
}

void TextInput::insert(const std::string& utf8) {
    std::u32string add = utf8::decode(utf8);
    std::erase_if(add, [](char32_t c) { return c < 0x20 || c == 0x7F; });
    if (add.empty()) return;
    if (_limit > 0) {
        // With a limit of 5 and 3 letters present, a paste of 4 keeps its first 2.
        int room = _limit - length();
        if (room <= 0) return;
        if (static_cast<int>(add.size()) > room) add.resize(static_cast<size_t>(room));
    }
    std::string bytes = utf8::encode(add);
    std::string next = _text;
    next.insert(byteOffset(_text, _caret), bytes);
    // Moved before set, whose refresh places the caret and whose listeners may read its position.
    _caret += static_cast<int>(add.size());
    set(next, true);
    placeCaret();
}

void TextInput::refresh() {
    if (Label* l = _label.lock()) l->setText(_text);
    if (Graphic* p = _placeholder.lock()) p->setEnabled(_text.empty());
    placeCaret();
}

void TextInput::placeCaret() {
    Label* l = _label.lock();
    Image* caret = _caretImage.lock();
    // The image exists only between onSelect and onDeselect; at other times there is nothing to
    // place.
    if (!l || !caret) return;
    const TextLayoutResult& laid = l->textLayout();
    float size = l->fontSizeUsed();
    // Kept when the label has no laid out line: one font size below the top.
    glm::vec2 pen(0.f, -size);
    float lineHeight = size * 1.2f;
    if (!laid.lines.empty()) {
        lineHeight = laid.lines[0].height;
        pen.y = laid.lines[0].baseline;
        // The caret sits before the glyph of its own index, or after the last glyph at the end of
        // the text. With no glyphs the label's alignment decides where in the free width it
        // stands.
        size_t index = static_cast<size_t>(_caret);
        if (index < laid.glyphs.size())
            pen.x = laid.glyphs[index].pen.x;
        else if (!laid.glyphs.empty())
            pen.x = laid.glyphs.back().pen.x + laid.glyphs.back().advance;
        else
            pen.x = (std::max(0.f, l->rect().width() - l->margins().horizontal())) *
                    anchorHorizontalFactor(l->alignment());
    }
    // In the label's rectangle: from its upper-left corner past the margins.
    Rect r = l->rect().rect();
    glm::vec2 pivotToTopLeft(r.x + l->margins().left, r.yMax() - l->margins().top);
    RectTransform& crt = caret->rect();
    // Equal anchors at the label's pivot make the size delta the caret's real size and the
    // anchored position an offset from that pivot.
    crt.setAnchors(l->rect().pivot(), l->rect().pivot()).setPivot({0.f, 0.f});
    crt.setSizeDelta({std::max(2.f, size * 0.08f), lineHeight * 0.9f});
    // The lower-left corner drops a quarter of the font size below the baseline: 10 units at size
    // 40.
    crt.setAnchoredPosition(pivotToTopLeft + glm::vec2(pen.x, pen.y - size * 0.25f));
}

void TextInput::activateInputField() {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    EventSystem::current().setSelectedGameObject(&gameObject());
}

void TextInput::deactivateInputField() {
    // Leaves the selection alone when another object holds it, for instance when an unfocused
    // field is disabled.
    if (EventSystem::current().selectedGameObject() == &gameObject())
        EventSystem::current().setSelectedGameObject(nullptr);
}

void TextInput::onPointerDown(PointerEventData& e) {
    Selectable::onPointerDown(e);
    if (e.button == PointerButton::Left) activateInputField();
}

void TextInput::onPointerClick(PointerEventData&) {}

void TextInput::onSelect() {
    if (_focused) return;
    _focused = true;
    _caret = length();
    if (Label* l = _label.lock(); l && !_caretImage.alive()) {
        // A child of the label, so placeCaret can work in the label's frame. It must not catch
        // presses meant for the field.
        auto& o = GameObject::create("Caret", &l->gameObject());
        auto& img = o.add<Image>(l->color());
        img.setRaycastTarget(false);
        _caretImage = img.handleAs<Image>();
    }
    placeCaret();
}

void TextInput::onDeselect() {
    if (!_focused) return;
    _focused = false;
    if (Image* c = _caretImage.lock()) {
        c->gameObject().setActive(false);
        c->gameObject().destroy();
    }
    _caretImage = {};
    _onEndEdit.invoke(_text);
}

void TextInput::onKeyDown(KeyCode key, uint32_t) {
    if (!_focused) return;
    switch (key) {
        case KeyCode::Backspace:
            if (_caret > 0) {
                size_t end = byteOffset(_text, _caret);
                // In "aé" with the caret at 2, end is 3 and begin is 1, so both bytes of the
                // letter go.
                size_t begin = utf8::previous(_text, end);
                std::string next = _text;
                next.erase(begin, end - begin);
                --_caret;
                set(next, true);
            }
            break;
        case KeyCode::Delete:
            if (_caret < length()) {
                size_t begin = byteOffset(_text, _caret);
                size_t end = begin;
                utf8::next(_text, end);
                std::string next = _text;
                next.erase(begin, end - begin);
                set(next, true);
            }
            break;
        case KeyCode::Left: setCaretPosition(_caret - 1); break;
        case KeyCode::Right: setCaretPosition(_caret + 1); break;
        case KeyCode::Home: setCaretPosition(0); break;
        case KeyCode::End: setCaretPosition(length()); break;
        case KeyCode::Enter: {
            // Copied before editing ends, since an onEndEdit listener may change the text.
            std::string submitted = _text;
            deactivateInputField();
            _onSubmit.invoke(submitted);
            break;
        }
        case KeyCode::Escape: deactivateInputField(); break;
        default: break;
    }
    placeCaret();
}

void TextInput::onTextInput(const std::string& utf8) {
    if (_focused) insert(utf8);
}

void TextInput::onDisable() {
    deactivateInputField();
    Selectable::onDisable();
}

void TextInput::lateUpdate() {
    // The caret blinks on real time.
    if (Image* c = _caretImage.lock()) {
        // The full cycle is 1.06 s: at 10.8 s the remainder is 0.2 and the caret shows, at 11.2 s
        // it is 0.6 and the caret is hidden.
        bool on = std::fmod(Time::unscaledTime(), 2 * kBlinkSeconds) < kBlinkSeconds;
        c->setEnabled(on);
    }
}

}  // namespace engine::ui
