#pragma once
// The engine's HTTP client over libcurl. `send` runs the transfer on the worker pool and
// resumes the awaiting task on the main loop with the response. When the awaiting task is
// cancelled (its owner component destroyed, cancel()) the transfer is stopped at its next
// progress check and nothing is delivered. `perform` is the blocking form for code that
// already is on a worker thread.
//
// The client logs nothing: URLs may carry queries and headers carry keys, so what to say
// about a failure is the caller's, and callers log withoutQuery(url) at most.
#include <atomic>
#include <functional>

#include "engine/http/HttpRequest.h"
#include "engine/http/HttpResponse.h"
#include "engine/tasks/Task.h"

namespace engine::http {

class HttpClient {
public:
    static Task<HttpResponse> send(HttpRequest request);
    // Blocks the calling thread until the reply, a failure or a time-out. With shouldStop the
    // transfer ends as Cancelled once it answers true (asked several times a second).
    static HttpResponse perform(const HttpRequest& request, const std::function<bool()>& shouldStop = {});
    // Requests sent (or tried) since the start.
    static long sentCount();
    // Transfers running right now, on any thread.
    static long inFlightCount();
};

}  // namespace engine::http
