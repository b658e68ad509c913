#pragma once
// A texture atlas described by text: pages (one image each) holding named regions. The text
// is a run of page blocks; a page block starts with the page's file name (a line containing
// ".png"), then "key: value" lines for the page (size, filter …), then its regions: a name
// line followed by indented "key: value" lines (bounds: x,y,w,h or xy:/size:, offsets:/
// offset:/orig:, rotate:). Unknown keys are skipped. Each page is paired with the material
// whose "_MainTex" texture bears the page's name (the file name without ".png").
// Reading is bounded: numbers are clamped to the page, and a malformed line is skipped.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/DrawMaterial.h"

namespace engine::skeleton2d {

struct AtlasPage {
    std::string name;  // the file name without ".png"
    int width = 0;
    int height = 0;
    std::shared_ptr<const DrawMaterial> material;  // null when no material bears the name
    std::shared_ptr<Texture> texture;              // the material's "_MainTex"
};

struct AtlasRegion {
    std::string name;
    int page = 0;  // index into Atlas::pages()
    int x = 0, y = 0, width = 0, height = 0;  // packed pixels on the page
    bool rotated = false;                      // stored turned 90 degrees clockwise
    float offsetX = 0, offsetY = 0;            // whitespace stripped from the original
    int originalWidth = 0, originalHeight = 0;
    float u = 0, v = 0, u2 = 0, v2 = 0;       // page texture coordinates, v down
};

class Atlas {
public:
    // The atlas read from text, pages paired with materials; never throws.
    static std::shared_ptr<Atlas> read(std::string_view text,
                                       const std::vector<std::shared_ptr<const DrawMaterial>>& materials = {});

    const std::vector<AtlasPage>& pages() const { return _pages; }
    const std::vector<AtlasRegion>& regions() const { return _regions; }
    // The first region of that name; null when there is none.
    const AtlasRegion* findRegion(std::string_view name) const;

    // No atlas we ship comes near these; the rest of a longer text is ignored.
    static constexpr size_t MaxPages = 64;
    static constexpr size_t MaxRegions = 1u << 16;

private:
    std::vector<AtlasPage> _pages;
    std::vector<AtlasRegion> _regions;
};

}  // namespace engine::skeleton2d
