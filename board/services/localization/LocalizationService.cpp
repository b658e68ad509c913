/*
 * Turns a language code into a loaded table, and a key with arguments into display text.
 * Initialize hands the stored code to SetLanguage, which normalises and checks it, loads the
 * resource and lets parseTable build the whole table before anything is replaced. Get then reads
 * that table and passes the text through Format when there are arguments. The table, the current
 * language and the stored preference change together, after a successful parse; until the first
 * one, Get returns the key it was given.
 */
#include "board/services/localization/LocalizationService.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "board/messages/LanguageChangedMessage.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"

namespace Blendora::Game::Services {

namespace {

constexpr std::string_view ResourcePrefix = "Localization/localization_";

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Trims both ends and lowers ASCII letters, so a padded "EN " becomes "en"; inner characters stay
// for isTwoLowerCaseLetters to reject.
std::string normalisedCode(std::string_view langCode) {
    while (!langCode.empty() && isSpace(langCode.front())) langCode.remove_prefix(1);
    while (!langCode.empty() && isSpace(langCode.back())) langCode.remove_suffix(1);
    std::string code(langCode);
    for (char& c : code)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return code;
}

bool isTwoLowerCaseLetters(std::string_view code) {
    return code.size() == 2 && code[0] >= 'a' && code[0] <= 'z' && code[1] >= 'a' && code[1] <= 'z';
}

// Throws on malformed JSON, on a root that is neither an object nor null, and on a value that is
// not a string. SetLanguage catches it, so one bad entry rejects the whole table and the previous
// one stays.
std::unordered_map<std::string, std::string> parseTable(const std::string& text) {
    const auto json = nlohmann::json::parse(text);
    std::unordered_map<std::string, std::string> table;
    if (json.is_null()) return table;
    if (!json.is_object()) throw std::runtime_error("the table is not a JSON object");
    for (const auto& [key, value] : json.items()) {
        if (!value.is_string()) throw std::runtime_error("the value of \"" + key + "\" is not a text");
        table.emplace(key, value.get<std::string>());
    }
    return table;
}

// Reads a bounded decimal number at text[i]; advances i. Nothing when there is none.
std::optional<size_t> readNumber(std::string_view text, size_t& i) {
    constexpr size_t Limit = 1'000'000;
    if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
    size_t n = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        n = n * 10 + static_cast<size_t>(text[i] - '0');
        // Checked after each digit, so n stays under 1,000,000 before the next multiplication and
        // cannot overflow; 999999 is the largest number accepted.
        if (n >= Limit) return std::nullopt;
        ++i;
    }
    return n;
}

void skipSpaces(std::string_view text, size_t& i) {
    while (i < text.size() && text[i] == ' ') ++i;
}

}  // namespace

void LocalizationService::Initialize() {
    // The old value is removed without being read, so it has no say in the language.
    if (engine::Prefs::hasKey(LegacyPrefsKey)) engine::Prefs::deleteKey(LegacyPrefsKey);
    SetLanguage(engine::Prefs::getString(PrefsKey, DefaultLanguage), false);
}

void LocalizationService::SetLanguage(std::string_view langCode, bool notify) {
    std::string code = normalisedCode(langCode);
    if (code.empty()) code = DefaultLanguage;
    if (!isTwoLowerCaseLetters(code)) {
        // The code becomes part of a resource path: only a plain language code may.
        engine::Log::warning("[LocalizationService] The language code is not two letters; using '" +
                             std::string(DefaultLanguage) + "'.");
        code = DefaultLanguage;
    }

    std::optional<std::string> text;
    if (engine::Resources::exists(std::string(ResourcePrefix) + code)) {
        text = engine::Resources::loadText(std::string(ResourcePrefix) + code);
    } else if (code != DefaultLanguage) {
        // From here on code names the fallback, so that is also what gets stored as the
        // preference.
        code = DefaultLanguage;
        text = engine::Resources::loadText(std::string(ResourcePrefix) + code);
    }

    if (text) {
        try {
            // Parsed into a local first: if this throws, _strings and _currentLanguage still
            // belong together.
            auto table = parseTable(*text);
            _strings = std::move(table);
            _currentLanguage = code;
            // The store writes the change to its file at once.
            engine::Prefs::setString(PrefsKey, code);
        } catch (const std::exception& e) {
            engine::Log::error(std::string("[LocalizationService] Failed to parse localization JSON: ") + e.what());
        }
    } else {
        engine::Log::warning("[LocalizationService] No localization file found for language '" + code + "'");
    }

    // Fired after a failed load too, carrying the language actually in use, which may differ from
    // the one asked for.
    if (notify && _messageBus) _messageBus->Fire(Messages::LanguageChangedMessage{{}, _currentLanguage});
}

std::string LocalizationService::Get(std::string_view key, const std::vector<std::string>& args) {
    if (key.empty()) return {};
    auto it = _strings.find(std::string(key));
    if (it == _strings.end()) return std::string(key);
    // Without arguments the text skips Format, so placeholders and doubled braces come back as
    // stored.
    if (args.empty()) return it->second;
    auto formatted = Format(it->second, args);
    return formatted ? std::move(*formatted) : it->second;
}

std::optional<std::string> LocalizationService::Format(std::string_view text, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '}') {
            if (i + 1 < text.size() && text[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            return std::nullopt;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        ++i;
        // No spaces are skipped before the index, so "{ 0}" is malformed, as is "{}".
        const auto index = readNumber(text, i);
        if (!index || *index >= args.size()) return std::nullopt;
        skipSpaces(text, i);
        long alignment = 0;
        if (i < text.size() && text[i] == ',') {
            ++i;
            skipSpaces(text, i);
            bool left = false;
            if (i < text.size() && text[i] == '-') {
                left = true;
                ++i;
            }
            const auto width = readNumber(text, i);
            if (!width) return std::nullopt;
            alignment = left ? -static_cast<long>(*width) : static_cast<long>(*width);
            skipSpaces(text, i);
        }
        if (i < text.size() && text[i] == ':') {
            // A format string applies to numbers and dates; texts ignore it.
            ++i;
            while (i < text.size() && text[i] != '}') {
                if (text[i] == '{') return std::nullopt;
                ++i;
            }
        }
        if (i >= text.size() || text[i] != '}') return std::nullopt;
        ++i;
        const std::string& value = args[*index];
        // With "{0,-5}" and "ab", alignment is -5, width 5 and pad 3, giving "ab" and three
        // spaces. A value longer than the width is not cut; pad is then 0.
        const size_t width = static_cast<size_t>(alignment < 0 ? -alignment : alignment);
        const size_t pad = width > value.size() ? width - value.size() : 0;
        // The first test keeps the unsigned subtraction in the second from wrapping below zero.
        if (out.size() > MaxFormattedLength || pad + value.size() > MaxFormattedLength - out.size())
            return std::nullopt;
        if (alignment > 0) out.append(pad, ' ');
        // The value is copied without being scanned, so braces inside an argument stay plain text.
        out += value;
        if (alignment < 0) out.append(pad, ' ');
    }
    return out;
}

}  // namespace Blendora::Game::Services
