/*
 * Ties three buttons to three language codes and paints them from whatever language the service
 * reports. The service is fetched once, in start, and clicks and repaints depend on that pointer.
 * A click passes its code to the service first and repaints afterwards. Nothing here listens for
 * language changes made elsewhere, so those show at the next enable or direct refresh.
 */
#include "shell/localization/LanguageSelectorUI.h"

#include "core/di/DiContainer.h"
#include "core/services/ILocalizationService.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Label.h"
#include "shell/feedback/ButtonClickSound.h"

namespace Drevikon::UI {

using Blendora::Core::Services::ILocalizationService;
using Blendora::SimpleDI::DiContainer;

LanguageSelectorUI::LanguageSelectorUI(engine::ui::Button* english, engine::ui::Button* spanish,
                                       engine::ui::Button* portuguese)
    : englishButton(engine::handleTo(english)), spanishButton(engine::handleTo(spanish)), portugueseButton(engine::handleTo(portuguese)) {}

// The flag is set even when no service is found; onEnable therefore checks the pointer as well.
void LanguageSelectorUI::start() {
    _started = true;
    if (DiContainer::Has<ILocalizationService>()) _localization = DiContainer::Get<ILocalizationService>();
    if (!_localization) {
        engine::Log::error("[LanguageSelectorUI] ILocalizationService no disponible; el selector queda inerte.");
        return;
    }
    Bind(englishButton, LangEnglish);
    Bind(spanishButton, LangSpanish);
    Bind(portugueseButton, LangPortuguese);
    RefreshHighlight();
}

void LanguageSelectorUI::onEnable() {
    // The first enable comes before start, which paints itself.
    if (_started && _localization) RefreshHighlight();
}

// A missing button costs only a warning, and the other two still work. The listener keeps its own
// copy of the code and a handle to the picker, so a click after the picker is gone does nothing.
void LanguageSelectorUI::Bind(const engine::Handle<engine::ui::Button>& button, const std::string& code) {
    auto* b = button.lock();
    if (!b) {
        engine::Log::warning("[LanguageSelectorUI] Boton para '" + code + "' sin asignar.");
        return;
    }
    b->onClick().addListener([self = handleAs<LanguageSelectorUI>(), code] {
        if (auto* picker = self.lock()) picker->OnLanguageClicked(code);
    });
}

void LanguageSelectorUI::OnLanguageClicked(const std::string& code) {
    // Picking the language already in use returns before the sound, so it is silent.
    if (!_localization || _localization->CurrentLanguage() == code) return;
    ButtonClickSound::Play();
    // The switch must come before the repaint, which asks the service for the current language.
    _localization->SetLanguage(code);
    RefreshHighlight();
    engine::Log::info("[LanguageSelectorUI] Idioma cambiado a '" + code + "' por eleccion del jugador.");
}

// Without a service English is painted as current; a language with none of these codes leaves all
// three buttons inactive.
void LanguageSelectorUI::RefreshHighlight() {
    const std::string current = _localization ? _localization->CurrentLanguage() : LangEnglish;
    Paint(englishButton, current == LangEnglish);
    Paint(spanishButton, current == LangSpanish);
    Paint(portugueseButton, current == LangPortuguese);
}

void LanguageSelectorUI::Paint(const engine::Handle<engine::ui::Button>& button, bool active) {
    auto* b = button.lock();
    if (!b) return;
    if (auto* image = b->gameObject().get<engine::ui::Image>()) image->setColor(active ? activeColor : inactiveColor);
    if (auto* label = b->gameObject().getInChildren<engine::ui::Label>(true))
        label->setFontStyle(active ? engine::FontStyle::Bold : engine::FontStyle::Regular);
}

}  // namespace Drevikon::UI
