#pragma once
// Base64url (RFC 4648 section 5) without padding, as tokens and PKCE challenges use it.
#include <optional>
#include <string>
#include <string_view>

#include "engine/crypto/Crypto.h"

namespace engine {

std::string base64UrlEncode(Crypto::ByteView bytes);
// Accepts text with or without "=" padding; nothing for any other character or a bad length.
std::optional<Crypto::Bytes> base64UrlDecode(std::string_view text);
// Lower-case hexadecimal, two digits per byte, and back (nothing for odd length or non-hex).
std::string hexEncode(Crypto::ByteView bytes);
std::optional<Crypto::Bytes> hexDecode(std::string_view text);

}  // namespace engine
