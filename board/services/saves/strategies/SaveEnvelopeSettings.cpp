/*
 * Reads each text from the environment on every call; nothing is cached here.
 */
#include "board/services/saves/strategies/SaveEnvelopeSettings.h"

#include <cstdlib>

namespace Blendora::Game::Services::Saves::Strategies {

std::string SaveEnvelopeSettings::PassPhrase() { return Setting(PassPhraseVariable, DefaultPassPhrase); }

std::string SaveEnvelopeSettings::IntegrityText() { return Setting(IntegrityTextVariable, DefaultIntegrityText); }

std::string SaveEnvelopeSettings::Setting(const char* variable, std::string_view defaultValue) {
    const char* value = std::getenv(variable);
    // The null test must come before the dereference; a variable set to an empty string counts as
    // unset.
    if (value && *value) return value;
    return std::string(defaultValue);
}

}  // namespace Blendora::Game::Services::Saves::Strategies
