#pragma once
// Reads a stored board record. The generic form reads the record type's file
// (SavesHelper) and parses it with the type's FromJsonText:
//   std::optional<UserData> user = loadService->Load<UserData>();
#include <optional>
#include <string>
#include <string_view>

#include "core/helpers/SavesHelper.h"

namespace Blendora::Core::Services {

class IGameLoadService {
public:
    virtual ~IGameLoadService() = default;

    // The stored record's JSON text; nothing when none is stored or it cannot be read.
    virtual std::optional<std::string> LoadRecordText(std::string_view fileNameWithExtension) = 0;

    template <class T>
    std::optional<T> Load() {
        static_assert(Saves::SavesHelper::IsSavable<T>(), "Load takes a saved record type");
        auto text = LoadRecordText(Saves::SavesHelper::GetFileNameWithExtension<T>());
        if (!text) return std::nullopt;
        return T::FromJsonText(*text);
    }
};

}  // namespace Blendora::Core::Services
