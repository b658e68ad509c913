#pragma once
#include <string>

#include "core/config/types/CurrencyType.h"

namespace Blendora::Core::Configs::Icons {

struct IconParameters {
    Types::CurrencyType CurrencyType = Types::CurrencyType::Soft;
    std::string CurrencyIcon;  // the sprite's resource path
};

}  // namespace Blendora::Core::Configs::Icons
