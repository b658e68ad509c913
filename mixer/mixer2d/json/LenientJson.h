#pragma once
// The 2D mixer's JSON resources are read leniently: a number may also be a text holding one,
// an integer is truncated toward zero, a missing or mistyped value reads as its default.
// One home for those rules so every reader of those documents applies them alike.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace Halvane::MorbleMixer::Json {

using nlohmann::json;

// The member, or null when the value is no object or lacks the key.
const json* member(const json& object, const char* key);
std::optional<double> number(const json* value);
// Integer (truncated toward zero, clamped to int); 0 when missing.
int intOr0(const json& object, const char* key);
std::optional<int> optInt(const json& object, const char* key);
std::optional<float> optFloat(const json& object, const char* key);
float floatOr(const json& object, const char* key, float fallback);
std::optional<bool> optBool(const json& object, const char* key);
// A text value; numbers are not texts. Empty when missing.
std::string text(const json& object, const char* key);
std::vector<std::string> texts(const json& object, const char* key);
// Arrays of numbers; nothing when the key is missing.
std::optional<std::vector<float>> optFloats(const json& object, const char* key);
std::optional<std::vector<int>> optInts(const json& object, const char* key);
// The value of a hexadecimal digit of either case; -1 for any other character.
int hexDigit(char c);
// The members of an object value or the elements of an array value; empty otherwise.
const json& objectOrEmpty(const json& object, const char* key);
const json& arrayOrEmpty(const json& object, const char* key);

}  // namespace Halvane::MorbleMixer::Json
