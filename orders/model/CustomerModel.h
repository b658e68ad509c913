#pragma once
// One customer: a released Morble as the backend sends it (JSON keys are the field names).
// Names and classes come from other players: anything shown in a rich-text label goes
// through EscapeRichText first, so a name cannot carry markup into the screen or the log.
#include <cstdint>
#include <string>
#include <string_view>

namespace Drevikon::Orders {

struct CustomerModel {
    CustomerModel() = default;
    CustomerModel(std::int64_t id, std::string name, std::string genes, std::string morbleClass,
                  std::string releaserWallet)
        : MorbleId(id), Name(std::move(name)), Genes(std::move(genes)), Class(std::move(morbleClass)),
          ReleaserWallet(std::move(releaserWallet)) {}

    std::int64_t MorbleId = 0;   // "id"
    std::string Name;            // "name"
    std::string Genes;           // "genes": "0x" and up to 128 hex digits
    std::string Class;           // "class"
    std::string ReleaserWallet;  // "releaser_wallet"; may be absent

    // Letters, digits, '_', white space, '-' and '.' kept, white-space runs one blank, trimmed;
    // "Morble #<id>" when one character or less is left.
    std::string CleanName() const;
    // CleanName up to 12 characters; else its first 11 and "…".
    std::string TruncatedName() const;
};

// The default genes of the guest, of snapshot customers without usable genes and of 1003.
inline constexpr std::string_view DefaultCustomerGenes =
    "0x180000000000010001008000820000000001000c086043020001000c08a1030200010004284083040001000c286143060001000c30a0830c0001000c0861830a";

// Genes that are missing or 10 characters or shorter are replaced by the default.
std::string UsableGenesOrDefault(std::string_view genes);

// Text with its markup made inert: '<' and '>' become the look-alike single angle quotes.
std::string EscapeRichText(std::string_view text);

}  // namespace Drevikon::Orders
