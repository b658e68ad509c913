#pragma once
// The player-facing texts of one language, a table from key to text loaded from the resource
// "Localization/localization_<code>". The chosen code is kept in the stored preferences so the
// game starts in the language chosen last; a change is announced with LanguageChangedMessage.
//
// A code only reaches the resource path as two lower-case letters: anything else (a damaged
// or hand-edited preference included) falls back to "en", logged. A language without a table
// falls back to "en" too. A key missing from the table reads as the key itself, so a missing
// translation shows on screen instead of failing. Main loop only.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/di/DiContainer.h"
#include "core/di/IInitializable.h"
#include "core/di/Inject.h"
#include "core/messages/IMessageBus.h"
#include "core/services/ILocalizationService.h"

namespace Blendora::Game::Services {

class LocalizationService final : public Core::Services::ILocalizationService,
                                  public SimpleDI::ReservedInterfaces::IInitializable {
public:
    using Interfaces = SimpleDI::InterfaceList<Core::Services::ILocalizationService>;
    static constexpr auto Inject() { return SimpleDI::injectList(&LocalizationService::_messageBus); }

    static constexpr std::string_view PrefsKey = "tarnel_app_language_v2";
    static constexpr std::string_view LegacyPrefsKey = "tarnel_app_language";
    static constexpr std::string_view DefaultLanguage = "en";

    std::string CurrentLanguage() const override { return _currentLanguage; }
    // Loads the language and announces it.
    void SetLanguage(std::string_view langCode) override { SetLanguage(langCode, true); }
    void SetLanguage(std::string_view langCode, bool notify);
    // The key's text with {0}, {1}, … filled from args; the stored text when formatting fails;
    // the key itself when the table lacks it; "" for an empty key.
    std::string Get(std::string_view key, const std::vector<std::string>& args = {}) override;

    // Drops the old preference and loads the stored (or default) language without a message.
    void Initialize() override;

    // Composite formatting of text: "{index}", "{index,alignment}", "{index:format}" (the format
    // does not apply to texts), "{{" and "}}" for braces. Nothing when the text is malformed or
    // names an index beyond args, or when the result would be longer than MaxFormattedLength
    // (widths up to a million each would otherwise let a small table fill memory).
    static constexpr size_t MaxFormattedLength = 64 * 1024;
    static std::optional<std::string> Format(std::string_view text, const std::vector<std::string>& args);

private:
    // From the container:
    Core::Messages::IMessageBus* _messageBus = nullptr;

    // Not saved (the code is kept in the preferences):
    std::string _currentLanguage{DefaultLanguage};
    std::unordered_map<std::string, std::string> _strings;
};

}  // namespace Blendora::Game::Services
