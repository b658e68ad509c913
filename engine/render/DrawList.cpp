/*
 * Collects geometry into three arrays: vertices, indices that point into them, and commands that
 * each cover a run of the indices. The add methods get a command from commandFor, append their
 * data and then grow that command's indexCount. This works because the last command's run ends
 * where the index array ends, so new indices can extend it. The clip stack is read as geometry is
 * added, so pushClip has to come before the geometry it limits.
 */
#include "engine/render/DrawList.h"

#include <stdexcept>

namespace engine {

void DrawList::clear() {
    _vertices.clear();
    _indices.clear();
    _commands.clear();
    _clipStack.clear();
}

void DrawList::reserve(size_t quads) {
    _vertices.reserve(quads * 4);
    _indices.reserve(quads * 6);
}

void DrawList::pushClip(const RectI& rect) {
    // An empty overlap is still pushed: it makes the add methods skip their geometry until the
    // matching popClip.
    _clipStack.push_back(_clipStack.empty() ? rect : _clipStack.back().intersect(rect));
}

void DrawList::popClip() {
    if (_clipStack.empty()) throw std::logic_error("DrawList::popClip without pushClip");
    _clipStack.pop_back();
}

// With no clip the result is a default RectI, so clipped() is what tells it from a real one. Do
// not keep the reference past the next push, pop or clear.
const RectI& DrawList::currentClip() const {
    static const RectI none;
    return _clipStack.empty() ? none : _clipStack.back();
}

DrawCommand& DrawList::commandFor(const std::shared_ptr<Texture>& texture,
                                  const std::shared_ptr<const DrawMaterial>& material) {
    const bool clip = !_clipStack.empty();
    const RectI rect = clip ? _clipStack.back() : RectI{};
    if (!_commands.empty()) {
        DrawCommand& last = _commands.back();
        // Only the last command is a candidate, since joining an earlier one would change the draw
        // order.
        if (last.texture == texture && last.material == material && last.clipped == clip && (!clip || last.clip == rect))
            return last;
    }
    DrawCommand command;
    command.texture = texture;
    command.material = material;
    command.clipped = clip;
    command.clip = rect;
    // Taken before the caller adds its indices, so commandFor must run first.
    command.firstIndex = static_cast<uint32_t>(_indices.size());
    _commands.push_back(std::move(command));
    return _commands.back();
}

void DrawList::addQuad(const RectF& r, const RectF& uv, Rgba8 color, const std::shared_ptr<Texture>& texture) {
    // Fully clipped geometry never reaches the GPU.
    if (!_clipStack.empty() && _clipStack.back().empty()) return;
    DrawCommand& command = commandFor(texture);
    const auto base = static_cast<uint32_t>(_vertices.size());
    _vertices.push_back({r.x, r.y, uv.x, uv.y, color});
    _vertices.push_back({r.right(), r.y, uv.right(), uv.y, color});
    _vertices.push_back({r.right(), r.bottom(), uv.right(), uv.bottom(), color});
    _vertices.push_back({r.x, r.bottom(), uv.x, uv.bottom(), color});
    // Two triangles sharing the top-left to bottom-right diagonal. For a second quad base is 4,
    // giving 4, 5, 6 and 4, 6, 7.
    _indices.insert(_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    command.indexCount += 6;
}

void DrawList::addQuad(const DrawVertex corners[4], const std::shared_ptr<Texture>& texture) {
    static constexpr uint32_t quad[6] = {0, 1, 2, 0, 2, 3};
    addTriangles(corners, 4, quad, 6, texture);
}

void DrawList::addTriangles(const DrawVertex* vertices, size_t vertexCount, const uint32_t* indices,
                            size_t indexCount, const std::shared_ptr<Texture>& texture) {
    addTriangles(vertices, vertexCount, indices, indexCount, texture, nullptr);
}

void DrawList::addTriangles(const DrawVertex* vertices, size_t vertexCount, const uint32_t* indices,
                            size_t indexCount, const std::shared_ptr<Texture>& texture,
                            const std::shared_ptr<const DrawMaterial>& material) {
    if (vertexCount == 0 || indexCount == 0) return;
    if (!_clipStack.empty() && _clipStack.back().empty()) return;
    // The indices are checked before anything is appended, so a throw leaves the list as it was.
    for (size_t i = 0; i < indexCount; ++i) {
        if (indices[i] >= vertexCount) throw std::out_of_range("DrawList::addTriangles index past the vertices");
    }
    DrawCommand& command = commandFor(texture, material);
    const auto base = static_cast<uint32_t>(_vertices.size());
    _vertices.insert(_vertices.end(), vertices, vertices + vertexCount);
    for (size_t i = 0; i < indexCount; ++i) _indices.push_back(base + indices[i]);
    command.indexCount += static_cast<uint32_t>(indexCount);
}

// Indices and runs are shifted past what is already here: with one quad in this list, the other's
// index 2 becomes 6 and its firstIndex 0 becomes 6. This list's own clip stack is not applied.
void DrawList::append(const DrawList& other) {
    const auto baseVertex = static_cast<uint32_t>(_vertices.size());
    const auto baseIndex = static_cast<uint32_t>(_indices.size());
    _vertices.insert(_vertices.end(), other._vertices.begin(), other._vertices.end());
    for (uint32_t index : other._indices) _indices.push_back(baseVertex + index);
    for (const DrawCommand& command : other._commands) {
        DrawCommand copy = command;
        copy.firstIndex += baseIndex;
        if (!_commands.empty()) {
            DrawCommand& last = _commands.back();
            if (last.texture == copy.texture && last.material == copy.material && last.clipped == copy.clipped && last.clip == copy.clip &&
                last.firstIndex + last.indexCount == copy.firstIndex) {
                last.indexCount += copy.indexCount;
                continue;
            }
        }
        _commands.push_back(std::move(copy));
    }
}

}  // namespace engine
