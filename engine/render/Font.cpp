/*
 * Turns font files into glyph metrics and atlas textures through SDL_ttf. glyph rasterises a
 * codepoint once, trims it to its inked pixels and keeps the coverage in memory; placed later
 * moves that coverage onto a page, so measuring text makes no texture. Pages come from the font's
 * own shelf packer or, for cached fonts up to 128 pixels, from one SharedGlyphPages set. get
 * caches fonts, and clearCache drops both the cache and the shared set. These statics have no
 * lock, which ties the calls to one thread.
 */
#include "engine/render/Font.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/log/Log.h"
#include "engine/render/Utf8.h"

namespace engine {

namespace {
constexpr int kPadding = 1;  // keeps bilinear sampling from bleeding into neighbours
constexpr int kMaxPixelSize = 512;
// A page size given by the caller is clamped to this range. Automatic sizes run from 256 to 2048,
// with a first page of half that side.
constexpr int kMinPageSize = 64;
constexpr int kMaxPageSize = 4096;

// Square pages that hold about 16 x 16 cells of the line height.
int automaticPageSize(int lineHeight) {
    // A line height of 20 asks for 320, so 256 doubles once to 512. Doubling stops at 2048 however
    // tall the line is.
    int size = 256;
    while (size < lineHeight * 16 && size < 2048) size *= 2;
    return size;
}

TTF_Font* ttf(void* handle) { return static_cast<TTF_Font*>(handle); }

bool ensureTtf() {
    if (TTF_WasInit() > 0) return true;
    if (TTF_Init() != 0) {
        Log::error(std::string("[Font] Cannot start the font library: ") + TTF_GetError());
        return false;
    }
    return true;
}

std::map<std::pair<FontStyle, int>, std::shared_ptr<Font>>& cache() {
    static std::map<std::pair<FontStyle, int>, std::shared_ptr<Font>> fonts;
    return fonts;
}

// The largest cached font whose glyphs go on the shared pages; a larger one keeps pages of its
// own, sized for its glyphs.
constexpr int kMaxSharedPixelSize = 128;
}  // namespace

// Pages of one size that the cached fonts all place their glyphs on, shelf packed: a glyph
// goes on the first shelf of its height (up to a quarter taller) with room, else on a new
// shelf, else on a new page. Mixed sizes waste little room, and the pages hold what was drawn.
class SharedGlyphPages {
public:
    // Font::place turns away glyphs over 510 pixels on a side before they get here, since the page
    // must also hold padding at both edges.
    static constexpr int kPageSize = 512;

    // A free rect of width x height (which fit a page), kPadding clear of its neighbours.
    RectI place(int width, int height, std::shared_ptr<Texture>& page) {
        // A glyph 20 high needs 21 rows with the padding above it and takes a shelf of 21 to 28
        // rows. If none has room, it opens one of 24, rounded up to a multiple of 4, which glyphs
        // 17 to 23 high can then share.
        const int need = height + kPadding;
        for (Shelf& shelf : _shelves)
            if (shelf.height >= need && shelf.height <= need + need / 4 + 2 && shelf.x + width + 2 * kPadding <= kPageSize)
                return placeOn(shelf, width, height, page);
        const int shelfHeight = (need + 3) / 4 * 4;
        // The extra kPadding keeps the page's bottom row clear. New shelves open only on the last
        // page, but shelves on earlier pages still take glyphs that fit.
        if (_pages.empty() || _nextShelfY + shelfHeight + kPadding > kPageSize) {
            _pages.push_back(Texture::create(Image(kPageSize, kPageSize),
                                             "font-atlas shared page " + std::to_string(_pages.size())));
            _nextShelfY = 0;
        }
        _shelves.push_back({_pages.back(), _nextShelfY, shelfHeight, 0});
        _nextShelfY += shelfHeight;
        return placeOn(_shelves.back(), width, height, page);
    }
    // The first page, made empty when none is yet.
    const std::shared_ptr<Texture>& first() {
        // _nextShelfY stays at 0, so the next glyph placed opens its shelf on this page instead of
        // starting another.
        if (_pages.empty()) {
            _pages.push_back(Texture::create(Image(kPageSize, kPageSize), "font-atlas shared page 0"));
            _nextShelfY = 0;
        }
        return _pages.front();
    }
    size_t bytes() const { return _pages.size() * size_t{kPageSize} * kPageSize * 4; }

private:
    // Holds its own page pointer, because the shelf may lie on an earlier page than the last one.
    struct Shelf {
        std::shared_ptr<Texture> page;
        int y = 0;
        int height = 0;
        int x = 0;
    };
    static RectI placeOn(Shelf& shelf, int width, int height, std::shared_ptr<Texture>& page) {
        page = shelf.page;
        const RectI rect{shelf.x + kPadding, shelf.y + kPadding, width, height};
        // Neighbours share one gap column: a glyph 10 wide covers x 1 to 10 and leaves shelf.x at
        // 11, so the next glyph starts at 12.
        shelf.x += width + kPadding;
        return rect;
    }
    std::vector<std::shared_ptr<Texture>> _pages;
    std::vector<Shelf> _shelves;
    int _nextShelfY = 0;  // on the last page
};

namespace {
// Filled by get when first needed. Fonts keep their own reference to the set, so resetting this
// one takes no pages from a font still in use.
std::shared_ptr<SharedGlyphPages>& sharedPages() {
    static std::shared_ptr<SharedGlyphPages> pages;
    return pages;
}
}  // namespace

Font::Font(void* handle, std::string path, int pixelSize, int pageSize, std::shared_ptr<SharedGlyphPages> shared)
    : _handle(handle), _path(std::move(path)), _pixelSize(pixelSize), _shared(std::move(shared)) {
    _ascent = static_cast<float>(TTF_FontAscent(ttf(_handle)));
    // SDL_ttf gives the descent as a negative number for rows below the baseline; the sign is
    // turned here.
    _descent = static_cast<float>(-TTF_FontDescent(ttf(_handle)));
    _lineHeight = static_cast<float>(TTF_FontLineSkip(ttf(_handle)));
    // The automatic size is worked out from _lineHeight, which must be set before this.
    _pageSize = pageSize > 0 ? std::clamp(pageSize, kMinPageSize, kMaxPageSize)
                             : automaticPageSize(static_cast<int>(_lineHeight));
    // Half the side is a quarter of the area: a line height of 20 gives a first page of 256 and
    // later ones of 512. A size given by the caller holds for the first page too.
    _firstPageSize = pageSize > 0 ? _pageSize : std::max(kMinPageSize, _pageSize / 2);
}

// The shelf state describes the last page only, so it starts over here and room left on the
// earlier page is not used again.
void Font::addPage() {
    const int size = _pages.empty() ? _firstPageSize : _pageSize;
    _pages.push_back(Texture::create(Image(size, size), "font-atlas " + _path + " " +
                                                                      std::to_string(_pixelSize) + " page " +
                                                                      std::to_string(_pages.size())));
    _shelfX = 0;
    _shelfY = 0;
    _shelfHeight = 0;
}

Font::~Font() {
    // The handle belongs to the font library and must not be passed to it once the library has
    // been shut down.
    if (_handle != nullptr && TTF_WasInit() > 0) TTF_CloseFont(ttf(_handle));
}

std::shared_ptr<Font> Font::load(const std::string& path, int pixelSize, int pageSize) {
    return loadOnPages(path, pixelSize, pageSize, nullptr);
}

std::shared_ptr<Font> Font::loadOnPages(const std::string& path, int pixelSize, int pageSize,
                                        std::shared_ptr<SharedGlyphPages> shared) {
    if (pixelSize <= 0 || pixelSize > kMaxPixelSize) {
        Log::error("[Font] Pixel size " + std::to_string(pixelSize) + " is out of range.");
        return nullptr;
    }
    std::error_code ec;
    // The error_code overload returns false when the lookup fails, where the other one would
    // throw.
    if (!std::filesystem::is_regular_file(path, ec)) {
        Log::error("[Font] No font file at " + path + ".");
        return nullptr;
    }
    if (!ensureTtf()) return nullptr;
    TTF_Font* handle = TTF_OpenFont(path.c_str(), pixelSize);
    if (handle == nullptr) {
        Log::error("[Font] Cannot open " + path + ": " + TTF_GetError());
        return nullptr;
    }
    TTF_SetFontKerning(handle, 1);
    return std::shared_ptr<Font>(new Font(handle, path, pixelSize, pageSize, std::move(shared)));
}

std::string Font::defaultPath(FontStyle style) {
    return style == FontStyle::Bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                                    : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

std::shared_ptr<Font> Font::get(FontStyle style, int pixelSize) {
    auto& fonts = cache();
    const auto key = std::make_pair(style, pixelSize);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    // A failure is kept too: text layout asks once per letter, and the file will not appear.
    std::shared_ptr<SharedGlyphPages> shared;
    if (pixelSize <= kMaxSharedPixelSize) {
        if (!sharedPages()) sharedPages() = std::make_shared<SharedGlyphPages>();
        shared = sharedPages();
    }
    auto font = loadOnPages(defaultPath(style), pixelSize, 0, std::move(shared));
    fonts.emplace(key, font);
    return font;
}

std::shared_ptr<Font> Font::regular(int pixelSize) { return get(FontStyle::Regular, pixelSize); }
std::shared_ptr<Font> Font::bold(int pixelSize) { return get(FontStyle::Bold, pixelSize); }
void Font::clearCache() {
    cache().clear();
    sharedPages().reset();
}

size_t Font::sharedAtlasBytes() { return sharedPages() ? sharedPages()->bytes() : 0; }

bool Font::hasGlyph(char32_t codepoint) { return glyph(codepoint).metrics.provided; }

const GlyphMetrics& Font::metrics(char32_t codepoint) { return glyph(codepoint).metrics; }

RectI Font::atlasRect(char32_t codepoint) { return placed(codepoint).rect; }

// A glyph without a rect, blank or too large, gets the first page, so the caller still has a
// texture to bind. The result can refer into _pages, whose elements may move when a page is added:
// copy the pointer before asking for another glyph.
const std::shared_ptr<Texture>& Font::atlasOf(char32_t codepoint) {
    const Glyph& entry = placed(codepoint);
    return entry.rect.empty() ? atlas() : _pages[entry.page];
}

const std::shared_ptr<Texture>& Font::atlas() {
    if (_pages.empty()) {
        // This page is not added to _pages, so pageCount stays 0 until one of the font's glyphs is
        // placed.
        if (_shared) return _shared->first();
        addPage();
    }
    return _pages.front();
}

size_t Font::atlasBytes() const {
    size_t bytes = 0;
    for (const auto& page : _pages) bytes += static_cast<size_t>(page->width()) * static_cast<size_t>(page->height()) * 4;
    return bytes;
}

float Font::kerning(char32_t a, char32_t b) {
    // The font library looks pairs up afresh each time; labels ask for the same few pairs.
    const uint64_t key = (static_cast<uint64_t>(a) << 32) | b;
    if (auto it = _kerning.find(key); it != _kerning.end()) return it->second;
    const float value = static_cast<float>(TTF_GetFontKerningSizeGlyphs32(ttf(_handle), a, b));
    _kerning.emplace(key, value);
    return value;
}

// For "AV" this adds the advance of A, the kerning of the pair and the advance of V. A previous of
// 0 marks the start, where there is no pair to kern.
float Font::measure(std::string_view text) {
    float width = 0;
    char32_t previous = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const char32_t cp = utf8::next(text, pos);
        if (previous != 0) width += kerning(previous, cp);
        width += metrics(cp).advance;
        previous = cp;
    }
    return width;
}

RectI Font::place(int width, int height, size_t& page) {
    const int largest = _shared ? SharedGlyphPages::kPageSize : _pageSize;
    // Tested against the full page size, not the smaller first page: a glyph that only the later
    // pages can hold is still accepted.
    if (width + 2 * kPadding > largest || height + 2 * kPadding > largest) {
        Log::warning("[Font] A glyph of " + _path + " at " + std::to_string(_pixelSize) +
                     " px is larger than an atlas page; it is left blank.");
        return {};
    }
    if (_shared) {
        std::shared_ptr<Texture> on;
        const RectI rect = _shared->place(width, height, on);
        // When the page is new to this font, the distance to the end is the very index that
        // push_back then gives it. Pages are only appended, so indices stored in glyphs stay
        // right.
        const auto known = std::find(_pages.begin(), _pages.end(), on);
        page = static_cast<size_t>(known - _pages.begin());
        if (known == _pages.end()) _pages.push_back(std::move(on));
        return rect;
    }
    if (_pages.empty()) addPage();
    int current = _pages.back()->width();
    // The row is full, so the next shelf begins below the tallest glyph of this one.
    if (_shelfX + width + 2 * kPadding > current) {
        _shelfX = 0;
        _shelfY += _shelfHeight;
        _shelfHeight = 0;
    }
    // The width is tested again for a small first page: with pages of 256 and then 512, a glyph
    // 300 wide does not fit even an empty first shelf and needs the larger page.
    if (_shelfY + height + 2 * kPadding > current || width + 2 * kPadding > current) addPage();
    page = _pages.size() - 1;
    const RectI rect{_shelfX + kPadding, _shelfY + kPadding, width, height};
    _shelfX += width + kPadding;
    _shelfHeight = std::max(_shelfHeight, height + kPadding);
    return rect;
}

// Rasterises on the first request and answers from _glyphs afterwards, blanks and failures
// included. The reference stays valid while the map grows, because unordered_map does not move its
// elements; metrics relies on that.
Font::Glyph& Font::glyph(char32_t codepoint) {
    if (auto it = _glyphs.find(codepoint); it != _glyphs.end()) return it->second;
    Glyph entry;
    char32_t drawn = codepoint;
    entry.metrics.provided = codepoint <= 0x10FFFF && TTF_GlyphIsProvided32(ttf(_handle), codepoint) != 0;
    // The entry stays filed under the codepoint asked for, with the picture and advance of U+FFFD,
    // or of a question mark when the font lacks that too.
    if (!entry.metrics.provided) drawn = TTF_GlyphIsProvided32(ttf(_handle), 0xFFFD) ? 0xFFFD : U'?';

    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(ttf(_handle), drawn, &minX, &maxX, &minY, &maxY, &advance) == 0) {
        entry.metrics.advance = static_cast<float>(advance);
    }
    SDL_Surface* surface = TTF_RenderGlyph32_Blended(ttf(_handle), drawn, SDL_Color{255, 255, 255, 255});
    if (surface != nullptr) {
        SDL_Surface* argb = surface;
        // alphaAt reads whole 32-bit pixels and takes the top byte as alpha, so the surface has to
        // be in exactly this layout.
        if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
            argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        }
        if (argb != nullptr && SDL_LockSurface(argb) == 0) {
            auto alphaAt = [&](int x, int y) {
                const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
                return static_cast<uint8_t>(row[x] >> 24);
            };
            // The box starts inside out, so a glyph with no inked pixel leaves right at -1, fails
            // the test below and keeps a size of 0.
            int left = argb->w, right = -1, top = argb->h, bottom = -1;
            for (int y = 0; y < argb->h; ++y) {
                for (int x = 0; x < argb->w; ++x) {
                    if (alphaAt(x, y) == 0) continue;
                    left = std::min(left, x), right = std::max(right, x);
                    top = std::min(top, y), bottom = std::max(bottom, y);
                }
            }
            if (right >= left && bottom >= top) {
                const int w = right - left + 1, h = bottom - top + 1;
                // The rendered cell puts the baseline at row ascent; its x = 0 is the pen, or the
                // glyph's left edge when the glyph reaches left of the pen.
                entry.metrics.bearingX = static_cast<float>(left + std::min(0, minX));
                // With an ascent of 15 and the first inked row at 4, the bitmap's top is 11 pixels
                // above the baseline.
                entry.metrics.bearingY = _ascent - static_cast<float>(top);
                entry.metrics.width = w;
                entry.metrics.height = h;
                entry.pending.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) entry.pending[static_cast<size_t>(y) * w + x] = alphaAt(left + x, top + y);
            }
            SDL_UnlockSurface(argb);
        }
        // Without a conversion argb is the same surface, which must be freed only once.
        if (argb != surface && argb != nullptr) SDL_FreeSurface(argb);
        SDL_FreeSurface(surface);
    }
    return _glyphs.emplace(codepoint, std::move(entry)).first->second;
}

// Empty pending means there is nothing left to do: the glyph is blank, already on a page, or was
// found too large.
Font::Glyph& Font::placed(char32_t codepoint) {
    Glyph& entry = glyph(codepoint);
    if (entry.pending.empty()) return entry;
    const int w = entry.metrics.width, h = entry.metrics.height;
    entry.rect = place(w, h, entry.page);
    if (!entry.rect.empty()) {
        Image bitmap(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) bitmap.setPixel(x, y, {255, 255, 255, entry.pending[static_cast<size_t>(y) * w + x]});
        _pages[entry.page]->update(bitmap, entry.rect.x, entry.rect.y);
    }
    // Cleared even when no place was found, so an oversized glyph is warned about once and not
    // tried again on each draw.
    entry.pending.clear();
    entry.pending.shrink_to_fit();
    return entry;
}

}  // namespace engine
