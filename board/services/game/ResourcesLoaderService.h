#pragma once
// Objects by resource path for the board factories: a scene template (TemplateAsset) from the
// template registry, a text (std::string) or a parsed JSON document (nlohmann::json) from the
// resource store. Any other type, or nothing at the path, answers null (the store logs a
// missing file). Safe to call from any thread except for templates, which are main-loop only.
#include <memory>
#include <string_view>
#include <typeindex>

#include "core/di/DiContainer.h"
#include "core/services/IResourcesLoaderService.h"

namespace Blendora::Game::Services {

class ResourcesLoaderService final : public Core::Services::IResourcesLoaderService {
public:
    using Interfaces = SimpleDI::InterfaceList<Core::Services::IResourcesLoaderService>;
    using IResourcesLoaderService::GetObject;

    std::shared_ptr<void> GetObject(std::type_index type, std::string_view path) override;
};

}  // namespace Blendora::Game::Services
