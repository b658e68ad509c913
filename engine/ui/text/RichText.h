#pragma once
// Rich-text markup of labels: <b>bold</b>, <color=#RRGGBB> or <color=#RRGGBBAA> (and a few
// colour names), <size=N> (canvas units). Tags nest; a closing tag ends the innermost open
// one of its kind; an unknown or malformed tag stays in the text as written. Text is UTF-8.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Color.h"

namespace engine::ui {

struct TextSpan {
    std::u32string text;
    bool bold = false;
    std::optional<Color> color;
    std::optional<float> size;
    bool operator==(const TextSpan&) const = default;
};

class RichText {
public:
    // Spans in order; neighbouring text of one style is one span. Without markup the whole
    // text is one plain span.
    static std::vector<TextSpan> parse(std::string_view utf8, bool markup = true);
    // The text without its tags.
    static std::string strip(std::string_view utf8);
    static std::optional<Color> namedColor(std::string_view name);
};

}  // namespace engine::ui
