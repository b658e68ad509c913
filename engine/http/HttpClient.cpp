/*
 * Sends HTTP requests through libcurl, either blocking in perform or as a coroutine in send, which
 * runs perform on a worker and resumes the awaiting task on the main loop. perform sets up the
 * calling thread's curl handle and lends its callbacks a Transfer from its own stack. They gather
 * headers and body and record why they stopped, and perform turns that record, or else curl's
 * code, into one HttpErrorKind. A reply with any HTTP status counts as success; a failed transfer
 * leaves status 0 and no data.
 */
#include "engine/http/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

#include "engine/tasks/Awaiters.h"
#include "engine/tasks/WorkerPool.h"
#include "engine/text/AsciiCase.h"

namespace engine::http {
namespace {

// Atomic because perform can run on several threads at once while others read the counts.
std::atomic<long> g_sent{0};
std::atomic<long> g_inFlight{0};

// Counts by scope, so every way out of perform, an exception included, takes the request off
// again.
struct InFlight {
    InFlight() { ++g_inFlight; }
    ~InFlight() { --g_inFlight; }
};

// call_once makes threads that arrive together wait until the global setup is done, so no handle
// is created before it.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// One easy handle per thread, reset between requests: its connection cache lets a worker
// reuse a kept-alive connection to the same server instead of connecting again.
struct ThreadHandle {
    // Stays null when curl cannot create a handle; perform checks for that.
    CURL* handle = nullptr;
    ThreadHandle() {
        initCurlOnce();
        handle = curl_easy_init();
    }
    ~ThreadHandle() {
        if (handle) curl_easy_cleanup(handle);
    }
};

// The reset clears the options of the previous request but keeps live connections, so perform has
// to set every option it needs on each call.
CURL* threadHandle() {
    thread_local ThreadHandle h;
    if (h.handle) curl_easy_reset(h.handle);
    return h.handle;
}

// Headers of any honest reply fit in this, whatever its body.
constexpr size_t MaxHeaderBytes = 256 * 1024;

// What the curl callbacks share with perform during one request. The pointers refer to perform's
// locals and parameters, so it must not outlive that call. The two flags hold the reason for a
// stop, which curl's own code would not tell.
struct Transfer {
    HttpResponse* response;
    const std::function<bool()>* shouldStop;
    size_t maxBody = 0;
    size_t headerBytes = 0;
    bool stopped = false;
    bool tooLarge = false;
};

// Returning less than was given stops the transfer (CURLE_WRITE_ERROR).
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Compared by subtraction so that the sum cannot overflow; the body never grows past maxBody,
    // so the difference cannot wrap either. With a cap of 100 and 90 bytes held, 10 more are
    // accepted and 11 stop the transfer.
    if (n > t->maxBody - t->response->body.size()) {
        t->tooLarge = true;
        return 0;
    }
    t->response->body.append(data, n);
    return n;
}

// curl calls this once per header line, status lines and the closing blank line included. The byte
// count runs on across interim replies, so it limits all of them together.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    t->headerBytes += size * count;
    if (t->headerBytes > MaxHeaderBytes) {
        t->tooLarge = true;
        return 0;
    }
    const std::string_view line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        t->response->headers.clear();  // a new reply (after a 100 Continue or a redirect)
        return size * count;
    }
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
        std::string name = engine::asciiLower(line.substr(0, colon));
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
            value.remove_suffix(1);
        t->response->headers.emplace_back(std::move(name), std::string(value));
    }
    return size * count;
}

// curl calls this regularly during a transfer, also while no data moves, which is what lets a
// stalled request be cancelled. An empty shouldStop means it cannot be; a non-zero return aborts.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    if (*t->shouldStop && (*t->shouldStop)()) {
        t->stopped = true;
        return 1;
    }
    return 0;
}

// Sorts curl's codes into the kinds callers tell apart. The write error caused by onBody or
// onHeader would land in Other, so perform looks at the Transfer flags before asking here.
HttpErrorKind kindOf(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return HttpErrorKind::None;
        case CURLE_OPERATION_TIMEDOUT:
            return HttpErrorKind::Timeout;
        case CURLE_COULDNT_CONNECT:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return HttpErrorKind::Refused;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_USE_SSL_FAILED:
            return HttpErrorKind::Tls;
        case CURLE_GOT_NOTHING:
        case CURLE_PARTIAL_FILE:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            return HttpErrorKind::Dropped;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_BAD_CONTENT_ENCODING:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
            return HttpErrorKind::Malformed;
        case CURLE_ABORTED_BY_CALLBACK:
            return HttpErrorKind::Cancelled;
        case CURLE_FILESIZE_EXCEEDED:
            return HttpErrorKind::TooLarge;
        default:
            return HttpErrorKind::Other;
    }
}


// Waits on a worker for the transfer, then resumes the task on the main loop.
struct SendAwaiter {
    // Shared between the awaiter and the worker's job, so the request and response stay alive
    // until both have let go of them.
    struct Op {
        HttpRequest request;
        HttpResponse response;
    };
    std::shared_ptr<Op> op;

    bool await_ready() const noexcept { return false; }
    template <detail::TaskPromiseLike P>
    bool await_suspend(std::coroutine_handle<P> frame) {
        std::shared_ptr<detail::TaskState> state = frame.promise().state;
        std::shared_ptr<Op> work = op;
        // The job holds its own references to the operation and the task state, so neither depends
        // on the awaiter while the transfer runs. The state is also what perform polls to notice
        // cancellation.
        const bool posted = WorkerPool::post([work, frame, state] {
            try {
                work->response = HttpClient::perform(work->request, [&state] { return detail::isCancelled(*state); });
            } catch (const std::exception&) {  // out of memory: the awaiting task still hears back
                work->response = HttpResponse{};
                work->response.error = HttpErrorKind::Other;
                work->response.errorMessage = "the transfer failed on its worker";
            }
            // Placed after the try block so that success and failure both resume the task, once
            // per job.
            detail::scheduleOnMainThread(frame, state);
        });
        // True keeps the coroutine suspended until the job schedules it. When the pool takes no
        // job, false continues it at once with the error set below.
        if (posted) return true;
        op->response.error = HttpErrorKind::Cancelled;
        op->response.errorMessage = "the worker pool is shutting down";
        return false;
    }
    HttpResponse await_resume() { return std::move(op->response); }
};

}  // namespace

const char* methodName(HttpMethod method) {
    switch (method) {
        case HttpMethod::Get: return "GET";
        case HttpMethod::Post: return "POST";
        case HttpMethod::Patch: return "PATCH";
        case HttpMethod::Delete: return "DELETE";
    }
    return "GET";
}

const char* errorKindName(HttpErrorKind kind) {
    switch (kind) {
        case HttpErrorKind::None: return "none";
        case HttpErrorKind::Timeout: return "time-out";
        case HttpErrorKind::Refused: return "refused";
        case HttpErrorKind::Tls: return "TLS failure";
        case HttpErrorKind::Malformed: return "malformed reply";
        case HttpErrorKind::Dropped: return "connection dropped";
        case HttpErrorKind::Cancelled: return "cancelled";
        case HttpErrorKind::TooLarge: return "reply too large";
        case HttpErrorKind::Other: return "transport failure";
    }
    return "transport failure";
}

// Names are compared exactly, and onHeader stores them in lower case, so "Content-Type" finds
// nothing while "content-type" does. The first of several equal names wins. The view points into
// this response and is valid only as long as its headers are unchanged.
std::string_view HttpResponse::header(std::string_view lowerCaseName) const {
    for (const auto& [name, value] : headers)
        if (name == lowerCaseName) return value;
    return {};
}

// Blocks the calling thread until the transfer ends. Failures of the transfer are reported in the
// response's error.
HttpResponse HttpClient::perform(const HttpRequest& request, const std::function<bool()>& shouldStop) {
    ++g_sent;
    const InFlight inFlight;
    HttpResponse response;
    CURL* curl = threadHandle();
    if (!curl) {
        response.error = HttpErrorKind::Other;
        response.errorMessage = "no HTTP handle";
        return response;
    }
    Transfer transfer{&response, &shouldStop};
    transfer.maxBody = effectiveMaxReplyBytes(request);
    curl_slist* headers = nullptr;
    // curl keeps a pointer to this list instead of a copy, so it is freed only after the transfer.
    for (const auto& [name, value] : request.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
    // curl would otherwise wait for a 100 Continue before sending larger bodies.
    headers = curl_slist_append(headers, "Expect:");

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // Any other scheme, such as file, fails as an unsupported protocol, which kindOf reports as
    // Malformed.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for its timeouts, which does not work with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(effectiveConnectTimeout(request).count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(effectiveTotalTimeout(request).count()));
    // A declared length past the cap ends the request before any of the body comes.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.maxBody));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    // Progress reports are off by default; without this onProgress would never run and shouldStop
    // would go unasked.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    switch (request.method) {
        case HttpMethod::Get:
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
            break;
        case HttpMethod::Post:
        case HttpMethod::Patch:
        case HttpMethod::Delete:
            // Changes only the method word; the POST options below still make curl send the body.
            if (request.method != HttpMethod::Post) curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, methodName(request.method));
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
            // The explicit length lets a body contain zero bytes. curl reads the body in place, so
            // the request must stay unchanged during the transfer.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            break;
    }

    const CURLcode code = curl_easy_perform(curl);
    // A cancelled request wins over an oversized one, and both over curl's code.
    response.error = transfer.stopped ? HttpErrorKind::Cancelled : transfer.tooLarge ? HttpErrorKind::TooLarge : kindOf(code);
    if (response.error == HttpErrorKind::None) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
    } else if (response.error == HttpErrorKind::TooLarge) {
        response.errorMessage = "reply too large (more than " + std::to_string(transfer.maxBody) + " bytes)";
    } else {
        // curl_easy_strerror names the failure in general terms: no URL, no header, no body.
        response.errorMessage = std::string(errorKindName(response.error)) + " (" + curl_easy_strerror(code) + ")";
    }
    // Drops whatever arrived before the failure, so a caller never takes half a reply for a whole
    // one.
    if (response.error != HttpErrorKind::None) {
        response.status = 0;
        response.body.clear();
        response.body.shrink_to_fit();
        response.headers.clear();
    }
    // The handle keeps pointers into this call's buffers: drop them before they go.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    return response;
}

// Takes the request by value and moves it into the shared operation, so the caller's copy need not
// outlive the call.
Task<HttpResponse> HttpClient::send(HttpRequest request) {
    auto op = std::make_shared<SendAwaiter::Op>();
    op->request = std::move(request);
    SendAwaiter awaiter{std::move(op)};
    HttpResponse response = co_await awaiter;
    co_return response;
}

long HttpClient::sentCount() { return g_sent.load(); }
long HttpClient::inFlightCount() { return g_inFlight.load(); }

}  // namespace engine::http
