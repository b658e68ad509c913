#pragma once
// The records a catalogue is made of (see MorbleAssetRefs.h for how they name models).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/mesh/AnimationClip.h"
#include "engine/mesh/Material.h"
#include "mixer/catalog/MorbleAssetRefs.h"
#include "mixer/catalog/MorbleBodyData.h"
#include "mixer/catalog/MorbleRigType.h"
#include "mixer/genes/MorbleBodyType.h"

namespace Halvane::MorbleMixer3D {

// One colour entry. Only index, primary1 and primary2 are read (hex without "#").
struct MorbleColorVariant {
    int32_t index = 0;
    std::string key;
    int32_t skin = 0;
    std::string className;  // `class` in the catalogue file
    int32_t color_value = 0;
    std::string primary1;
    std::string primary2;
};

struct MorbleBodyEntry {
    MorbleBodyType type = MorbleBodyType::Normal;
    std::shared_ptr<MorbleBodyData> data;  // none: the entry is not indexed
};

struct MorbleRigData {
    MorbleRigType type = MorbleRigType::Back_M;  // the joint the model hangs from
    MorbleTemplateRef prefab;
};

struct MorblePartEntry {
    std::string name;  // the part key, "S00_Beast02_L1_Eye"
    std::optional<std::vector<MorbleRigData>> rigs;  // none: the entry is not indexed
};

struct MorbleAddonMaterial {
    std::string name;
    std::shared_ptr<engine::Material> material;
};

struct MorbleAddonEntry {
    std::string name;  // the add-on key, "Beast-Eye-02-S00-LV1/Eye_L"
    std::vector<MorbleAddonMaterial> materials;
    std::vector<MorbleTemplateRef> prefabs;
};

// The unit of clip registration.
struct MorbleNamedClip {
    std::string name;
    std::shared_ptr<const engine::AnimationClip> clip;
};

}  // namespace Halvane::MorbleMixer3D
