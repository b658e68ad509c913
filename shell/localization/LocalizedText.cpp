/*
 * Writes the text of one key into the label beside it and keeps it current. Enable and start both
 * try to find the service and the bus, then write the text; if the service is missing, a single
 * task waits for it and finishes the same work. From then on a language message leads straight to
 * a rewrite.
 */
#include "shell/localization/LocalizedText.h"

#include "board/messages/LanguageChangedMessage.h"
#include "core/di/DiContainer.h"
#include "core/messages/IMessageBus.h"
#include "core/services/ILocalizationService.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Awaiters.h"
#include "engine/tasks/Tasks.h"
#include "engine/ui/widgets/Label.h"

namespace Drevikon::UI {

using Blendora::Core::Messages::IMessageBus;
using Blendora::Core::Services::ILocalizationService;
using Blendora::Game::Messages::LanguageChangedMessage;
using Blendora::SimpleDI::DiContainer;

void LocalizedText::awake() {
    if (auto* label = gameObject().get<engine::ui::Label>()) _text = label->handleAs<engine::ui::Label>();
}

void LocalizedText::onEnable() { ResolveAndRefresh(); }
void LocalizedText::start() { ResolveAndRefresh(); }

// The listener is bound to this object, so it has to go before the object does.
void LocalizedText::onDestroy() {
    _subscriptions.Clear();
    _messageBus = nullptr;
    _locService = nullptr;
}

void LocalizedText::SetLocalizationKey(std::string key) {
    _localizationKey = std::move(key);
    UpdateText();
}

// The container is asked on each use, and the cached pointer is dropped once the container holds
// another service or none. Callers must expect null.
ILocalizationService* LocalizedText::Service() {
    // The board scene's root empties the container when it ends; a kept pointer would dangle.
    if (_locService && DiContainer::TryGet<ILocalizationService>() != _locService) _locService = nullptr;
    return _locService;
}

// The label is looked up again if awake found none. With no label, key or service the shown text
// is left untouched.
void LocalizedText::UpdateText() {
    if (!_text)
        if (auto* label = gameObject().get<engine::ui::Label>()) _text = label->handleAs<engine::ui::Label>();
    auto* label = _text.lock();
    if (!label || _localizationKey.empty()) return;
    if (auto* service = Service()) label->setText(service->Get(_localizationKey));
}

// Safe to repeat: a bus already held is not subscribed to twice. The result speaks for the service
// alone, so the text can be written before a bus exists, and the next enable looks for the bus
// again.
bool LocalizedText::TryResolveDependencies() {
    if (!Service() && DiContainer::Has<ILocalizationService>()) _locService = DiContainer::Get<ILocalizationService>();
    if (!_messageBus && DiContainer::Has<IMessageBus>()) {
        _messageBus = DiContainer::Get<IMessageBus>();
        if (_messageBus) _subscriptions += _messageBus->AddListener<LanguageChangedMessage>(this, &LocalizedText::OnLanguageChanged);
    }
    return _locService != nullptr;
}

void LocalizedText::ResolveAndRefresh() {
    if (TryResolveDependencies()) {
        UpdateText();
        return;
    }
    // Enable and start can both arrive here before the service exists; the flag lets only the
    // first start a waiting task.
    if (_isWaitingForContainer) return;
    _isWaitingForContainer = true;
    engine::Tasks::run(WaitForContainerAsync(), handle());
}

engine::Task<> LocalizedText::WaitForContainerAsync() {
    // A named local: g++ 12 destroys an awaited temporary's captures twice.
    auto registered = engine::waitUntil([] { return DiContainer::Has<ILocalizationService>(); });
    co_await registered;
    _isWaitingForContainer = false;
    TryResolveDependencies();
    UpdateText();
}

void LocalizedText::OnLanguageChanged(const LanguageChangedMessage&) { UpdateText(); }

}  // namespace Drevikon::UI
