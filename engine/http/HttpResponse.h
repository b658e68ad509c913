#pragma once
// What came back for one request: the transport's verdict, then the status and the body.
// A reply with any status (4xx and 5xx included) is a transport success; ok() also asks for 2xx.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::http {

enum class HttpErrorKind {
    None,       // a whole reply came back
    Timeout,    // the connect or the total time-out ran out
    Refused,    // nobody listens there, or the host cannot be reached
    Tls,        // the secure channel could not be set up or verified
    Malformed,  // the reply was not HTTP, or the URL could not be used
    Dropped,    // the connection closed before the whole reply came
    Cancelled,  // the caller went away and the request was stopped
    TooLarge,   // the reply's body or headers went past what the request takes
    Other,
};

struct HttpResponse {
    HttpErrorKind error = HttpErrorKind::None;
    // A short reason for a transport failure; never holds a header value or a URL query.
    std::string errorMessage;
    long status = 0;
    std::string body;
    // Names in lower case.
    std::vector<std::pair<std::string, std::string>> headers;

    bool transportOk() const { return error == HttpErrorKind::None; }
    bool ok() const { return transportOk() && status >= 200 && status < 300; }
    // The first header of that name (compared in lower case); empty when absent.
    std::string_view header(std::string_view lowerCaseName) const;
};

const char* errorKindName(HttpErrorKind kind);

}  // namespace engine::http
