/*
 * Pairs an image kept on the CPU with a version counter and a short log of changed rects, so that
 * a holder of an older version can ask for just the pixels it lacks. Replacing the image,
 * switching the filter or editing in place counts as a whole change and empties the log, while
 * update() adds one rect to it. changedSince() answers from both.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {
uint64_t nextTextureId() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1);
}
}  // namespace

Texture::Texture(Image image, std::string name)
    : _id(nextTextureId()), _name(std::move(name)), _width(image.width()), _height(image.height()),
      _image(std::move(image)) {}

std::shared_ptr<Texture> Texture::create(Image image, std::string name) {
    return std::make_shared<Texture>(std::move(image), std::move(name));
}

std::shared_ptr<Texture> Texture::createGpuOnly(int width, int height, std::string name) {
    auto texture = std::make_shared<Texture>(Image{}, std::move(name));
    texture->_width = width;
    texture->_height = height;
    texture->_gpuOnly = true;
    return texture;
}

const std::shared_ptr<Texture>& Texture::white() {
    static const std::shared_ptr<Texture> white = create(Image(1, 1, Rgba8::white()), "white");
    return white;
}

namespace {
// Past this many small changes since a whole one, the next upload takes the whole image.
constexpr size_t kTrackedChanges = 64;

// Smallest rect holding both: (0, 0, 2, 2) and (6, 4, 2, 2) give (0, 0, 8, 6).
RectI bounding(const RectI& a, const RectI& b) {
    const int l = std::min(a.x, b.x), t = std::min(a.y, b.y);
    const int r = std::max(a.right(), b.right()), btm = std::max(a.bottom(), b.bottom());
    return {l, t, r - l, btm - t};
}
}  // namespace

void Texture::changedWhole() {
    ++_version;
    // Taken after the bump, so a holder of the previous version is older than this and gets the
    // whole image.
    _wholeChangeVersion = _version;
    _changes.clear();
}

void Texture::setFilter(TextureFilter filter) {
    if (_filter == filter) return;
    _filter = filter;
    changedWhole();
}

void Texture::setImage(Image image) {
    _image = std::move(image);
    _width = _image.width();
    _height = _image.height();
    changedWhole();
}

void Texture::update(const Image& src, int x, int y) {
    _image.blit(src, x, y);
    // Clipped as the blit is; a copy wholly outside logs an empty rect, which changedSince()
    // skips.
    const RectI rect = RectI{x, y, src.width(), src.height()}.intersect(_image.bounds());
    if (_changes.size() >= kTrackedChanges) {
        changedWhole();
        return;
    }
    ++_version;
    _changes.push_back({_version, rect});
}

void Texture::markChanged() {
    _width = _image.width();
    _height = _image.height();
    changedWhole();
}

RectI Texture::changedSince(uint32_t version) const {
    if (version >= _version) return {};
    const RectI whole{0, 0, _width, _height};
    // With a whole change at version 5 and updates at 6 and 7, a holder of 4 gets everything, of 5
    // both rects' bounding box, of 6 only the last rect.
    if (version < _wholeChangeVersion) return whole;
    RectI changed;
    for (const Change& change : _changes) {
        if (change.version <= version || change.rect.empty()) continue;
        changed = changed.empty() ? change.rect : bounding(changed, change.rect);
    }
    return changed;
}

RectF Texture::uvOf(const RectI& pixels) const {
    if (_width <= 0 || _height <= 0) return {0, 0, 0, 0};
    const float w = static_cast<float>(_width), h = static_cast<float>(_height);
    return {pixels.x / w, pixels.y / h, pixels.width / w, pixels.height / h};
}

Sprite Sprite::fromTexture(std::shared_ptr<Texture> texture, std::string name) {
    Sprite sprite;
    // The size must be read before the pointer is moved from on the next line.
    if (texture) sprite.rect = {0, 0, texture->width(), texture->height()};
    sprite.texture = std::move(texture);
    sprite.name = std::move(name);
    return sprite;
}

}  // namespace engine
