#pragma once
// A text label: UTF-8 text with optional rich-text tags (<b>, <color=#RRGGBB[AA]>,
// <size=N>), a font size in canvas units, alignment in its rectangle, wrapping, margins,
// what to do with text that does not fit (keep, cut, cut with "…"), and auto-size: the
// largest size between a minimum and a maximum at which the text fits the rectangle.
// Text is measured in canvas units and drawn from the font atlas at the screen's pixel size.
#include <string>

#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/layout/ILayoutElement.h"
#include "engine/ui/layout/LayoutGroup.h"
#include "engine/ui/text/TextLayout.h"

namespace engine::ui {

class Label : public Graphic, public ILayoutElement {
public:
    Label() = default;
    explicit Label(std::string text, float fontSize = 32.f, FontStyle style = FontStyle::Regular);

    const std::string& text() const { return _text; }
    Label& setText(std::string text);
    float fontSize() const { return _fontSize; }
    Label& setFontSize(float size);
    FontStyle fontStyle() const { return _style; }
    Label& setFontStyle(FontStyle style);
    TextAnchor alignment() const { return _alignment; }
    Label& setAlignment(TextAnchor alignment);
    bool wrapping() const { return _wrap; }
    Label& setWrapping(bool wrap);
    TextOverflow overflow() const { return _overflow; }
    Label& setOverflow(TextOverflow overflow);
    bool richText() const { return _richText; }
    Label& setRichText(bool value);
    float lineSpacing() const { return _lineSpacing; }
    Label& setLineSpacing(float multiplier);
    const Padding& margins() const { return _margins; }
    Label& setMargins(Padding margins);

    bool autoSize() const { return _autoSize; }
    float fontSizeMin() const { return _sizeMin; }
    float fontSizeMax() const { return _sizeMax; }
    Label& setAutoSize(bool enabled);
    // Turns auto-size on between these sizes.
    Label& setAutoSize(float minSize, float maxSize);

    // The size the text is drawn at (the auto-size result, else the font size).
    float fontSizeUsed() const;
    // The laid-out text in the current rectangle.
    const TextLayoutResult& textLayout() const;
    int lineCount() const { return static_cast<int>(textLayout().lines.size()); }
    bool isTruncated() const { return textLayout().truncated; }
    // The text without tags.
    std::string plainText() const;

    void calculateLayoutInputHorizontal() override;
    void calculateLayoutInputVertical() override;
    float minWidth() const override { return 0.f; }
    float minHeight() const override { return 0.f; }
    float preferredWidth() const override { return _preferred.x; }
    float preferredHeight() const override { return _preferred.y; }
    float flexibleWidth() const override { return -1.f; }
    float flexibleHeight() const override { return -1.f; }

    void populate(DrawContext& context) override;

private:
    TextSettings settingsFor(float size, glm::vec2 box, bool wrap) const;
    void changed();
    glm::vec2 contentBox() const;

    std::string _text;
    float _fontSize = 32.f;
    FontStyle _style = FontStyle::Regular;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    bool _wrap = true;
    TextOverflow _overflow = TextOverflow::Overflow;
    bool _richText = true;
    float _lineSpacing = 1.f;
    Padding _margins;
    bool _autoSize = false;
    float _sizeMin = 10.f;
    float _sizeMax = 72.f;

    // Not saved: derived from the above and the rectangle.
    glm::vec2 _preferred{0.f};
    uint64_t _preferredWidthStamp = 0;
    uint64_t _preferredHeightStamp = 0;
    float _preferredHeightFor = -1.f;  // the width the preferred height was measured at
    mutable std::vector<TextSpan> _spans;
    mutable bool _spansValid = false;
    mutable TextLayoutResult _layout;
    mutable float _layoutSize = 0.f;
    mutable glm::vec2 _layoutBox{-1.f};
    mutable uint64_t _layoutStamp = 0;
    uint64_t _stamp = 1;
};

}  // namespace engine::ui
