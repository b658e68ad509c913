#pragma once
// A texture is an Image shared by the UI and the renderer. The CPU copy is kept so headless
// code (layout, glyph measuring, tests) can read it; the GL backend uploads lazily and
// re-uploads when version() changes, only the part that changed when it can tell
// (changedSince). A texture made for a render target has no CPU pixels:
// the backend that owns the target provides its GPU content.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Rect.h"

namespace engine {

enum class TextureFilter { Linear, Nearest };

class Texture {
public:
    explicit Texture(Image image, std::string name = {});
    static std::shared_ptr<Texture> create(Image image, std::string name = {});
    // A texture whose pixels live on the GPU only (render targets).
    static std::shared_ptr<Texture> createGpuOnly(int width, int height, std::string name = {});
    // The shared 1x1 white texture untextured quads draw with.
    static const std::shared_ptr<Texture>& white();

    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Unique per texture for the life of the process; backends cache by it.
    uint64_t id() const { return _id; }
    // Bumps on every change of the pixels or size.
    uint32_t version() const { return _version; }
    const std::string& name() const { return _name; }
    int width() const { return _width; }
    int height() const { return _height; }
    bool gpuOnly() const { return _gpuOnly; }

    TextureFilter filter() const { return _filter; }
    void setFilter(TextureFilter filter);

    const Image& image() const { return _image; }
    void setImage(Image image);
    // Copies src into the texture at (x, y), clipped.
    void update(const Image& src, int x, int y);
    // For callers that edit image() in place through editImage(): call markChanged() after.
    Image& editImage() { return _image; }
    void markChanged();

    // The pixels changed after `version` (one of this texture's earlier versions): the whole
    // image when they cannot be told apart, empty when nothing changed.
    RectI changedSince(uint32_t version) const;

    // Texture coordinates (0..1, v down like the image rows) of a pixel rect.
    RectF uvOf(const RectI& pixels) const;

private:
    uint64_t _id = 0;
    uint32_t _version = 1;
    std::string _name;
    int _width = 0;
    int _height = 0;
    bool _gpuOnly = false;
    TextureFilter _filter = TextureFilter::Linear;
    Image _image;
    // Rects copied in by update() since the last whole change, each with its version.
    struct Change {
        uint32_t version = 0;
        RectI rect;
    };
    uint32_t _wholeChangeVersion = 1;
    std::vector<Change> _changes;
    void changedWhole();
};

// Borders of a 9-slice sprite, in pixels of the texture.
struct SpriteBorder {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool any() const { return left > 0 || top > 0 || right > 0 || bottom > 0; }
    bool operator==(const SpriteBorder&) const = default;
};

// A picture inside a texture: a pixel rect, optional 9-slice borders and a pivot (0..1 of
// the rect, (0.5, 0.5) is the centre, y down).
struct Sprite {
    std::shared_ptr<Texture> texture;
    RectI rect;
    SpriteBorder border;
    float pivotX = 0.5f;
    float pivotY = 0.5f;
    std::string name;

    // The whole texture as one sprite.
    static Sprite fromTexture(std::shared_ptr<Texture> texture, std::string name = {});
    bool valid() const { return texture != nullptr && !rect.empty(); }
    RectF uv() const { return texture ? texture->uvOf(rect) : RectF{0, 0, 1, 1}; }
};

}  // namespace engine
