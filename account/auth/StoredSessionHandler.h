#pragma once
// Keeps the backend session between runs: its JSON under "supabase-session" in the protected
// store (encrypted at rest). Every new or refreshed session comes here from the backend
// client; nothing else writes it. Values are never logged.
#include <memory>
#include <optional>

#include "engine/backend/ISessionPersistence.h"

namespace engine {
class ProtectedStore;
}

namespace Drevikon::Auth {

class StoredSessionHandler : public engine::backend::ISessionPersistence {
public:
    static constexpr const char* SessionKey = "supabase-session";

    explicit StoredSessionHandler(std::shared_ptr<engine::ProtectedStore> store);

    void SaveSession(const engine::backend::BackendSession& session) override;
    void DestroySession() override;
    std::optional<engine::backend::BackendSession> LoadSession() override;

private:
    std::shared_ptr<engine::ProtectedStore> _store;
};

}  // namespace Drevikon::Auth
