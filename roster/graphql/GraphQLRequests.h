#pragma once
// The request bodies the creature GraphQL client sends: compact JSON, members in a fixed order.
// Every outside value travels as a GraphQL variable, never inside the query text, so no id or
// address can change the query.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace Drevikon::Vozerud::Services {

// The wallet page query: a CR LF first, then its lines indented and joined by CR LF.
const std::string& PageQueryText();
// The owner sent for a wallet address: a leading "kavrin:" (that case only) becomes "0x".
std::string OwnerForAddress(std::string_view kavrinAddress);
// {"query": <page query>, "variables": {"owner", "from", "size"}}
std::string BuildPageRequestBody(std::string_view owner, int32_t from, int32_t size);

// The aliased batch query for `count` ids: aliases a0, a1, ... read the variables $id0, $id1, ...;
// every line ends with a line feed.
std::string BatchQueryText(size_t count);
// {"query": <batch query>, "variables": {"id0": ..., "id1": ...}}
std::string BuildBatchRequestBody(std::span<const std::string> ids);

}  // namespace Drevikon::Vozerud::Services
