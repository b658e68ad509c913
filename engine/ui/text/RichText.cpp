/*
 * Turns marked-up text into runs of decoded characters that share one style. parse scans for angle
 * brackets, readTag decides whether the content is a known tag, and a list of open tags yields the
 * style in force. Text before a tag is emitted with the old style before the list changes.
 * Anything readTag rejects stays in the output as ordinary text.
 */
#include "engine/ui/text/RichText.h"

#include <algorithm>
#include <charconv>

#include "engine/render/Utf8.h"
#include "engine/text/AsciiCase.h"

namespace engine::ui {
namespace {

// An empty color or size means that no open tag sets it.
struct Style {
    bool bold = false;
    std::optional<Color> color;
    std::optional<float> size;
};

enum class TagKind { Bold, Color, Size };

// kind has no default value; readTag sets it before it returns a tag.
struct Tag {
    TagKind kind;
    bool closing = false;
    std::optional<Color> color;
    float size = 0.f;
};

// Strips one pair of matching quotes; a lone or mismatched quote stays and becomes part of the
// value.
std::string_view unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

// The tag inside "<...>", or nothing when it is not one we know.
std::optional<Tag> readTag(std::string_view body) {
    Tag t;
    if (!body.empty() && body.front() == '/') {
        t.closing = true;
        body.remove_prefix(1);
    }
    size_t eq = body.find('=');
    // Without '=' the position is npos, and substr then takes the whole body as the name.
    std::string name = engine::asciiLower(body.substr(0, eq));
    std::string_view value = eq == std::string_view::npos ? std::string_view{} : unquote(body.substr(eq + 1));
    if (name == "b") {
        if (eq != std::string_view::npos) return std::nullopt;
        t.kind = TagKind::Bold;
        return t;
    }
    if (name == "color") {
        t.kind = TagKind::Color;
        if (t.closing) return eq == std::string_view::npos ? std::optional<Tag>(t) : std::nullopt;
        if (value.empty()) return std::nullopt;
        t.color = value.front() == '#' ? Color::parseHex(value) : RichText::namedColor(value);
        if (!t.color) return std::nullopt;
        return t;
    }
    if (name == "size") {
        t.kind = TagKind::Size;
        if (t.closing) return eq == std::string_view::npos ? std::optional<Tag>(t) : std::nullopt;
        float v = 0.f;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        // The number must fill the whole value, so "12px" is rejected. The negated comparison also
        // turns away NaN, which v <= 0 would let through.
        if (ec != std::errc() || end != value.data() + value.size() || !(v > 0.f)) return std::nullopt;
        t.size = v;
        return t;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Color> RichText::namedColor(std::string_view name) {
    struct Named {
        const char* name;
        Color color;
    };
    static const Named table[] = {
        {"white", Color::rgba8(255, 255, 255)}, {"black", Color::rgba8(0, 0, 0)},
        {"red", Color::rgba8(255, 0, 0)},       {"green", Color::rgba8(0, 255, 0)},
        {"blue", Color::rgba8(0, 0, 255)},      {"yellow", Color::rgba8(255, 255, 0)},
        {"cyan", Color::rgba8(0, 255, 255)},    {"magenta", Color::rgba8(255, 0, 255)},
        {"orange", Color::rgba8(255, 128, 0)},  {"purple", Color::rgba8(160, 32, 240)},
        {"grey", Color::rgba8(128, 128, 128)},  {"gray", Color::rgba8(128, 128, 128)},
    };
    // Names match in any ASCII case. An unknown one makes readTag reject the tag, which then shows
    // as text.
    std::string n = engine::asciiLower(name);
    for (const auto& e : table)
        if (n == e.name) return e.color;
    return std::nullopt;
}

std::vector<TextSpan> RichText::parse(std::string_view utf8, bool markup) {
    std::vector<TextSpan> spans;
    std::vector<Tag> open;
    Style style;
    // Replays the open tags from oldest to newest, so the innermost color or size wins and closing
    // it brings back the outer one.
    auto current = [&] {
        Style s;
        for (const Tag& t : open) {
            if (t.kind == TagKind::Bold) s.bold = true;
            if (t.kind == TagKind::Color) s.color = t.color;
            if (t.kind == TagKind::Size) s.size = t.size;
        }
        return s;
    };
    auto emit = [&](std::string_view piece) {
        if (piece.empty()) return;
        std::u32string cps = utf8::decode(piece);
        // Joins neighbours of equal style, so "a<b></b>c" becomes the single span "ac".
        if (!spans.empty() && spans.back().bold == style.bold && spans.back().color == style.color &&
            spans.back().size == style.size) {
            spans.back().text += cps;
            return;
        }
        spans.push_back({std::move(cps), style.bold, style.color, style.size});
    };
    // pos is where the search goes on, textStart where text not yet emitted begins. A rejected tag
    // moves pos alone, which keeps its characters in the pending text.
    size_t pos = 0, textStart = 0;
    while (markup && pos < utf8.size()) {
        size_t lt = utf8.find('<', pos);
        if (lt == std::string_view::npos) break;
        size_t gt = utf8.find('>', lt + 1);
        if (gt == std::string_view::npos) break;
        size_t nextLt = utf8.find('<', lt + 1);
        if (nextLt != std::string_view::npos && nextLt < gt) {  // "a < b <b>": the first '<' is text
            pos = nextLt;
            continue;
        }
        auto tag = readTag(utf8.substr(lt + 1, gt - lt - 1));
        if (!tag) {
            pos = gt + 1;
            continue;
        }
        emit(utf8.substr(textStart, lt - textStart));
        if (tag->closing) {
            // Closes the latest open tag of the same kind, even when others were opened after it:
            // in "<b><size=20>x</b>y" the y keeps size 20 but is no longer bold. A closing tag
            // without a partner changes no style, yet is still removed from the text.
            auto it = std::find_if(open.rbegin(), open.rend(), [&](const Tag& t) { return t.kind == tag->kind; });
            // base() of a reverse iterator points one element further on, so stepping once first
            // lands on the match itself.
            if (it != open.rend()) open.erase(std::next(it).base());
        } else {
            open.push_back(*tag);
        }
        style = current();
        pos = gt + 1;
        textStart = pos;
    }
    // Emits the rest after the last tag, or the whole input when markup is off. Tags left open
    // simply last to the end.
    emit(utf8.substr(textStart));
    return spans;
}

// Relies on the same parser, so text that merely looks like a tag survives.
std::string RichText::strip(std::string_view utf8) {
    std::u32string all;
    for (auto& s : parse(utf8)) all += s.text;
    return utf8::encode(all);
}

}  // namespace engine::ui
