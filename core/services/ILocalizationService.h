#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Blendora::Core::Services {

class ILocalizationService {
public:
    virtual ~ILocalizationService() = default;
    virtual std::string CurrentLanguage() const = 0;
    virtual void SetLanguage(std::string_view langCode) = 0;
    // The text of key with {0}, {1}, … filled from args.
    virtual std::string Get(std::string_view key, const std::vector<std::string>& args = {}) = 0;
};

}  // namespace Blendora::Core::Services
