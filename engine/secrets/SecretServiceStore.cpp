#include "engine/secrets/SecretServiceStore.h"

#include <libsecret/secret.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "engine/log/Log.h"

namespace engine {
namespace {

const SecretSchema* schema() {
    static const SecretSchema s = {
        "org.pellucine.ProtectedStore",
        SECRET_SCHEMA_NONE,
        {{"scope", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"key", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

// The error's text names the D-Bus failure, never a stored value.
std::string takeMessage(GError*& error) {
    std::string text = error && error->message ? error->message : "unknown failure";
    if (error) g_error_free(error);
    error = nullptr;
    return text;
}

// False when no session bus can answer, so asking would only leave GLib's D-Bus threads
// running for the rest of the process: an address that is one socket path that is not there,
// or no address, no socket in the runtime folder and no display to start a bus on.
bool sessionBusMayAnswer() {
    std::error_code ec;
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) {
        const std::string_view text(address);
        constexpr std::string_view prefix = "unix:path=";
        if (text.find(';') != std::string_view::npos || text.rfind(prefix, 0) != 0) return true;
        const std::string_view path = text.substr(prefix.size(), text.find(',') - prefix.size());
        // An escaped path is left to GLib to read.
        return path.find('%') != std::string_view::npos || std::filesystem::exists(std::string(path), ec);
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && std::filesystem::exists(std::filesystem::path(runtime) / "bus", ec)) return true;
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

}  // namespace

std::unique_ptr<SecretServiceStore> SecretServiceStore::connect(std::string scope) {
    if (!sessionBusMayAnswer()) return nullptr;
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (!service) {
        g_clear_error(&error);
        return nullptr;
    }
    // A locked or missing default collection would need a password prompt: treat it as none.
    SecretCollection* collection =
        secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    g_clear_error(&error);
    const bool usable = collection && !secret_collection_get_locked(collection);
    if (collection) g_object_unref(collection);
    g_object_unref(service);
    if (!usable) return nullptr;
    return std::unique_ptr<SecretServiceStore>(new SecretServiceStore(std::move(scope)));
}

std::optional<std::string> SecretServiceStore::get(std::string_view key) {
    GError* error = nullptr;
    const std::string k(key);
    gchar* value = secret_password_lookup_sync(schema(), nullptr, &error, "scope", _scope.c_str(), "key", k.c_str(), nullptr);
    if (error) {
        Log::warning("[SecretServiceStore] Could not read " + k + ": " + takeMessage(error));
        return std::nullopt;
    }
    if (!value) return std::nullopt;
    std::string out(value);
    secret_password_free(value);
    return out;
}

bool SecretServiceStore::set(std::string_view key, std::string_view value) {
    GError* error = nullptr;
    const std::string k(key), v(value), label = "Pellucine " + k;
    const gboolean ok = secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), v.c_str(), nullptr,
                                                   &error, "scope", _scope.c_str(), "key", k.c_str(), nullptr);
    if (!ok || error) {
        Log::error("[SecretServiceStore] Could not store " + k + ": " + takeMessage(error));
        return false;
    }
    return true;
}

bool SecretServiceStore::remove(std::string_view key) {
    GError* error = nullptr;
    const std::string k(key);
    secret_password_clear_sync(schema(), nullptr, &error, "scope", _scope.c_str(), "key", k.c_str(), nullptr);
    if (error) {
        Log::warning("[SecretServiceStore] Could not delete " + k + ": " + takeMessage(error));
        return false;
    }
    return true;
}

}  // namespace engine
