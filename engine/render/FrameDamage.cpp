/*
 * Compares a frame's triangles with those of the frame before and returns the screen rectangles
 * that differ. update turns each triangle into a hash and a clipped pixel box, skips the equal
 * runs at both ends of the two lists and hands the differing boxes to Result::add, which merges
 * those that touch. The new list then replaces the old one, so calls must follow the frames in
 * order.
 */
#include "engine/render/FrameDamage.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/render/DrawListFingerprint.h"
#include "engine/render/FrameHash.h"

namespace engine {

namespace {

// A triangle covers the pixels whose centres lie inside it; one pixel more on each side keeps
// the rounding of any rasteriser inside the box.
RectI boxOf(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c) {
    // Corners from x 10.2 to 20.5 give a left of 9 and a right of 22, a width of 13. The clamp
    // keeps the casts to int in range.
    const float left = std::min({a.x, b.x, c.x}), right = std::max({a.x, b.x, c.x});
    const float top = std::min({a.y, b.y, c.y}), bottom = std::max({a.y, b.y, c.y});
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(top) || !std::isfinite(bottom))
        return {-(1 << 24), -(1 << 24), 1 << 25, 1 << 25};
    const auto clampToInt = [](float v) { return static_cast<int>(std::clamp(v, -16777216.0f, 16777216.0f)); };
    const int l = clampToInt(std::floor(left)) - 1, t = clampToInt(std::floor(top)) - 1;
    const int r = clampToInt(std::ceil(right)) + 1, btm = clampToInt(std::ceil(bottom)) + 1;
    return {l, t, r - l, btm - t};
}

RectI bounds(const RectI& a, const RectI& b) {
    const int l = std::min(a.x, b.x), t = std::min(a.y, b.y);
    return {l, t, std::max(a.right(), b.right()) - l, std::max(a.bottom(), b.bottom()) - t};
}

// Shared edges count: a rect ending at x 10 touches one starting there, and the two are joined.
bool touch(const RectI& a, const RectI& b) {
    return a.x <= b.right() && b.x <= a.right() && a.y <= b.bottom() && b.y <= a.bottom();
}

long areaOf(const RectI& r) { return r.empty() ? 0 : static_cast<long>(r.width) * r.height; }

}  // namespace

void FrameDamage::Result::add(const RectI& added) {
    RectI rect = added;
    if (rect.empty()) return;
    // Whatever touches the new rect joins it, and what it then touches, until it stands alone.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < rects.size(); ++i) {
            if (!touch(rects[i], rect)) continue;
            rect = bounds(rects[i], rect);
            rects.erase(rects.begin() + static_cast<long>(i));
            merged = true;
            // The grown rect may now touch one already passed over, so the scan starts again. Each
            // merge removes a rect, which ends the loop.
            break;
        }
    }
    rects.push_back(rect);
    if (rects.size() <= FrameDamage::kMaxRects) return;
    RectI all = rects.front();
    for (const RectI& r : rects) all = bounds(all, r);
    rects.assign(1, all);
}

// The rects stand apart, so no pixel is counted twice. A whole result from update holds no rects
// and sums to 0: look at whole first.
long FrameDamage::Result::area() const {
    long sum = 0;
    for (const RectI& r : rects) sum += areaOf(r);
    return sum;
}

void FrameDamage::forget() {
    _any = false;
    _last.clear();
}

FrameDamage::Result FrameDamage::update(const DrawList& list, const RectI& screen, const TargetChanged& targetChanged) {
    _next.clear();
    _next.reserve(list.indices().size() / 3);
    _live.clear();
    std::unordered_map<const Texture*, bool> changedTargets;
    const auto changed = [&](const Texture* texture) {
        if (!texture || !texture->gpuOnly()) return false;
        const auto [it, inserted] = changedTargets.try_emplace(texture, true);
        // Without a callback a render target counts as changed.
        if (inserted) it->second = !targetChanged || targetChanged(*texture);
        return it->second;
    };
    const auto& vertices = list.vertices();
    const auto& indices = list.indices();
    for (const DrawCommand& command : list.commands()) {
        const uint64_t state = drawStateFingerprint(command);
        bool live = changed(command.texture.get());
        // changed stands before live so that the remaining targets are asked about even once the
        // command is known to be live.
        if (command.material)
            for (const auto& [sampler, texture] : command.material->textures) live = changed(texture.get()) || live;
        const RectI reach = command.clipped ? command.clip.intersect(screen) : screen;
        const size_t end = std::min<size_t>(indices.size(), size_t{command.firstIndex} + command.indexCount);
        for (size_t i = command.firstIndex; i + 3 <= end; i += 3) {
            const DrawVertex& a = vertices[indices[i]];
            const DrawVertex& b = vertices[indices[i + 1]];
            const DrawVertex& c = vertices[indices[i + 2]];
            FrameHash hash;
            hash.add(state);
            hash.addValue(a);
            hash.addValue(b);
            hash.addValue(c);
            // A triangle clipped away entirely is still recorded, which keeps the order
            // comparable; add drops its empty box.
            const RectI box = boxOf(a, b, c).intersect(reach);
            if (live) _live.push_back(box);
            _next.push_back({hash.value(), static_cast<int16_t>(box.x), static_cast<int16_t>(box.y),
                             static_cast<int16_t>(box.width), static_cast<int16_t>(box.height)});
        }
    }

    Result result;
    // Boxes lie inside the screen, so they fit the pieces' small fields.
    if (screen.width > INT16_MAX || screen.height > INT16_MAX || screen.x != 0 || screen.y != 0) {
        forget();
        return result;
    }
    if (_any && screen == _screen) {
        result.whole = false;
        // The same triangles at both ends; what lies between differs.
        const size_t oldCount = _last.size(), newCount = _next.size();
        size_t head = 0;
        while (head < oldCount && head < newCount && _last[head].key == _next[head].key) ++head;
        // Bounded by what head left over, so no triangle is counted at both ends. From A B C D to
        // A B X C D, head and tail are both 2 and only X differs.
        size_t tail = 0;
        while (tail < oldCount - head && tail < newCount - head &&
               _last[oldCount - 1 - tail].key == _next[newCount - 1 - tail].key)
            ++tail;
        // With equal counts triangles are paired by position, so equal ones between two changes
        // add nothing. With different counts the positions no longer match, and the whole middle
        // of both lists is damage.
        if (oldCount == newCount) {
            for (size_t i = head; i < newCount - tail; ++i) {
                if (_last[i].key == _next[i].key) continue;
                // Both places count: the old one is uncovered and the new one drawn over.
                result.add(_last[i].box());
                result.add(_next[i].box());
            }
        } else {
            for (size_t i = head; i < oldCount - tail; ++i) result.add(_last[i].box());
            for (size_t i = head; i < newCount - tail; ++i) result.add(_next[i].box());
        }
        // These triangles can have the same key as last frame, since a render target's new pixels
        // do not alter the fingerprint.
        for (const RectI& box : _live) result.add(box);
    }
    // Swapping leaves the old buffer in _next, whose memory the next update reuses.
    _last.swap(_next);
    _screen = screen;
    _any = true;
    return result;
}

}  // namespace engine
