#pragma once
// The file name and extension of a saved record type, declared on the record:
//
//   struct UserData : ISavable {
//       static constexpr SavableAttribute Savable{"user", "dat"};
//       ...
//   };
#include <string_view>

namespace Blendora::Core::Saves {

struct SavableAttribute {
    std::string_view Name;
    std::string_view Extension;
};

}  // namespace Blendora::Core::Saves
