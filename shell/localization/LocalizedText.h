#pragma once
// Keeps the label on its object showing the localised text of one key. It finds the
// localisation service and the bus in the container (waiting frame by frame when the scene
// starts before the board has registered them) and reads its text again at every language
// change, hidden or not. An empty key leaves the label as it is; a key the language lacks
// shows as the key itself.
#include <string>

#include "core/messages/Subscriptions.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Task.h"

namespace engine::ui {
class Label;
}
namespace Blendora::Core::Services {
class ILocalizationService;
}
namespace Blendora::Core::Messages {
class IMessageBus;
}
namespace Blendora::Game::Messages {
struct LanguageChangedMessage;
}

namespace Drevikon::UI {

class LocalizedText final : public engine::Component {
public:
    explicit LocalizedText(std::string key = "") : _localizationKey(std::move(key)) {}

    const std::string& LocalizationKey() const { return _localizationKey; }
    // Stores the key and rewrites the label at once.
    void SetLocalizationKey(std::string key);
    void UpdateText();

    bool IsWaitingForContainer() const { return _isWaitingForContainer; }

protected:
    void awake() override;
    void onEnable() override;
    void start() override;
    void onDestroy() override;

private:
    void ResolveAndRefresh();
    bool TryResolveDependencies();
    engine::Task<> WaitForContainerAsync();
    void OnLanguageChanged(const Blendora::Game::Messages::LanguageChangedMessage& message);
    // The cached service while the container still holds it.
    Blendora::Core::Services::ILocalizationService* Service();

    std::string _localizationKey;
    engine::Handle<engine::ui::Label> _text;
    Blendora::Core::Services::ILocalizationService* _locService = nullptr;
    Blendora::Core::Messages::IMessageBus* _messageBus = nullptr;
    Blendora::Core::Messages::Subscriptions _subscriptions;
    bool _isWaitingForContainer = false;
};

}  // namespace Drevikon::UI
