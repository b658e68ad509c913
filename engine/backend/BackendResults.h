#pragma once
// What the backend client's calls give back. A failure always says what kind it was and why,
// in words that hold no token, key or query; the call has logged it once already.
#include <optional>
#include <string>

#include "engine/backend/BackendSession.h"
#include "engine/http/HttpResponse.h"

namespace engine::backend {

enum class BackendFailure {
    None,
    NotConfigured,  // no backend URL or anonymous key
    NoSession,      // the call needs a signed-in session and there is none
    Transport,      // see `transport`: time-out, refused, dropped, ...
    Status,         // the backend answered with a non-2xx status
    Malformed,      // a 2xx reply whose body could not be read
    Empty,          // a 2xx reply with an empty body where content was due
    Rejected,       // the reply or the link itself reports an error (a bad link, a denied grant)
    BadKey,         // the backend refused the app's key (HTTP 401 "Invalid API key"): a setting is
                    // wrong; it says nothing about the session
};

struct BackendError {
    BackendFailure failure = BackendFailure::None;
    http::HttpErrorKind transport = http::HttpErrorKind::None;
    long status = 0;
    std::string message;
};

struct AuthResult {
    std::optional<BackendSession> session;
    BackendError error;
    bool ok() const { return error.failure == BackendFailure::None && session.has_value(); }
};

struct UserResult {
    std::optional<BackendUser> user;
    BackendError error;
    bool ok() const { return error.failure == BackendFailure::None && user.has_value(); }
};

struct StatusResult {
    BackendError error;
    bool ok() const { return error.failure == BackendFailure::None; }
};

// One-row table read: a row, no row (not an error), or a failure.
struct RowResult {
    enum class Outcome { Row, NoRow, Failed };
    Outcome outcome = Outcome::Failed;
    std::string json;  // the row object, compact, when Outcome::Row
    BackendError error;
    bool hasRow() const { return outcome == Outcome::Row; }
};

// A remote procedure call: its reply's content is the JSON text of the function's result.
struct RpcResult {
    std::string content;
    BackendError error;
    bool ok() const { return error.failure == BackendFailure::None; }
};

const char* failureName(BackendFailure failure);

}  // namespace engine::backend
