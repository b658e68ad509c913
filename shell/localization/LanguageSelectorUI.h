#pragma once
// The language picker: an English, a Spanish and a Portuguese button. A click on a language
// that is not the current one plays the click, asks the localisation service to switch
// (which stores the choice and tells every localised label) and repaints the buttons: the
// current one tinted and bold, the others plain. Without a localisation service when it
// starts, the picker stays inert for its life.
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Color.h"

namespace engine::ui {
class Button;
}
namespace Blendora::Core::Services {
class ILocalizationService;
}

namespace Drevikon::UI {

class LanguageSelectorUI final : public engine::Component {
public:
    static constexpr const char* LangEnglish = "en";
    static constexpr const char* LangSpanish = "es";
    static constexpr const char* LangPortuguese = "pt";

    LanguageSelectorUI(engine::ui::Button* englishButton, engine::ui::Button* spanishButton,
                       engine::ui::Button* portugueseButton);

    engine::ui::Color ActiveColor() const { return activeColor; }
    engine::ui::Color InactiveColor() const { return inactiveColor; }
    bool IsBound() const { return _localization != nullptr; }
    void RefreshHighlight();

protected:
    void onEnable() override;
    void start() override;

private:
    void Bind(const engine::Handle<engine::ui::Button>& button, const std::string& code);
    void Paint(const engine::Handle<engine::ui::Button>& button, bool active);
    void OnLanguageClicked(const std::string& code);

    // Scene references:
    engine::Handle<engine::ui::Button> englishButton, spanishButton, portugueseButton;
    engine::ui::Color activeColor{1.f, 0.85f, 0.2f, 1.f};
    engine::ui::Color inactiveColor{0.6f, 0.65f, 0.75f, 1.f};
    // From the container, when the picker started:
    Blendora::Core::Services::ILocalizationService* _localization = nullptr;
    bool _started = false;
};

}  // namespace Drevikon::UI
