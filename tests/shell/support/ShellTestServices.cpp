/*
 * Stands in for localisation and supplies a message bus for shell tests. Lookups and language
 * changes are counted, so a test can see how often its subject asks.
 */
#include "tests/shell/support/ShellTestServices.h"

#include "board/messages/BoardMessages.h"
#include "board/messages/LanguageChangedMessage.h"
#include "core/di/DiContainer.h"
#include "core/messages/MessageBus.h"

namespace shell_tests {

using Blendora::SimpleDI::DiContainer;

void TableLocalization::SetLanguage(std::string_view code) {
    current = tables.count(std::string(code)) ? std::string(code) : "en";
    ++changes;
    // Fired even if the language is the same as before, and only after current is set, so a
    // listener that reads texts at once gets the new ones.
    if (bus) bus->Fire(Blendora::Game::Messages::LanguageChangedMessage{{}, current});
}

std::string TableLocalization::Get(std::string_view key, const std::vector<std::string>&) {
    ++reads;
    auto table = tables.find(current);
    if (table == tables.end()) return std::string(key);
    auto text = table->second.find(std::string(key));
    return text == table->second.end() ? std::string(key) : text->second;
}

Blendora::Core::Messages::IMessageBus& registerBus() {
    // The message types are registered before the bus that carries them is made.
    Blendora::Game::Messages::RegisterBoardMessages();
    DiContainer::Register<Blendora::Core::Messages::IMessageBus, Blendora::Core::Messages::MessageBus>().AsSingleton();
    DiContainer::PostProcess();
    return *DiContainer::Get<Blendora::Core::Messages::IMessageBus>();
}

}  // namespace shell_tests
