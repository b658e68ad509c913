#pragma once
// Marker of a saved board record. A concrete record also declares its file name:
//   static constexpr Saves::SavableAttribute Savable{"user", "dat"};  (core/helpers)

namespace Blendora::Core::Saves {

class ISavable {
public:
    virtual ~ISavable() = default;
};

}  // namespace Blendora::Core::Saves
