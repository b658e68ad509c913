/*
 * Holds RGBA8 pixels in memory, edits them and converts them to and from PNG. Loading goes from a
 * size-limited file read into decode, which checks the declared size before the codec decodes any
 * pixels and then copies the result into an Image. The drawing methods clip to the bounds first
 * and then index rows directly, so they rely on _pixels holding exactly _width * _height entries.
 * Failures are logged and come back as an empty image, nullopt or false.
 */
#include "engine/render/Image.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"
#include "engine/render/PngCodec.h"

namespace engine {

namespace {
// Guards the width * height products below against overflow on absurd sizes.
constexpr int kMaxSide = 16384;

// A decoded image never takes more than 64 MiB; a header that declares more is refused before
// anything is allocated for it.
constexpr size_t kMaxDecodedPixels = size_t{4096} * 4096;
// No PNG of that many pixels is larger than this (even stored uncompressed).
constexpr size_t kMaxFileBytes = size_t{80} << 20;

// With both sides at most 16384, the area is at most 268,435,456 pixels and its four-byte size 1
// GiB, so both still fit an int.
bool validSize(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
}

// The area limit is tighter than the side limit: 16384x1024 is exactly 16,777,216 pixels and
// passes, while 8192x4096 is refused although each side is allowed.
bool decodableSize(int width, int height) {
    return validSize(width, height) &&
           static_cast<size_t>(width) * static_cast<size_t>(height) <= kMaxDecodedPixels;
}
}  // namespace

Image::Image(int width, int height, Rgba8 fill) {
    if (width <= 0 || height <= 0) return;
    // The members are set only after this check, so a refused size leaves a 0x0 image without
    // pixels. Zero or negative sizes end the same way, but silently.
    if (!validSize(width, height)) {
        Log::error("[Image] Size " + std::to_string(width) + "x" + std::to_string(height) + " is too large.");
        return;
    }
    _width = width;
    _height = height;
    _pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
}

std::optional<Image> Image::decode(const uint8_t* bytes, size_t size) {
    if (bytes == nullptr || size == 0) {
        Log::warning("[Image] Nothing to decode.");
        return std::nullopt;
    }
    int w = 0, h = 0;
    if (!PngCodec::readSize(bytes, size, w, h)) {
        Log::warning(std::string("[Image] Cannot decode image: ") + PngCodec::failureReason());
        return std::nullopt;
    }
    if (!decodableSize(w, h)) {
        Log::warning("[Image] Image of " + std::to_string(w) + "x" + std::to_string(h) + " is too large.");
        return std::nullopt;
    }
    // The buffer belongs to this function from here on, and each later path must release it with
    // PngCodec::freePixels. The call also overwrites w and h, which is why they are checked again.
    uint8_t* data = PngCodec::decodeRgba(bytes, size, w, h);
    if (data == nullptr) {
        Log::warning(std::string("[Image] Cannot decode image: ") + PngCodec::failureReason());
        return std::nullopt;
    }
    if (!decodableSize(w, h)) {  // the header read above said otherwise; never trust either alone
        PngCodec::freePixels(data);
        Log::warning("[Image] Image of " + std::to_string(w) + "x" + std::to_string(h) + " is too large.");
        return std::nullopt;
    }
    Image image(w, h);
    // The codec is asked for four channels whatever the file stores, so its buffer has the same w
    // * h * 4 bytes as the new image.
    std::memcpy(image.data(), data, image._pixels.size() * sizeof(Rgba8));
    PngCodec::freePixels(data);
    return image;
}

std::optional<Image> Image::loadPng(const std::string& path) {
    const auto read = io::readFileAtMost(path, kMaxFileBytes);
    switch (read.status) {
        case io::BoundedRead::Status::Read:
            break;
        case io::BoundedRead::Status::Missing:
            Log::warning("[Image] No image at " + path + ".");
            return std::nullopt;
        case io::BoundedRead::Status::TooLarge:
            Log::warning("[Image] " + path + " is too large.");
            return std::nullopt;
        case io::BoundedRead::Status::Unreadable:
            Log::warning("[Image] Cannot read " + path + ".");
            return std::nullopt;
    }
    auto image = decode(reinterpret_cast<const uint8_t*>(read.bytes.data()), read.bytes.size());
    // decode has already logged the reason but does not know the path, so this second message adds
    // it.
    if (!image) Log::warning("[Image] Cannot read " + path + ".");
    return image;
}

bool Image::savePng(const std::string& path) const {
    if (empty()) {
        Log::error("[Image] Cannot save an empty image to " + path + ".");
        return false;
    }
    if (stbi_write_png(path.c_str(), _width, _height, 4, data(), _width * 4) == 0) {
        Log::error("[Image] Cannot write " + path + ".");
        return false;
    }
    return true;
}

std::optional<std::string> Image::encodePng() const {
    if (empty()) {
        Log::error("[Image] Cannot encode an empty image.");
        return std::nullopt;
    }
    std::string bytes;
    // The writer takes a plain function pointer, so the lambda captures nothing and reaches the
    // string through context. Appending keeps the result right however many pieces arrive.
    auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (stbi_write_png_to_func(append, &bytes, _width, _height, 4, data(), _width * 4) == 0) {
        Log::error("[Image] Cannot encode a " + std::to_string(_width) + "x" + std::to_string(_height) + " image as PNG.");
        return std::nullopt;
    }
    return bytes;
}

Rgba8 Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return Rgba8::transparent();
    // Rows follow each other without padding: in an image 5 wide, pixel (2, 1) is at index 7.
    return _pixels[static_cast<size_t>(y) * _width + x];
}

void Image::setPixel(int x, int y, Rgba8 colour) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    _pixels[static_cast<size_t>(y) * _width + x] = colour;
}

void Image::fill(Rgba8 colour) { std::fill(_pixels.begin(), _pixels.end(), colour); }

void Image::fillRect(const RectI& rect, Rgba8 colour) {
    // Clipping here lets the loop index without checks: {-2, 1, 5, 2} on a 10x10 image becomes {0,
    // 1, 3, 2}.
    const RectI r = rect.intersect(bounds());
    for (int y = r.y; y < r.bottom(); ++y) {
        Rgba8* row = &_pixels[static_cast<size_t>(y) * _width];
        std::fill(row + r.x, row + r.right(), colour);
    }
}

void Image::blit(const Image& src, int x, int y) { blit(src, src.bounds(), x, y); }

void Image::blit(const Image& src, const RectI& srcRect, int x, int y) {
    RectI from = srcRect.intersect(src.bounds());
    // Shift the destination by what was cut from the source's top-left.
    x += from.x - srcRect.x;
    y += from.y - srcRect.y;
    // Clipping at the destination must shift the source too. Between 8x8 images, srcRect {-1, 0,
    // 4, 4} placed at (-2, 0) first gives from {0, 0, 3, 4} and x = -1; to is then {0, 0, 2, 4}
    // and from.x becomes 1, so source columns 1 and 2 land in columns 0 and 1.
    const RectI to = RectI{x, y, from.width, from.height}.intersect(bounds());
    if (to.empty()) return;
    from.x += to.x - x;
    from.y += to.y - y;
    for (int row = 0; row < to.height; ++row) {
        const Rgba8* s = &src._pixels[static_cast<size_t>(from.y + row) * src._width + from.x];
        Rgba8* d = &_pixels[static_cast<size_t>(to.y + row) * _width + to.x];
        std::memmove(d, s, static_cast<size_t>(to.width) * sizeof(Rgba8));
    }
}

void Image::resizeCanvas(int width, int height) {
    Image bigger(width, height);
    bigger.blit(*this, 0, 0);
    *this = std::move(bigger);
}

void Image::flipVertically() {
    // Halving rounds down, so the middle row of an odd height stays put: with 5 rows, 0 swaps with
    // 4 and 1 with 3.
    for (int y = 0; y < _height / 2; ++y) {
        Rgba8* a = &_pixels[static_cast<size_t>(y) * _width];
        Rgba8* b = &_pixels[static_cast<size_t>(_height - 1 - y) * _width];
        std::swap_ranges(a, a + _width, b);
    }
}

}  // namespace engine
