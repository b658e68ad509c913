#pragma once
// Where the backend client keeps its session between runs. The client hands every new or
// refreshed session to SaveSession and calls DestroySession when the session ends; LoadSession
// is read when a stored session is asked for. This is the only way a session reaches storage.
#include <optional>

#include "engine/backend/BackendSession.h"

namespace engine::backend {

class ISessionPersistence {
public:
    virtual ~ISessionPersistence() = default;
    virtual void SaveSession(const BackendSession& session) = 0;
    virtual void DestroySession() = 0;
    virtual std::optional<BackendSession> LoadSession() = 0;
};

}  // namespace engine::backend
