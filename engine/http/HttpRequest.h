#pragma once
// One HTTP request as the engine's client sends it. Every request carries a connect and a total
// time-out: there is no way to send one that can wait for ever.
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace engine::http {

enum class HttpMethod { Get, Post, Patch, Delete };

struct HttpRequest {
    static constexpr std::chrono::milliseconds DefaultConnectTimeout{5000};
    static constexpr std::chrono::milliseconds DefaultTotalTimeout{15000};

    HttpMethod method = HttpMethod::Get;
    std::string url;
    // Name and value, sent in this order. Values may hold secrets (keys, tokens): never logged.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Zero or negative values are replaced by the defaults when the request is sent.
    std::chrono::milliseconds connectTimeout = DefaultConnectTimeout;
    std::chrono::milliseconds totalTimeout = DefaultTotalTimeout;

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

}  // namespace engine::http
