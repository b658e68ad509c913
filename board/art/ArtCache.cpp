/*
 * Turns a picture into one checked block of bytes in a file and back again. Store builds the whole
 * block on the calling thread and hands only the file work to a worker; Load reads and decodes on
 * the calling thread. Both go through FullKey and entryPath, so they agree on the file for a key,
 * and the full key is also written inside the entry because the file name is only a hash. The one
 * switch they share is g_enabled, which a global reset turns off again.
 */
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
#include "engine/globals/GlobalResets.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/log/Log.h"
#include "engine/render/Font.h"
#include "engine/tasks/WorkerPool.h"

namespace Blendora::Game::Art {
namespace {

namespace fs = std::filesystem;
// The first bytes of an entry. Load drops a file that starts with anything else, so changing them
// retires the entries already on disk.
constexpr char kMagic[8] = {'P', 'L', 'A', 'R', 'T', '0', '0', '2'};
// Store skips pictures beyond this side and Load refuses them. It also keeps the size sums small:
// 4096 x 4096 x 4 is 67,108,864 bytes.
constexpr uint32_t kMaxSide = 4096;
constexpr size_t kMaxKeyBytes = 4096;
constexpr size_t kChecksumBytes = 8;
// The largest entry the format can hold; anything larger in the cache is not read.
constexpr size_t kMaxEntryBytes = sizeof kMagic + 4 + kMaxKeyBytes + 8 + size_t{kMaxSide} * kMaxSide * 4 + kChecksumBytes;
std::atomic<bool> g_enabled{false};

// The badge font's identity: its path, size and change time.
std::string fontStamp() {
    const std::string path = engine::Font::defaultPath(engine::FontStyle::Bold);
    struct stat info {};
    // A missing font gets a stamp of its own, so pictures drawn without badge text are not taken
    // for good ones once the font is there.
    if (stat(path.c_str(), &info) != 0) return path + ":missing";
    return path + ":" + std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
           std::to_string(info.st_mtim.tv_nsec);
}

uint64_t fnv1a(std::string_view text) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// The name is always 16 hex digits, whatever characters or length the key has. Two keys can hash
// to the same name; decodeEntry compares the stored key to tell them apart.
fs::path entryPath(const std::string& fullKey) {
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.art", static_cast<unsigned long long>(fnv1a(fullKey)));
    return engine::io::dataDirectory() / "Cache" / "Art" / name;
}

// Low byte first on any machine: 258 is written as 2, 1, 0, 0.
void putU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The caller must have checked that four bytes lie at this position. The cast to unsigned char
// matters: a byte of 0x80 or more could otherwise be sign-extended and set the higher bits too.
uint32_t getU32(std::string_view in, size_t at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return v;
}

// Catches damage, not tampering: FNV-1a over 8-byte words, then the tail and the length.
uint64_t checksumOf(std::string_view bytes) {
    uint64_t hash = 14695981039346656037ull;
    size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + at, 8);
        hash = (hash ^ word) * 1099511628211ull;
    }
    for (; at < bytes.size(); ++at) hash = (hash ^ static_cast<unsigned char>(bytes[at])) * 1099511628211ull;
    return (hash ^ bytes.size()) * 1099511628211ull;
}

void putU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint64_t getU64(std::string_view in, size_t at) {
    return uint64_t{getU32(in, at)} | (uint64_t{getU32(in, at + 4)} << 32);
}

// The picture in an entry's bytes, or why there is none.
std::optional<engine::Image> decodeEntry(std::string_view bytes, const std::string& fullKey, const char*& why) {
    const size_t head = sizeof kMagic + 4;
    why = "it is not a cached picture";
    // The shortest block let through is 20 bytes: 8 of magic, 4 of key length and 8 of checksum.
    // That is enough for the two reads that follow.
    if (bytes.size() < head + kChecksumBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
    const size_t body = bytes.size() - kChecksumBytes;
    why = "it fails its checksum";
    if (getU64(bytes, body) != checksumOf(bytes.substr(0, body))) return std::nullopt;
    const uint32_t keyLength = getU32(bytes, sizeof kMagic);
    why = "it holds another picture";
    // Another key with the same file name, or an older entry: not ours.
    if (keyLength != fullKey.size() || body < head + keyLength + 8 || bytes.substr(head, keyLength) != fullKey)
        return std::nullopt;
    const uint32_t width = getU32(bytes, head + keyLength), height = getU32(bytes, head + keyLength + 4);
    const size_t pixels = head + keyLength + 8;
    why = "its size does not match its pixels";
    // The pixels must fill the body exactly, which makes the copy below fit both the image and the
    // bytes. A 2 x 3 picture needs 24 bytes. The side limits come first and keep the product from
    // overflowing.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide ||
        body != pixels + static_cast<size_t>(width) * height * 4)
        return std::nullopt;
    engine::Image image(static_cast<int>(width), static_cast<int>(height));
    std::memcpy(image.data(), bytes.data() + pixels, body - pixels);
    return image;
}

// An entry that cannot serve is removed, so the picture is drawn and stored again.
void drop(const fs::path& path, const char* why) {
    std::error_code ec;
    // Removes a folder and its contents as well as a file, since either may sit at the entry's
    // path. A failure is ignored, and the next Load finds the same entry again.
    fs::remove_all(path, ec);
    engine::Log::warning("[ArtCache] Dropped " + path.string() + ": " + why + "; the picture is drawn again.");
}

}  // namespace

void ArtCache::SetEnabled(bool enabled) { g_enabled = enabled; }
bool ArtCache::Enabled() { return g_enabled; }

uint64_t ArtCache::Checksum(std::string_view bytes) { return checksumOf(bytes); }

std::string ArtCache::FullKey(std::string_view key) {
    // Built once, on the first call. A font changed while the game runs is noticed only by the
    // next run.
    static const std::string prefix = std::string(PELLUCINE_ART_VERSION) + "|" + fontStamp() + "|";
    return prefix + std::string(key);
}

// An entry: magic, key length, key, width, height, the pixels row by row, then a checksum of
// all before it. The cache is outside input: whatever lies there, Load only gives a picture
// or nothing, and never throws.
std::optional<engine::Image> ArtCache::Load(std::string_view key) {
    if (!g_enabled) return std::nullopt;
    try {
        const std::string fullKey = FullKey(key);
        if (fullKey.size() > kMaxKeyBytes) return std::nullopt;
        const fs::path path = entryPath(fullKey);
        // The limit stops an oversized file from being read into memory whole.
        const auto read = engine::io::readFileAtMost(path, kMaxEntryBytes);
        switch (read.status) {
            case engine::io::BoundedRead::Status::Missing:
                return std::nullopt;
            case engine::io::BoundedRead::Status::TooLarge:
                drop(path, "it is larger than any picture");
                return std::nullopt;
            case engine::io::BoundedRead::Status::Unreadable:
                drop(path, "it cannot be read");
                return std::nullopt;
            case engine::io::BoundedRead::Status::Read:
                break;
        }
        const char* why = "";
        auto image = decodeEntry(read.bytes, fullKey, why);
        if (!image) drop(path, why);
        return image;
    } catch (const std::exception& e) {
        engine::Log::warning(std::string("[ArtCache] A cached picture could not be loaded: ") + e.what());
        return std::nullopt;
    }
}

void ArtCache::Store(std::string_view key, const engine::Image& image) {
    if (!g_enabled || image.empty() || image.width() > static_cast<int>(kMaxSide) ||
        image.height() > static_cast<int>(kMaxSide))
        return;
    std::string fullKey = FullKey(key);
    if (fullKey.size() > kMaxKeyBytes) return;
    // The block holds copies of the key and pixels, so the job does not depend on the caller's
    // image. The field order must match what decodeEntry reads, with the checksum last because it
    // covers everything before it.
    auto bytes = std::make_shared<std::string>();
    bytes->append(kMagic, sizeof kMagic);
    putU32(*bytes, static_cast<uint32_t>(fullKey.size()));
    bytes->append(fullKey);
    putU32(*bytes, static_cast<uint32_t>(image.width()));
    putU32(*bytes, static_cast<uint32_t>(image.height()));
    bytes->append(reinterpret_cast<const char*>(image.data()), static_cast<size_t>(image.width()) * image.height() * 4);
    putU64(*bytes, checksumOf(*bytes));
    fs::path path = entryPath(fullKey);
    engine::WorkerPool::post([path = std::move(path), bytes] {
        // A cache needs no flush to disk: a torn entry fails its checks and is drawn again.
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        // Written under another name and then renamed, so a reader does not meet a half-written
        // entry under the real name. The suffix comes from the contents, so different pictures for
        // one key usually get different temporary files.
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

namespace {
// Only the registration matters, not the value: it runs while the program starts.
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Services, "Blendora::Game::Art::ArtCache", [] { Blendora::Game::Art::ArtCache::SetEnabled(false); });
}  // namespace
