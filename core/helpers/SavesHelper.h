#pragma once
// File names of saved record types, from their SavableAttribute (see SavableAttribute.h).
// Worked out at compile time; a type without a Savable gets the empty text. (Records are
// unrelated structs; a record derived from another would inherit its base's Savable.)
#include <string>
#include <type_traits>

#include "core/helpers/SavableAttribute.h"

namespace Blendora::Core::Saves {

class SavesHelper {
public:
    template <class T>
    static constexpr bool IsSavable() {
        if constexpr (requires { T::Savable; }) {
            return std::is_same_v<std::remove_cvref_t<decltype(T::Savable)>, SavableAttribute>;
        } else {
            return false;
        }
    }

    template <class T>
    static std::string GetFileName() {
        if constexpr (IsSavable<T>())
            return std::string(T::Savable.Name);
        else
            return {};
    }

    template <class T>
    static std::string GetExtension() {
        if constexpr (IsSavable<T>())
            return std::string(T::Savable.Extension);
        else
            return {};
    }

    // "user.dat" and the like; the empty text for a type without a Savable.
    template <class T>
    static std::string GetFileNameWithExtension() {
        if constexpr (IsSavable<T>())
            return std::string(T::Savable.Name) + "." + std::string(T::Savable.Extension);
        else
            return {};
    }
};

}  // namespace Blendora::Core::Saves
