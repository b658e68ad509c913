/*
 * Loads a resource by runtime type and path, with one branch for each supported type. The result
 * is handed out as a shared_ptr<void>, so the caller must cast it back to exactly the type it
 * asked for.
 */
#include "board/services/game/ResourcesLoaderService.h"

#include <nlohmann/json.hpp>
#include <string>

#include "board/services/game/TemplateAsset.h"
#include "core/utils/TypeName.h"
#include "engine/log/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"

namespace Blendora::Game::Services {

std::shared_ptr<void> ResourcesLoaderService::GetObject(std::type_index type, std::string_view path) {
    if (type == typeid(TemplateAsset)) {
        if (!engine::Templates::has(path)) {
            engine::Log::warning("[ResourcesLoaderService] No template at " + std::string(path) + ".");
            return nullptr;
        }
        // Holds only the path; no scene object exists until Instantiate is called.
        return std::make_shared<TemplateAsset>(TemplateAsset{std::string(path)});
    }
    if (type == typeid(std::string)) {
        auto text = engine::Resources::loadText(path);
        // Although handed out as void, the object is still destroyed as a std::string, because
        // shared_ptr fixes its deleter on creation.
        return text ? std::make_shared<std::string>(std::move(*text)) : nullptr;
    }
    if (type == typeid(nlohmann::json)) {
        auto json = engine::Resources::loadJson(path);
        return json ? std::make_shared<nlohmann::json>(std::move(*json)) : nullptr;
    }
    engine::Log::warning("[ResourcesLoaderService] Cannot load a " + Core::Utils::typeName(type) + " from " +
                         std::string(path) + ".");
    return nullptr;
}

}  // namespace Blendora::Game::Services
