#pragma once
// One element kind. Its Id names the kind everywhere (saved records, the reward stock,
// orders, equipment), so every asset carries a fixed one; the loader refuses a kind
// without one. A kind made in code with no id gets a fresh GUID on the first read of Id.
//
// Loaded kinds are shared, read-only assets; Id may be read from several threads.
#include <memory>
#include <mutex>
#include <string>

#include "core/config/elements/ElementCommonSettings.h"
#include "core/config/elements/ElementGeneratorSettings.h"
#include "core/field/ElementType.h"

namespace Blendora::Core::Configs::Elements {

class ElementConfig {
public:
    ElementConfig() = default;
    explicit ElementConfig(std::string id) : _id(std::move(id)) {}
    ElementConfig(const ElementConfig&) = delete;
    ElementConfig& operator=(const ElementConfig&) = delete;

    Types::ElementType Type = Types::ElementType::Regular;
    // The asset's own name in the editor data ("03_Dough_Ball"), distinct from the display
    // name: order tiers and the mall's merge gate read it.
    std::string AssetName;
    ElementCommonSettings CommonSettings;
    ElementGeneratorSettings GeneratorSettings;  // meaningful for generators

    // The stored id; an empty one is first replaced by a new GUID text.
    std::string Id() const;
    void SetId(std::string id);
    // Stores and returns a new GUID text.
    std::string GenerateGuid();

    // The icon template's resource path; empty for none.
    const std::string& GetIconComponent() const { return CommonSettings.Icon; }

private:
    mutable std::mutex _idMutex;
    mutable std::string _id;
};

using ElementConfigPtr = std::shared_ptr<ElementConfig>;

}  // namespace Blendora::Core::Configs::Elements
