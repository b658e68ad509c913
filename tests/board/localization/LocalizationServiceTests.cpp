/*
 * Checks how the localization service picks a language, loads its table, formats texts and
 * remembers the choice, then checks the shipped tables themselves. The fixture gives the service a
 * resource root and a preference file in a temporary directory, so tests write the tables and
 * preferences they need before start() builds the service. A change of language shows in four
 * places that have to agree: the current code, the texts, the stored preference and the announced
 * messages. When a table cannot be used, the service falls back to English or keeps what it has.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "board/messages/BoardMessages.h"
#include "board/messages/LanguageChangedMessage.h"
#include "board/services/localization/LocalizationService.h"
#include "core/di/DiContainer.h"
#include "core/messages/MessageBus.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "tests/support/FuzzInputs.h"
#include "tests/support/Globals.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace Blendora;
using Blendora::SimpleDI::DiContainer;
using Game::Services::LocalizationService;
using engine::LogLevel;
using engine::Prefs;

// A resource root of its own, with small tables, and a fresh preference file.
class Localization : public testing_support::FreshGlobals {
protected:
    void SetUp() override {
        FreshGlobals::SetUp();
        fs::create_directories(dir.path() / "res" / "Localization");
        // In BRACES the doubled braces are literal ones around a placeholder, so the argument x
        // gives {x}.
        table("en", R"({"HELLO":"Hello","COUNT":"{0} items","TWO":"{0} and {1}","BRACES":"{{{0}}}"})");
        table("es", R"({"HELLO":"Hola","COUNT":"{0} objetos"})");
        engine::Resources::setRoot(dir.path() / "res");
        Prefs::setStorageFile(dir.path() / "prefs.json");
        // Has to follow the switch to the temporary file, or it would clear the preferences of
        // whatever file was in use before.
        Prefs::deleteAll();
        Game::Messages::RegisterBoardMessages();
    }
    void TearDown() override {
        FreshGlobals::TearDown();
        // The root is global, so it is pointed back at the shipped resources for the tests that
        // follow.
        engine::Resources::setRoot(testing_support::resourcesDir());
    }
    void table(const std::string& code, const std::string& content) {
        // The stream is a temporary, so the file is written and closed by the end of the
        // statement. An existing table of that code is replaced.
        std::ofstream(dir.path() / "res" / "Localization" / ("localization_" + code + ".json")) << content;
    }
    // Registers the bus and the service and sets both up, as the board's root does.
    LocalizationService& start() {
        DiContainer::Register<Core::Messages::IMessageBus, Core::Messages::MessageBus>().AsSingleton();
        DiContainer::RegisterInterfacesFor<LocalizationService>().AsSingleton();
        DiContainer::PostProcess();
        auto* bus = DiContainer::Get<Core::Messages::IMessageBus>();
        // Added before the service is first asked for. The codes are kept in the order they
        // arrive, repeats included.
        bus->AddListener<Game::Messages::LanguageChangedMessage>(
            [this](const Game::Messages::LanguageChangedMessage& m) { announced.push_back(m.LanguageCode); });
        return *dynamic_cast<LocalizationService*>(DiContainer::Get<Core::Services::ILocalizationService>());
    }

    testing_support::TempDir dir;
    std::vector<std::string> announced;
};

TEST_F(Localization, FirstStartIsEnglishWithoutAMessageAndStoresTheChoice) {
    auto& service = start();
    EXPECT_EQ(service.CurrentLanguage(), "en");
    EXPECT_EQ(service.Get("HELLO"), "Hello");
    EXPECT_TRUE(announced.empty());
    // The default is stored although nobody chose it.
    EXPECT_EQ(Prefs::getString(LocalizationService::PrefsKey), "en");
}

TEST_F(Localization, TheOldPreferenceIsDroppedAndTheNewOneRestored) {
    Prefs::setString(LocalizationService::LegacyPrefsKey, "es");
    Prefs::setString(LocalizationService::PrefsKey, "es");
    auto& service = start();
    EXPECT_FALSE(Prefs::hasKey(LocalizationService::LegacyPrefsKey));
    EXPECT_EQ(service.CurrentLanguage(), "es");
    EXPECT_EQ(service.Get("HELLO"), "Hola");
    // Restoring a stored language is not a change and stays silent.
    EXPECT_TRUE(announced.empty());

    // Only the old key: it is deleted and the game starts in English.
    DiContainer::Clear();
    // With the container cleared, the next start() builds a new service that reads the preferences
    // afresh.
    Prefs::deleteAll();
    Prefs::setString(LocalizationService::LegacyPrefsKey, "es");
    EXPECT_EQ(start().CurrentLanguage(), "en");
    EXPECT_FALSE(Prefs::hasKey(LocalizationService::LegacyPrefsKey));
}

// Codes are trimmed, tabs included, and put in lower case before use. "fr" is well formed but has
// no table, so it ends in English like the empty code. Each call announces once, even when the
// language stays the same, as with "" after "fr".
TEST_F(Localization, SetLanguageNormalisesFallsBackAndAnnounces) {
    const struct {
        const char* given;
        const char* language;
    } cases[] = {{" ES ", "es"}, {"fr", "en"}, {"", "en"}, {"es", "es"}, {"Es\t", "es"}};
    auto& service = start();
    for (const auto& c : cases) {
        announced.clear();
        service.SetLanguage(c.given);
        EXPECT_EQ(service.CurrentLanguage(), c.language) << c.given;
        EXPECT_EQ(Prefs::getString(LocalizationService::PrefsKey), c.language) << c.given;
        EXPECT_EQ(announced, std::vector<std::string>{c.language}) << c.given;
    }
}

// Each code breaks the rule in its own way: "e1" has the right length but a digit, "é" is two
// bytes in UTF-8 but no plain letter, and "ES-MX" is refused rather than cut to "es". "esp" has a
// table on disk, so just the length keeps it out.
TEST_F(Localization, OnlyTwoLowerCaseLettersReachTheResourcePath) {
    // Tables a crafted code could otherwise reach.
    fs::create_directories(dir.path() / "res" / "Other");
    std::ofstream(dir.path() / "res" / "Other" / "x.json") << R"({"HELLO":"escaped"})";
    table("esp", R"({"HELLO":"three letters"})");
    auto& service = start();
    // Spanish is set before each code, so that falling back to English is a visible change every
    // time.
    service.SetLanguage("es");
    for (const char* code : {"../Other/x", "esp", "e1", "e", "é", "e s", "es/..", "ES-MX"}) {
        // A new capture for each code, so a warning from an earlier one cannot satisfy the check.
        engine::LogCapture log;
        service.SetLanguage(code);
        EXPECT_EQ(service.CurrentLanguage(), "en") << code;
        EXPECT_EQ(service.Get("HELLO"), "Hello") << code;
        EXPECT_TRUE(log.contains(LogLevel::Warning, "[LocalizationService] The language code is not two letters"))
            << code;
        service.SetLanguage("es");
    }
    // A damaged stored preference is treated the same way at start.
    DiContainer::Clear();
    Prefs::setString(LocalizationService::PrefsKey, "../Other/x");
    EXPECT_EQ(start().CurrentLanguage(), "en");
    // The damaged value is also replaced in the store, so the next start reads a good one.
    EXPECT_EQ(Prefs::getString(LocalizationService::PrefsKey), "en");
}

// An unknown key comes back as the text itself. If one placeholder has no argument, the whole
// stored text is returned untouched, not a half-filled "5 and {1}".
TEST_F(Localization, GetFormatsAndFallsBack) {
    auto& service = start();
    const struct {
        const char* key;
        std::vector<std::string> args;
        const char* expected;
    } cases[] = {
        {"", {}, ""},
        {"MISSING_KEY", {"5"}, "MISSING_KEY"},
        {"COUNT", {"5"}, "5 items"},
        {"COUNT", {}, "{0} items"},
        {"TWO", {"5"}, "{0} and {1}"},  // a placeholder beyond the arguments
        {"TWO", {"a", "b"}, "a and b"},
        {"BRACES", {"x"}, "{x}"},
    };
    for (const auto& c : cases) EXPECT_EQ(service.Get(c.key, c.args), c.expected) << c.key;
}

// A positive width pads on the left and a negative one on the right, so "ab" in 4 gives two spaces
// before or after. The part after a colon has no effect, as the arguments are already text.
// Malformed input gives no value at all, and an index too long for an integer must not wrap round.
// Widths may reach 65536; two of 40000 fail because they are counted together, whatever their
// sign.
TEST(LocalizationFormat, CompositeFormatting) {
    const struct {
        const char* text;
        std::vector<std::string> args;
        std::optional<std::string> expected;
    } cases[] = {
        {"{0,4}|{0,-4}|", {"ab"}, "  ab|ab  |"},
        {"{0:N0} gold", {"1,200"}, "1,200 gold"},
        {"{1}{0}", {"a", "b"}, "ba"},
        {"{ 0}", {"a"}, std::nullopt},
        {"{0", {"a"}, std::nullopt},
        {"0}", {"a"}, std::nullopt},
        {"{x}", {"a"}, std::nullopt},
        {"{99999999999999999999}", {"a"}, std::nullopt},
        {"{0,65536}", {"a"}, std::string(65535, ' ') + "a"},
        {"{0,65537}", {"a"}, std::nullopt},
        {"{0,40000}{0,-40000}", {"a"}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(LocalizationService::Format(c.text, c.args), c.expected) << c.text;
}

// Four hundred widths of a million each in a 4 KB table made one Get allocate 400 MB.
TEST_F(Localization, AFormattedTextIsCappedInWidthAndFallsBackToTheStoredText) {
    const std::string wide = testing_support::readText(testing_support::reproducerPath("localization", "wide-alignments.json"));
    // Keeps the input small, so a huge result could come from the widths alone.
    ASSERT_LT(wide.size(), 5000u);
    table("en", wide);
    auto& service = start();
    // Parsed here apart from the service, so the expected text is exactly what the file holds.
    const std::string stored = nlohmann::json::parse(wide)["WIDE"].get<std::string>();
    EXPECT_EQ(service.Get("WIDE", {"x"}), stored);
}

TEST_F(Localization, ANullTableIsEmptyAndABrokenOneChangesNothing) {
    table("pt", "null");
    table("xx", "{ not json");
    auto& service = start();
    service.SetLanguage("pt");
    EXPECT_EQ(service.CurrentLanguage(), "pt");
    // A key missing from the current table gives the key, without a look in the English one.
    EXPECT_EQ(service.Get("HELLO"), "HELLO");

    service.SetLanguage("es");
    announced.clear();
    engine::LogCapture log;
    service.SetLanguage("xx");
    EXPECT_TRUE(log.contains(LogLevel::Error, "[LocalizationService] Failed to parse localization JSON: "));
    EXPECT_EQ(service.CurrentLanguage(), "es");
    EXPECT_EQ(service.Get("HELLO"), "Hola");
    EXPECT_EQ(Prefs::getString(LocalizationService::PrefsKey), "es");
    // A failed switch still announces, but with the language that was kept.
    EXPECT_EQ(announced, std::vector<std::string>{"es"});
}

TEST_F(Localization, WithoutAnEnglishTableNothingChanges) {
    fs::remove(dir.path() / "res" / "Localization" / "localization_en.json");
    // Stands before start(), because the warning is logged while the service sets itself up.
    engine::LogCapture log;
    auto& service = start();
    EXPECT_TRUE(log.contains(LogLevel::Warning, "[LocalizationService] No localization file found for language 'en'"));
    EXPECT_EQ(service.CurrentLanguage(), "en");
    service.SetLanguage("es");
    service.SetLanguage("fr");
    // "fr" has no table and neither has its English fallback, so Spanish stays and is announced a
    // second time.
    EXPECT_EQ(service.CurrentLanguage(), "es");
    EXPECT_EQ(announced, (std::vector<std::string>{"es", "es"}));
}

// The shipped tables: every language has every key, with the same placeholders.
TEST(ShippedLocalization, TablesAreCompleteAndConsistent) {
    // There is no fixture here to set the root, so the test does it itself.
    engine::Resources::setRoot(testing_support::resourcesDir());
    std::map<std::string, nlohmann::json> tables;
    engine::LogCapture log;
    for (const char* code : {"en", "es", "pt"}) {
        auto json = engine::Resources::loadJson(std::string("Localization/localization_") + code);
        ASSERT_TRUE(json && json->is_object()) << code;
        tables[code] = *json;
    }
    EXPECT_EQ(log.entries().size(), 0u);
    // Matches bare placeholders such as {0}. Forms with a width or format, such as {0,4}, are not
    // compared.
    const std::regex placeholder(R"(\{\d+\})");
    // A multiset ignores order but keeps repeats: a translation may swap {0} and {1}, but may not
    // drop one or use it twice where English does not.
    auto placeholders = [&](const std::string& text) {
        std::multiset<std::string> out;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
            out.insert(it->str());
        return out;
    };
    const auto& en = tables["en"];
    // Guards against a nearly empty English table, with which the comparisons below would pass
    // without checking much.
    EXPECT_GE(en.size(), 50u);
    EXPECT_TRUE(en.contains("MALL_DRAWER_OPEN") && en.contains("MALL_DRAWER_CLOSE"));
    for (const auto& [code, t] : tables) {
        // Together with the check that every English key is present, equal size means that a table
        // has no extra keys.
        EXPECT_EQ(t.size(), en.size()) << code;
        bool accented = false;
        for (const auto& [key, text] : en.items()) {
            ASSERT_TRUE(t.contains(key)) << code << " lacks " << key;
            ASSERT_TRUE(t[key].is_string()) << code << " " << key;
            const auto value = t[key].get<std::string>();
            EXPECT_FALSE(value.empty()) << code << " " << key;
            EXPECT_EQ(placeholders(value), placeholders(text.get<std::string>())) << code << " " << key;
            // In UTF-8 every byte of a non-ASCII character is 0x80 or above. The byte must be
            // unsigned, since a signed char would be negative here and never pass the comparison.
            for (unsigned char ch : value) accented = accented || ch >= 0x80;
        }
        if (code != "en") {
            // One accented letter in the whole table is enough. None at all would mean that the
            // accents were lost from the file.
            EXPECT_TRUE(accented) << code;
        }
    }
}

}  // namespace
