#pragma once
// How the board records reach the disk. A strategy works on a record's compact JSON text
// under the record type's file name (SavesHelper); the generic forms turn a record into that
// text and back:
//   strategy->Save(userData);                      // true once written
//   std::optional<UserData> user = strategy->Load<UserData>();
//
// A write comes in two halves so that the disk work can leave the main loop:
// PrepareRecord runs on the calling thread (the file chosen) and gives a write that any
// thread may run later, in order with the others; that write makes the record's text, seals
// it when the strategy seals and puts it in the file. FinishWrites gives the step that makes
// a batch of such writes durable. Save and SaveRecordText run both halves before they
// return.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/helpers/SavesHelper.h"
#include "core/utils/TypeName.h"

namespace Blendora::Game::Services::Saves::Strategies {

class ISerializeStrategy {
public:
    // A record write made ready. Ready: write() puts the record in its file and tells whether
    // it did (logged when not; the file then keeps its previous content); it holds what it
    // needs, never the strategy, so it may run after the strategy is gone. Failed: it could
    // not be made ready (logged); trying again later may help. Refused: the strategy will not
    // write this record while the game runs (logged once); trying again cannot help.
    struct PreparedWrite {
        enum class State { Ready, Failed, Refused };
        State state = State::Failed;
        std::function<bool()> write;
    };

    virtual ~ISerializeStrategy() = default;

    // The folder name inside the data folder.
    virtual std::string SaveDir() const = 0;

    // Makes a record's compact JSON text; run by the prepared write, on its thread, so it
    // holds its own copy of the record.
    using RecordText = std::function<std::string()>;

    virtual PreparedWrite PrepareRecord(std::string_view typeName, std::string_view fileNameWithExtension,
                                        RecordText text) = 0;
    // The same for a text already made.
    PreparedWrite PrepareRecordText(std::string_view typeName, std::string_view fileNameWithExtension,
                                    std::string_view jsonText) {
        return PrepareRecord(typeName, fileNameWithExtension, [text = std::string(jsonText)] { return text; });
    }
    // Run after a batch of prepared writes (on the thread that ran them); nothing when the
    // writes need no finishing. Holds no reference to the strategy either.
    virtual std::function<void()> FinishWrites() { return {}; }

    // The file's text; nothing (logged) when there is none or it cannot be used.
    virtual std::optional<std::string> LoadRecordText(std::string_view fileNameWithExtension) = 0;
    // The text LoadRecordText gave is no record of the type the file is for (another record's
    // JSON, a member of the wrong kind): the strategy treats the file like any unusable one.
    virtual void RecordDoesNotFit(std::string_view fileNameWithExtension) { (void)fileNameWithExtension; }

    // Writes text as the file of a record type, before it returns. False (logged with
    // typeName) when it could not be written; the file then keeps its previous content.
    bool SaveRecordText(std::string_view typeName, std::string_view fileNameWithExtension, std::string_view jsonText) {
        PreparedWrite prepared = PrepareRecordText(typeName, fileNameWithExtension, jsonText);
        if (prepared.state != PreparedWrite::State::Ready || !prepared.write) return false;
        const bool written = prepared.write();
        if (auto finish = FinishWrites()) finish();
        return written;
    }

    template <class T>
    bool Save(const T& record) {
        static_assert(Core::Saves::SavesHelper::IsSavable<T>(), "Save takes a saved record type");
        return SaveRecordText(ShortTypeName<T>(), Core::Saves::SavesHelper::GetFileNameWithExtension<T>(),
                              record.ToJsonText());
    }

    template <class T>
    std::optional<T> Load() {
        static_assert(Core::Saves::SavesHelper::IsSavable<T>(), "Load takes a saved record type");
        const auto fileName = Core::Saves::SavesHelper::GetFileNameWithExtension<T>();
        auto text = LoadRecordText(fileName);
        if (!text) return std::nullopt;
        auto record = T::FromFileText(*text);
        if (!record) RecordDoesNotFit(fileName);
        return record;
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
