#pragma once
// What the UI hands the renderer each frame: vertices (pixels, origin top-left), 32-bit
// indices and commands in draw order. A command is a run of indices sharing one texture and
// one clip rect; consecutive geometry with the same state is merged into one command so a
// screen is a handful of draw calls. Nothing here touches the GPU.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/DrawMaterial.h"
#include "engine/render/Image.h"
#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

namespace engine {

struct DrawVertex {
    float x = 0;
    float y = 0;
    float u = 0;
    float v = 0;
    Rgba8 color;
};

struct DrawCommand {
    std::shared_ptr<Texture> texture;  // null draws with Texture::white()
    std::shared_ptr<const DrawMaterial> material;  // null: the batcher's own shader
    bool clipped = false;
    RectI clip;                        // pixels, top-left origin; used when clipped
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class DrawList {
public:
    void clear();
    void reserve(size_t quads);

    // Clip rects nest: a pushed rect is intersected with the current one.
    void pushClip(const RectI& rect);
    void popClip();
    bool clipped() const { return !_clipStack.empty(); }
    const RectI& currentClip() const;

    // An axis-aligned quad; uv is in texture coordinates (v down). Null texture = white.
    void addQuad(const RectF& rect, const RectF& uv, Rgba8 color, const std::shared_ptr<Texture>& texture);
    void addRect(const RectF& rect, Rgba8 color) { addQuad(rect, {0, 0, 1, 1}, color, nullptr); }
    // A free quad, corners in order top-left, top-right, bottom-right, bottom-left.
    void addQuad(const DrawVertex corners[4], const std::shared_ptr<Texture>& texture);
    // Any triangles (radial fills, meshes); indices are relative to the first given vertex.
    void addTriangles(const DrawVertex* vertices, size_t vertexCount, const uint32_t* indices,
                      size_t indexCount, const std::shared_ptr<Texture>& texture);
    // The same, drawn with a material (its shader, samplers and blend).
    void addTriangles(const DrawVertex* vertices, size_t vertexCount, const uint32_t* indices,
                      size_t indexCount, const std::shared_ptr<Texture>& texture,
                      const std::shared_ptr<const DrawMaterial>& material);
    // Appends another list (another canvas) after this one, keeping its clips.
    void append(const DrawList& other);

    const std::vector<DrawVertex>& vertices() const { return _vertices; }
    const std::vector<uint32_t>& indices() const { return _indices; }
    const std::vector<DrawCommand>& commands() const { return _commands; }
    size_t quadCount() const { return _indices.size() / 6; }
    bool empty() const { return _indices.empty(); }

private:
    // The command new geometry goes into: the last one when its state matches, else a new one.
    DrawCommand& commandFor(const std::shared_ptr<Texture>& texture,
                            const std::shared_ptr<const DrawMaterial>& material = nullptr);

    std::vector<DrawVertex> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<DrawCommand> _commands;
    std::vector<RectI> _clipStack;
};

}  // namespace engine
