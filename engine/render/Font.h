#pragma once
// A font at one pixel size: glyph metrics, kerning and glyph atlas pages. Glyphs are
// rasterised on first use; a glyph goes into an atlas page (white, coverage in alpha) only
// when its place there is first asked for, so a font used only to measure text holds no page
// at all. Pages never change size, so a glyph's rect and uv stay valid for the font's life; a
// full page starts another, which is why a glyph's texture is asked for with
// atlasOf(codepoint). The first page of an automatically sized font is a quarter of the later
// ones: most fonts draw a few dozen glyphs. The game's cached fonts (get, regular, bold) put
// their glyphs on pages they all share instead, so text of every size and style draws from a
// page or two that hold just what was drawn. A page's version bumps when glyphs are added.
// Works headless: nothing here needs a GL context. Main thread only. Text layout (wrapping,
// rich text) belongs to the UI; this gives the per-glyph facts.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

namespace engine {

class SharedGlyphPages;

struct GlyphMetrics {
    float advance = 0;   // pen advance in pixels
    float bearingX = 0;  // left edge of the bitmap relative to the pen
    float bearingY = 0;  // top of the bitmap above the baseline (y up)
    int width = 0;       // bitmap size in pixels (0 for blanks)
    int height = 0;
    bool provided = false;  // false: the font has no such glyph; the replacement is drawn
};

enum class FontStyle { Regular, Bold };

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // A font file at a pixel size; null (logged) when the file cannot be opened. Atlas pages
    // are pageSize pixels square; 0 picks a first page that holds about 64 glyphs and later
    // ones that hold a few hundred.
    static std::shared_ptr<Font> load(const std::string& path, int pixelSize, int pageSize = 0);
    // The game's fonts (DejaVu Sans, regular and bold), cached per size, their glyphs on the
    // shared pages; a font that cannot load is reported once and stays null until the cache is
    // cleared.
    static std::shared_ptr<Font> regular(int pixelSize);
    static std::shared_ptr<Font> bold(int pixelSize);
    static std::shared_ptr<Font> get(FontStyle style, int pixelSize);
    static std::string defaultPath(FontStyle style);
    // Drops the cached fonts and the shared pages (tests; before shutting the font library
    // down). A font still held elsewhere keeps the pages its glyphs are on.
    static void clearCache();
    // Bytes of pixels held by the shared pages (the cached fonts' glyphs).
    static size_t sharedAtlasBytes();

    int size() const { return _pixelSize; }
    const std::string& path() const { return _path; }
    float ascent() const { return _ascent; }    // above the baseline, positive
    float descent() const { return _descent; }  // below the baseline, positive
    float lineHeight() const { return _lineHeight; }

    const GlyphMetrics& metrics(char32_t codepoint);
    // Pixels to add to the advance between a and b (0 when the font has no kerning).
    float kerning(char32_t a, char32_t b);
    bool hasGlyph(char32_t codepoint);
    // Where the glyph's bitmap is in its atlas page; empty for blanks.
    RectI atlasRect(char32_t codepoint);
    // The atlas page holding the glyph.
    const std::shared_ptr<Texture>& atlasOf(char32_t codepoint);
    // The first page (most fonts never need a second); made empty when none is yet.
    const std::shared_ptr<Texture>& atlas();
    // Pages this font's glyphs are on so far (none until a glyph is placed).
    size_t pageCount() const { return _pages.size(); }
    // Bytes of pixels held by those pages (what they cost in memory, on each side; a shared
    // page counts in every font that uses it).
    size_t atlasBytes() const;

    // Width of one line of UTF-8 text with advances and kerning (no wrapping, no tags).
    float measure(std::string_view utf8);

private:
    struct Glyph {
        GlyphMetrics metrics;
        RectI rect;
        size_t page = 0;
        // Coverage waiting for its place in a page (metrics.width x metrics.height).
        std::vector<uint8_t> pending;
    };
    Font(void* handle, std::string path, int pixelSize, int pageSize, std::shared_ptr<SharedGlyphPages> shared);
    // load, with the glyphs on `shared` when it is given.
    static std::shared_ptr<Font> loadOnPages(const std::string& path, int pixelSize, int pageSize,
                                             std::shared_ptr<SharedGlyphPages> shared);
    Glyph& glyph(char32_t codepoint);
    // The glyph with its bitmap in a page.
    Glyph& placed(char32_t codepoint);
    // A free rect on the current page (a new page when it is full); empty when too big.
    RectI place(int width, int height, size_t& page);
    void addPage();

    void* _handle = nullptr;  // TTF_Font
    std::string _path;
    int _pixelSize = 0;
    float _ascent = 0;
    float _descent = 0;
    float _lineHeight = 0;
    std::unordered_map<char32_t, Glyph> _glyphs;
    std::unordered_map<uint64_t, float> _kerning;  // by (a << 32 | b)
    int _pageSize = 0;
    int _firstPageSize = 0;
    // The font's own pages, or the shared pages its glyphs are on (in the order first used).
    std::vector<std::shared_ptr<Texture>> _pages;
    std::shared_ptr<SharedGlyphPages> _shared;  // null: the font packs pages of its own
    // Shelf packing state of the last own page.
    int _shelfX = 0;
    int _shelfY = 0;
    int _shelfHeight = 0;
};

}  // namespace engine
