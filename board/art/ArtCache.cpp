#include "board/art/ArtCache.h"

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "board/art/ArtVersion.h"
#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"
#include "engine/render/Font.h"
#include "engine/tasks/WorkerPool.h"

namespace Blendora::Game::Art {
namespace {

namespace fs = std::filesystem;
constexpr char kMagic[8] = {'P', 'L', 'A', 'R', 'T', '0', '0', '1'};
std::atomic<bool> g_enabled{false};

// The badge font's identity: its path, size and change time.
std::string fontStamp() {
    const std::string path = engine::Font::defaultPath(engine::FontStyle::Bold);
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) return path + ":missing";
    return path + ":" + std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec);
}

uint64_t fnv1a(std::string_view text) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

fs::path entryPath(const std::string& fullKey) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.art", static_cast<unsigned long long>(fnv1a(fullKey)));
    return engine::io::dataDirectory() / "Cache" / "Art" / name;
}

void putU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint32_t getU32(std::string_view in, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}

}  // namespace

void ArtCache::SetEnabled(bool enabled) { g_enabled = enabled; }
bool ArtCache::Enabled() { return g_enabled; }

std::string ArtCache::FullKey(std::string_view key) {
    static const std::string prefix = std::string(PELLUCINE_ART_VERSION) + "|" + fontStamp() + "|";
    return prefix + std::string(key);
}

// An entry: magic, key length, key, width, height, then the pixels row by row.
std::optional<engine::Image> ArtCache::Load(std::string_view key) {
    if (!g_enabled) return std::nullopt;
    const std::string fullKey = FullKey(key);
    std::ifstream file(entryPath(fullKey), std::ios::binary);
    if (!file) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t head = sizeof kMagic + 4;
    if (bytes.size() < head || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
    const uint32_t keyLength = getU32(bytes, sizeof kMagic);
    if (keyLength != fullKey.size() || bytes.size() < head + keyLength + 8) return std::nullopt;
    // Another key with the same file name, or an older entry: not ours.
    if (std::string_view(bytes).substr(head, keyLength) != fullKey) return std::nullopt;
    const uint32_t width = getU32(bytes, head + keyLength), height = getU32(bytes, head + keyLength + 4);
    const size_t pixels = head + keyLength + 8;
    if (width == 0 || height == 0 || width > 4096 || height > 4096 ||
        bytes.size() != pixels + static_cast<size_t>(width) * height * 4)
        return std::nullopt;
    engine::Image image(static_cast<int>(width), static_cast<int>(height));
    std::memcpy(image.data(), bytes.data() + pixels, bytes.size() - pixels);
    return image;
}

void ArtCache::Store(std::string_view key, const engine::Image& image) {
    if (!g_enabled || image.empty()) return;
    std::string fullKey = FullKey(key);
    auto bytes = std::make_shared<std::string>();
    bytes->append(kMagic, sizeof kMagic);
    putU32(*bytes, static_cast<uint32_t>(fullKey.size()));
    bytes->append(fullKey);
    putU32(*bytes, static_cast<uint32_t>(image.width()));
    putU32(*bytes, static_cast<uint32_t>(image.height()));
    bytes->append(reinterpret_cast<const char*>(image.data()), static_cast<size_t>(image.width()) * image.height() * 4);
    fs::path path = entryPath(fullKey);
    engine::WorkerPool::post([path = std::move(path), bytes] {
        // A cache needs no flush to disk: a torn entry fails its checks and is drawn again.
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        const fs::path temporary = path.string() + ".tmp" + std::to_string(fnv1a(*bytes) & 0xFFFF);
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
            if (!out) {
                engine::Log::warning("[ArtCache] Cannot write " + temporary.string() + "; the icon is drawn again next run.");
                fs::remove(temporary, ec);
                return;
            }
        }
        fs::rename(temporary, path, ec);
        if (ec) {
            engine::Log::warning("[ArtCache] Cannot keep " + path.string() + ": " + ec.message());
            fs::remove(temporary, ec);
        }
    });
}

}  // namespace Blendora::Game::Art
