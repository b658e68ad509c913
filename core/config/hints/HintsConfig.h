#pragma once

namespace Blendora::Core::Configs::Hints {

struct HintsConfig {
    float Interval = 0.0f;  // seconds between two merge-hint searches while hints are active
};

}  // namespace Blendora::Core::Configs::Hints
