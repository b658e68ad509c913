#pragma once
// A localisation service over tables the test fills, answering the way the board's service
// does (a missing key reads as the key, a language without a table falls back to English),
// and the container holding it with the board's bus.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/messages/IMessageBus.h"
#include "core/services/ILocalizationService.h"

namespace shell_tests {

class TableLocalization final : public Blendora::Core::Services::ILocalizationService {
public:
    std::string CurrentLanguage() const override { return current; }
    void SetLanguage(std::string_view code) override;
    std::string Get(std::string_view key, const std::vector<std::string>& = {}) override;

    std::map<std::string, std::map<std::string, std::string>> tables;
    std::string current = "en";
    int changes = 0;
    int reads = 0;  // Get calls
    Blendora::Core::Messages::IMessageBus* bus = nullptr;
};

// Registers the board's messages and a bus in the (cleared) container; returns the bus.
Blendora::Core::Messages::IMessageBus& registerBus();

}  // namespace shell_tests
