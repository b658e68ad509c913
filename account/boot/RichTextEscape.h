#pragma once
// Text from outside (backend replies, links) shown on a rich-text label: its angle brackets
// become look-alike marks, so it can never open or close a tag.
#include <string>
#include <string_view>

namespace Drevikon::Auth {

std::string EscapeRichText(std::string_view text);

}  // namespace Drevikon::Auth
