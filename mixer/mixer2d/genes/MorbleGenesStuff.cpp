/*
 * Loads the body, part and colour tables from JSON and answers sample name queries by scanning the
 * part rows in file order, where the first matching row decides. Decoding genes, building the
 * combo and choosing colours are forwarded to MorbleGenesStuffExtensions, which gets this object
 * when it needs the tables. Load has to succeed before the table queries can find anything; until
 * then part lookups come back empty or return the given name.
 */
#include "mixer/mixer2d/genes/MorbleGenesStuff.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "mixer/mixer2d/genes/MorbleGenesStuffExtensions.h"
#include "mixer/mixer2d/json/LenientJson.h"

namespace Halvane::MorbleMixer {

namespace Ext = MorbleGenesStuffExtensions;
using nlohmann::json;

namespace {
// Digits in the base (16 or 2), most significant first; a missing key reads 0.
int digitsOf(const json& object, const char* key, int base) {
    const json* value = Json::member(object, key);
    if (!value) return 0;
    if (!value->is_string()) throw std::runtime_error(std::string("colour value ") + key + " is not a text");
    const std::string& s = value->get_ref<const std::string&>();
    if (s.empty()) throw std::runtime_error(std::string("colour value ") + key + " is empty");
    // Accumulates in a wider type than the result: ff in base 16 gives 255, and 1000000 in base 2
    // gives 64, the body bit of partColorShift.
    unsigned long long v = 0;
    for (char c : s) {
        const int d = Json::hexDigit(c);
        if (d < 0 || d >= base) throw std::runtime_error(std::string("colour value ") + key + " is not in base " + std::to_string(base));
        v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        // Checked after each digit, so v never exceeds the int range before the next
        // multiplication and a long text can't wrap round.
        if (v > 0x7fffffffULL) throw std::runtime_error(std::string("colour value ") + key + " is too large");
    }
    return static_cast<int>(v);
}

CharacterClass classOf(const json& object, bool anyAllowed) {
    const std::string name = Json::text(object, "class");
    // Colour rows may say any, stored as none to match the record's meaning. Part rows pass false,
    // so there any is an unknown name and becomes beast.
    if (anyAllowed && name == "any") return CharacterClass::none;
    return characterClassFromName(name).value_or(CharacterClass::beast);
}
}  // namespace

void MorbleGenesStuff::Load(std::string_view jsonStr) {
    // The false turns parse exceptions off, so malformed text arrives as a discarded value and is
    // reported by the next line.
    const json document = json::parse(jsonStr.begin(), jsonStr.end(), nullptr, false);
    if (document.is_discarded() || !document.is_object()) throw std::runtime_error("the genes text is no JSON object");
    // Another version is ignored without an error, and the tables and _loaded keep their present
    // state.
    if (Json::intOr0(document, "version") != 3) return;
    const json* items = Json::member(document, "items");
    if (!items || !items->is_object()) throw std::runtime_error("the genes text has no items");
    const json* colors = Json::member(*items, "colors");
    const json* bodies = Json::member(*items, "bodies");
    const json* parts = Json::member(*items, "parts");
    if (!colors || !colors->is_array() || !bodies || !bodies->is_array() || !parts || !parts->is_array())
        throw std::runtime_error("the genes text lacks the colors, bodies or parts array");

    std::vector<MorbleBodySample> bodyTable;
    for (const json& b : *bodies) {
        MorbleBodySample sample;
        sample.skin = Json::intOr0(b, "skin");
        sample.bodyValue = Json::intOr0(b, "bodyValue");
        sample.mysticValue = Json::intOr0(b, "mysticValue");
        sample.bodyName = Json::text(b, "bodyName");
        bodyTable.push_back(std::move(sample));
    }
    _bodies = std::move(bodyTable);

    std::vector<MorblePartSample> partTable;
    for (const json& p : *parts) {
        MorblePartSample sample;
        sample.characterClass = classOf(p, false);
        sample.partType = partTypeFromName(Json::text(p, "partType")).value_or(MorblePartType::eyes);
        sample.partValue = Json::intOr0(p, "partValue");
        sample.skins = Json::texts(p, "skins");
        sample.skinsLv2 = Json::texts(p, "skinsLv2");
        partTable.push_back(std::move(sample));
    }
    _parts = std::move(partTable);

    // Rows collect in a local table because digitsOf can throw on a bad colour text; the previous
    // colours then stay in place.
    std::vector<VozeruDkinColor> colorTable;
    for (const json& c : *colors) {
        VozeruDkinColor color;
        color.characterClass = classOf(c, true);
        color.skin = Json::intOr0(c, "skin");
        color.colorValue = Json::intOr0(c, "color_value");
        color.primary1 = digitsOf(c, "primary1", 16);
        color.shaded1 = digitsOf(c, "shaded1", 16);
        color.primary2 = digitsOf(c, "primary2", 16);
        color.shaded2 = digitsOf(c, "shaded2", 16);
        color.line = digitsOf(c, "line", 16);
        color.partColorShift = digitsOf(c, "partColorShift", 2);
        colorTable.push_back(color);
    }
    _colors = std::move(colorTable);
    // Set last, once all three tables have been replaced.
    _loaded = true;
}

// The returned pointer points into _parts, so it must not be kept across a Load, which replaces
// that vector.
const MorblePartSample* MorbleGenesStuff::FindPart(const std::string& className, const std::string& partType,
                                                   int partValue) const {
    for (const MorblePartSample& p : _parts)
        if (nameOf(p.characterClass) == className && nameOf(p.partType) == partType && p.partValue == partValue) return &p;
    return nullptr;
}

namespace {
int indexIn(const std::vector<std::string>& list, const std::string& name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == name) return static_cast<int>(i);
    return -1;
}
}  // namespace

std::optional<std::string> MorbleGenesStuff::OverridePartSample(const std::string& partType, const std::string& sampleName,
                                                                int stage, int skin, bool fallbackDefault) const {
    // With neither a stage nor a skin to override, the name is returned without checking that it
    // exists.
    if (stage == -1 && skin == -1) return sampleName;
    for (const MorblePartSample& p : _parts) {
        if (nameOf(p.partType) != partType) continue;
        const int rc = indexIn(p.skins, sampleName);
        const int lv = indexIn(p.skinsLv2, sampleName);
        if (rc == -1 && lv == -1) continue;
        // An explicit skin wins; otherwise the name keeps its own position, taken from skins first
        // and from skinsLv2 only if it is absent there.
        const int idx = skin != -1 ? skin : (rc != -1 ? rc : lv);
        // Stage -1 stays in the list where the name was found, 0 picks skins and any other stage
        // picks skinsLv2. For a name at skins[2] with stage 1 and skin -1, the result is
        // skinsLv2[2].
        const bool useLv2 = (stage == -1 && rc == -1) || (stage != -1 && stage != 0);
        const std::vector<std::string>& list = useLv2 ? p.skinsLv2 : p.skins;
        // A skin index outside the list counts as an empty entry.
        if (idx >= 0 && static_cast<size_t>(idx) < list.size() && !list[static_cast<size_t>(idx)].empty())
            return list[static_cast<size_t>(idx)];
        // Without fallbackDefault, a gap in the list gives nothing instead of entry 0, and later
        // rows holding the same name are not tried.
        if (fallbackDefault && !list.empty()) return list.front();
        return std::nullopt;
    }
    return sampleName;
}

std::optional<std::string> MorbleGenesStuff::GetPartSampleCustom(const std::string& partType,
                                                                 const MorblePartStructure* partStructure, int stage,
                                                                 int skin) const {
    if (!partStructure || partStructure->groups.empty()) return std::nullopt;
    // Only the first group in gene order decides the sample; the others have no effect here.
    const MorblePartGroupStructure& group = partStructure->groups.front();
    const MorblePartSample* sample = FindPart(nameOf(group.characterClass), partType, group.value);
    if (!sample) return std::nullopt;
    // Only stage 1 selects skinsLv2 here, unlike OverridePartSample, where every stage other than
    // 0 and -1 does.
    const std::vector<std::string>& list = stage == 1 ? sample->skinsLv2 : sample->skins;
    if (skin >= 0 && static_cast<size_t>(skin) < list.size() && !list[static_cast<size_t>(skin)].empty())
        return list[static_cast<size_t>(skin)];
    // A skin that is out of range or has an empty entry falls back to entry 0, so skin 5 in a list
    // of three gives the first name.
    if (list.empty()) return std::nullopt;
    return list.front();
}

MorbleBodyStructure MorbleGenesStuff::GetMorbleBodyStructure512(const GeneNumber& genes) const {
    // Only the genes are passed on, not this object, so decoding takes nothing from the tables
    // held here.
    return Ext::GetMorbleBodyStructure512(genes);
}

MorbleCombo MorbleGenesStuff::GetAdultCombo(const MorbleBodyStructure& bodyStructure) const {
    // Passes itself so that the combo can be built through the table queries above.
    return Ext::GetAdultCombo(*this, bodyStructure);
}

int MorbleGenesStuff::GetMorbleColorVariant(int primaryValue, int bodySkin, const std::string& bodyClass) const {
    return Ext::GetMorbleColorsVariant(*this, primaryValue, bodySkin, bodyClass);
}

int MorbleGenesStuff::GetMorbleColorPartShift(int variantIndex) const {
    return Ext::GetMorbleColorPartShift(*this, variantIndex);
}

}  // namespace Halvane::MorbleMixer
