#pragma once
// One HTTP request as the engine's client sends it. Every request carries a connect and a total
// time-out, and the most reply it takes: there is no way to send one that can wait for ever or
// fill the memory.
#include <chrono>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace engine::http {

enum class HttpMethod { Get, Post, Patch, Delete };

struct HttpRequest {
    static constexpr std::chrono::milliseconds DefaultConnectTimeout{5000};
    static constexpr std::chrono::milliseconds DefaultTotalTimeout{15000};
    static constexpr std::size_t DefaultMaxReplyBytes = std::size_t{4} << 20;

    HttpMethod method = HttpMethod::Get;
    std::string url;
    // Name and value, sent in this order. Values may hold secrets (keys, tokens): never logged.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Zero or negative values are replaced by the defaults when the request is sent.
    std::chrono::milliseconds connectTimeout = DefaultConnectTimeout;
    std::chrono::milliseconds totalTimeout = DefaultTotalTimeout;
    // The most body the reply may bring (the caller knows what it can hold); past it the
    // transfer stops with HttpErrorKind::TooLarge. Zero means the default.
    std::size_t maxReplyBytes = DefaultMaxReplyBytes;

    HttpRequest& header(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
        return *this;
    }
};

const char* methodName(HttpMethod method);

// The time-outs a request is sent with: its own, or the defaults where it set none.
inline std::chrono::milliseconds effectiveConnectTimeout(const HttpRequest& r) {
    return r.connectTimeout.count() > 0 ? r.connectTimeout : HttpRequest::DefaultConnectTimeout;
}
inline std::chrono::milliseconds effectiveTotalTimeout(const HttpRequest& r) {
    return r.totalTimeout.count() > 0 ? r.totalTimeout : HttpRequest::DefaultTotalTimeout;
}
inline std::size_t effectiveMaxReplyBytes(const HttpRequest& r) {
    return r.maxReplyBytes > 0 ? r.maxReplyBytes : HttpRequest::DefaultMaxReplyBytes;
}

}  // namespace engine::http
