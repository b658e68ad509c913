#pragma once
// How the board records reach the disk. A strategy works on a record's compact JSON text
// under the record type's file name (SavesHelper); the generic forms turn a record into that
// text and back:
//   strategy->Save(userData);                      // true once written
//   std::optional<UserData> user = strategy->Load<UserData>();
// Writes are done when Save returns (no worker thread, nothing buffered).
#include <optional>
#include <string>
#include <string_view>

#include "core/helpers/SavesHelper.h"
#include "core/utils/TypeName.h"

namespace Blendora::Game::Services::Saves::Strategies {

class ISerializeStrategy {
public:
    virtual ~ISerializeStrategy() = default;

    // The folder name inside the data folder.
    virtual std::string SaveDir() const = 0;

    // Writes text as the file of a record type. False (logged with typeName) when it could not
    // be written; the file then keeps its previous content.
    virtual bool SaveRecordText(std::string_view typeName, std::string_view fileNameWithExtension,
                                std::string_view jsonText) = 0;
    // The file's text; nothing (logged) when there is none or it cannot be read.
    virtual std::optional<std::string> LoadRecordText(std::string_view fileNameWithExtension) = 0;

    template <class T>
    bool Save(const T& record) {
        static_assert(Core::Saves::SavesHelper::IsSavable<T>(), "Save takes a saved record type");
        return SaveRecordText(ShortTypeName<T>(), Core::Saves::SavesHelper::GetFileNameWithExtension<T>(),
                              record.ToJsonText());
    }

    template <class T>
    std::optional<T> Load() {
        static_assert(Core::Saves::SavesHelper::IsSavable<T>(), "Load takes a saved record type");
        auto text = LoadRecordText(Core::Saves::SavesHelper::GetFileNameWithExtension<T>());
        if (!text) return std::nullopt;
        return T::FromJsonText(*text);
    }

    // "UserData" for Blendora::Game::User::UserData.
    template <class T>
    static std::string ShortTypeName() {
        const std::string& full = Core::Utils::typeName<T>();
        const auto colon = full.rfind("::");
        return colon == std::string::npos ? full : full.substr(colon + 2);
    }
};

}  // namespace Blendora::Game::Services::Saves::Strategies
