#pragma once
// Case folding of UTF-8 text for searches that ignore letter case in every script, not only
// in ASCII ("éclair" finds "ÉCLAIR"). Full folding, so "ß" and "SS" fold alike; bytes that are
// no UTF-8 character are replaced, never dropped into a match.
#include <string>
#include <string_view>

namespace Drevikon::Vozerud::Model {

class TextFold {
public:
    // The folded text, as UTF-8.
    static std::string Fold(std::string_view utf8);
    static bool IsAscii(std::string_view text);
    // Whether `text` contains `foldedQuery` (already folded by Fold) ignoring case.
    static bool Contains(std::string_view text, std::string_view foldedQuery);
};

}  // namespace Drevikon::Vozerud::Model
