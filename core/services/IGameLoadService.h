#pragma once
// Reads a stored board record. The generic form reads the record type's file
// (SavesHelper) and parses it with the type's FromFileText:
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
    // The text read is no record of the file's type: the store keeps the file aside, so the
    // fresh record that replaces it does not destroy it.
    virtual void RecordDoesNotFit(std::string_view fileNameWithExtension) { (void)fileNameWithExtension; }
    // Whether a record of the file was read and fitted in this run (the board started from it
    // rather than from a fresh record). Any thread.
    virtual bool RecordWasRead(std::string_view fileNameWithExtension) const {
        (void)fileNameWithExtension;
        return false;
    }

    template <class T>
    std::optional<T> Load() {
        static_assert(Saves::SavesHelper::IsSavable<T>(), "Load takes a saved record type");
        const auto fileName = Saves::SavesHelper::GetFileNameWithExtension<T>();
        auto text = LoadRecordText(fileName);
        if (!text) return std::nullopt;
        auto record = T::FromFileText(*text);
        if (!record) RecordDoesNotFit(fileName);
        return record;
    }
    template <class T>
    bool RecordWasRead() const {
        static_assert(Saves::SavesHelper::IsSavable<T>(), "RecordWasRead takes a saved record type");
        return RecordWasRead(Saves::SavesHelper::GetFileNameWithExtension<T>());
    }
};

}  // namespace Blendora::Core::Services
