#pragma once
// The two texts the save envelope's keys are made from: the pass phrase (AES key) and the
// integrity text (HMAC key). Each is a setting: its environment variable when set and not
// empty, else its default. The defaults are part of the file format: every writer and reader
// of the envelope must use the same two texts, so they never change. Never logged.
#include <string>
#include <string_view>

namespace Blendora::Game::Services::Saves::Strategies {

class SaveEnvelopeSettings {
public:
    static constexpr const char* PassPhraseVariable = "PELLUCINE_SAVE_PASSPHRASE";
    static constexpr const char* IntegrityTextVariable = "PELLUCINE_SAVE_INTEGRITY_KEY";
    static constexpr std::string_view DefaultPassPhrase = "TallowAndBrim_HarborLanterns_Pin_1937_Sealed";
    static constexpr std::string_view DefaultIntegrityText = "CinderAndSalt_TideBellLedgers_Knot_2084_Sworn";

    static std::string PassPhrase();
    static std::string IntegrityText();

    // The variable's value when set and not empty, else the default.
    static std::string Setting(const char* variable, std::string_view defaultValue);
};

}  // namespace Blendora::Game::Services::Saves::Strategies
