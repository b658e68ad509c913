/*
 * Turns atlas text into pages and regions in one pass, line by line, and later finds a region by
 * name. The reader keeps two pieces of state, the open region and whether it is still in a page
 * header, and these decide what a "key: value" line applies to. Values are stored raw while a
 * region is open. When it closes, they are clamped to its page and the texture coordinates are
 * worked out, so the page's size has to be known by then.
 */
#include "engine/skeleton2d/Atlas.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine::skeleton2d {

namespace {
// Also strips '\r', so text with CRLF line ends reads the same although lines are split at '\n'.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Up to four comma-separated integers; missing ones stay 0.
int readInts(std::string_view value, int out[4]) {
    int count = 0;
    while (count < 4) {
        value = trim(value);
        int parsed = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), parsed);
        if (ec != std::errc()) break;
        // The bound of 2^20 keeps later int sums such as x + width far from overflow. A number too
        // big for int fails to parse and ends the list instead.
        out[count++] = std::clamp(parsed, -(1 << 20), 1 << 20);
        value.remove_prefix(static_cast<size_t>(end - value.data()));
        value = trim(value);
        if (value.empty() || value.front() != ',') break;
        value.remove_prefix(1);
    }
    return count;
}

// Clamps the position first, because the room left for the size depends on it: on a page 100 wide,
// x 90 and width 30 become x 90 and width 10. A page without a size counts as 1 by 1, which avoids
// dividing by zero.
void finishRegion(AtlasRegion& region, const AtlasPage& page) {
    const int pw = std::max(page.width, 1);
    const int ph = std::max(page.height, 1);
    region.x = std::clamp(region.x, 0, pw);
    region.y = std::clamp(region.y, 0, ph);
    region.width = std::clamp(region.width, 0, pw - region.x);
    region.height = std::clamp(region.height, 0, ph - region.y);
    // Without a stated original size the packed size stands in, with its sides swapped when
    // rotated: a rotated 30 by 50 region gets 50 by 30.
    if (region.originalWidth <= 0) region.originalWidth = region.rotated ? region.height : region.width;
    if (region.originalHeight <= 0) region.originalHeight = region.rotated ? region.width : region.height;
    region.u = static_cast<float>(region.x) / static_cast<float>(pw);
    region.v = static_cast<float>(region.y) / static_cast<float>(ph);
    region.u2 = static_cast<float>(region.x + region.width) / static_cast<float>(pw);
    region.v2 = static_cast<float>(region.y + region.height) / static_cast<float>(ph);
}
}  // namespace

std::shared_ptr<Atlas> Atlas::read(std::string_view text,
                                   const std::vector<std::shared_ptr<const DrawMaterial>>& materials) {
    auto atlas = std::make_shared<Atlas>();
    // Points into _regions, where push_back can move the elements, so it is cleared before each
    // new region is added.
    AtlasRegion* region = nullptr;
    bool inPageHeader = false;
    auto closeRegion = [&] {
        if (region && !atlas->_pages.empty()) finishRegion(*region, atlas->_pages[static_cast<size_t>(region->page)]);
        region = nullptr;
    };
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view raw = text.substr(start, end - start);
        // When the last line has no '\n', end is text.size() and start lands one past it, which
        // stops the loop.
        start = end + 1;
        const std::string_view line = trim(raw);
        // A blank line ends both the region and the page header; keys after it are dropped until a
        // new name line. A region named after it still joins the latest page.
        if (line.empty()) {
            closeRegion();
            inPageHeader = false;
            if (end == text.size()) break;
            continue;
        }
        const size_t colon = line.find(':');
        if (line.find(".png") != std::string_view::npos && colon == std::string_view::npos) {
            closeRegion();
            if (atlas->_pages.size() >= MaxPages) break;
            AtlasPage page;
            std::string name(line);
            for (size_t at; (at = name.find(".png")) != std::string::npos;) name.erase(at, 4);
            page.name = name;
            for (const auto& material : materials) {
                if (!material) continue;
                auto main = material->texture("_MainTex");
                if (main && main->name() == name) {
                    page.material = material;
                    page.texture = main;
                    // The texture's size is only a default. A "size" line in the header replaces
                    // it, so coordinates divide by the size the text was written for: x 512 on a
                    // stated 1024 gives u 0.5 even if the texture is 512 wide.
                    page.width = main->width();
                    page.height = main->height();
                    break;
                }
            }
            atlas->_pages.push_back(std::move(page));
            inPageHeader = true;
            continue;
        }
        if (atlas->_pages.empty()) continue;  // text before the first page
        if (colon != std::string_view::npos) {
            const std::string_view key = trim(line.substr(0, colon));
            const std::string_view value = trim(line.substr(colon + 1));
            int v[4] = {0, 0, 0, 0};
            // "size" means the page's size here and the region's size further down, so the header
            // has to be handled first.
            if (inPageHeader && !region) {
                AtlasPage& page = atlas->_pages.back();
                if (key == "size" && readInts(value, v) == 2 && v[0] > 0 && v[1] > 0) {
                    page.width = v[0];
                    page.height = v[1];
                }
                continue;
            }
            if (!region) continue;
            // A key with too few numbers matches no branch and leaves the region as it was.
            // Numbers past the fourth are not read.
            if (key == "bounds" && readInts(value, v) == 4) {
                region->x = v[0];
                region->y = v[1];
                region->width = v[2];
                region->height = v[3];
            } else if (key == "xy" && readInts(value, v) == 2) {
                region->x = v[0];
                region->y = v[1];
            } else if (key == "size" && readInts(value, v) == 2) {
                region->width = v[0];
                region->height = v[1];
            } else if (key == "offsets" && readInts(value, v) == 4) {
                region->offsetX = static_cast<float>(v[0]);
                region->offsetY = static_cast<float>(v[1]);
                region->originalWidth = v[2];
                region->originalHeight = v[3];
            } else if (key == "offset" && readInts(value, v) == 2) {
                region->offsetX = static_cast<float>(v[0]);
                region->offsetY = static_cast<float>(v[1]);
            } else if (key == "orig" && readInts(value, v) == 2) {
                region->originalWidth = v[0];
                region->originalHeight = v[1];
            } else if (key == "rotate") {
                region->rotated = value == "true" || value == "90";
            }
            continue;
        }
        closeRegion();
        if (atlas->_regions.size() >= MaxRegions) break;
        inPageHeader = false;
        AtlasRegion fresh;
        fresh.name = std::string(line);
        fresh.page = static_cast<int>(atlas->_pages.size() - 1);
        atlas->_regions.push_back(std::move(fresh));
        region = &atlas->_regions.back();
    }
    // The last region may end with the text instead of a blank line, so it is finished here.
    closeRegion();
    return atlas;
}

// Scans linearly. The pointer refers to the atlas's own storage, so the atlas must outlive it.
const AtlasRegion* Atlas::findRegion(std::string_view name) const {
    for (const AtlasRegion& region : _regions)
        if (region.name == name) return &region;
    return nullptr;
}

}  // namespace engine::skeleton2d
