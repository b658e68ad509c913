#pragma once
// Small URL helpers for building requests and for writing about them safely.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::http {

// Percent-encodes every byte outside the unreserved set (letters, digits, "-", ".", "_", "~"),
// so the result is safe as a query value or a path segment.
std::string percentEncode(std::string_view text);
// Decodes "%XX" escapes (a malformed escape stays as written); with plusIsSpace "+" reads as " ".
std::string percentDecode(std::string_view text, bool plusIsSpace = false);
// The URL without its query and fragment: what may be logged about a request.
std::string withoutQuery(std::string_view url);
// The "key=value" pairs of the URL's query and then of its fragment, in order, each key and
// value trimmed and percent-decoded ("+" is a blank in the query). A piece without "=" gives
// an empty value; a piece with an empty key is dropped.
std::vector<std::pair<std::string, std::string>> urlParameters(std::string_view url);

}  // namespace engine::http
