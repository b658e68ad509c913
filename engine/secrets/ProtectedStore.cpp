/*
 * Tries the Secret Service first and falls back to the sealed file, so callers get a store either
 * way.
 */
#include "engine/secrets/ProtectedStore.h"

#include <atomic>

#include "engine/log/Log.h"
#include "engine/secrets/SealedFileStore.h"
#include "engine/secrets/SecretServiceStore.h"

namespace engine {

std::unique_ptr<ProtectedStore> ProtectedStore::open(const std::filesystem::path& dataFolder) {
    static std::atomic<int> lastLogged{0};  // 1 secret service, 2 file: log each change once
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(dataFolder, ec);
    // Normalised so that "data" and "x/../data" share one scope; the path as given serves if it
    // cannot be made absolute.
    const std::string scope = (ec ? dataFolder : absolute).lexically_normal().string();
    if (auto service = SecretServiceStore::connect(scope)) {
        // exchange() returns the previous choice, so reopening with the same backend logs nothing.
        if (lastLogged.exchange(1) != 1) Log::info("[ProtectedStore] Secrets are kept by the desktop Secret Service.");
        return service;
    }
    if (lastLogged.exchange(2) != 2)
        Log::info("[ProtectedStore] No Secret Service answers; secrets are kept in a sealed file in the data folder.");
    return std::make_unique<SealedFileStore>(dataFolder);
}

}  // namespace engine
