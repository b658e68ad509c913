/*
 * Saves, loads and removes the backend session as JSON under one key of the protected store.
 * Without a store each method does nothing, and LoadSession gives nullopt. An entry that cannot be
 * used is removed while loading, so the next start does not meet it again.
 */
#include "account/auth/StoredSessionHandler.h"

#include <nlohmann/json.hpp>

#include "engine/backend/BackendClient.h"
#include "engine/log/Log.h"
#include "engine/secrets/ProtectedStore.h"

namespace Drevikon::Auth {

StoredSessionHandler::StoredSessionHandler(std::shared_ptr<engine::ProtectedStore> store) : _store(std::move(store)) {}

void StoredSessionHandler::SaveSession(const engine::backend::BackendSession& session) {
    if (!_store) return;
    // A refused write is only logged; the caller gets no sign of it.
    if (!_store->set(SessionKey, session.toJson())) {
        engine::Log::error("[StoredSessionHandler] Failed to serialize session: the protected store did not take it.");
        return;
    }
    engine::Log::info("[StoredSessionHandler] Session persisted.");
}

void StoredSessionHandler::DestroySession() {
    // The lookup keeps the log line honest: it appears only if there was an entry to remove.
    if (!_store || !_store->get(SessionKey)) return;
    _store->remove(SessionKey);
    engine::Log::info("[StoredSessionHandler] Session destroyed.");
}

std::optional<engine::backend::BackendSession> StoredSessionHandler::LoadSession() {
    if (!_store) return std::nullopt;
    const auto stored = _store->get(SessionKey);
    if (!stored || stored->empty()) return std::nullopt;
    // This parse only tells broken JSON from a session that lacks its token; parseSession below
    // reads the stored text itself.
    const auto parsed = nlohmann::json::parse(*stored, nullptr, false);
    if (parsed.is_discarded()) {
        // The parser's words may quote the stored text: they stay out of the log.
        engine::Log::warning("[StoredSessionHandler] Failed to deserialize stored session: not JSON. Clearing corrupt entry.");
        DestroySession();
        return std::nullopt;
    }
    auto session = engine::backend::parseSession(*stored, engine::backend::BackendClient::nowUnixSeconds());
    if (!session || session->accessToken.empty()) {
        engine::Log::warning("[StoredSessionHandler] Stored session lacks AccessToken. Discarding.");
        DestroySession();
        return std::nullopt;
    }
    engine::Log::info("[StoredSessionHandler] A valid stored session was restored.");
    return session;
}

}  // namespace Drevikon::Auth
