#include "roster/equipment/EquipmentFromElements.h"

#include <array>
#include <vector>

#include "roster/equipment/MorbleEquipmentBonuses.h"

namespace Drevikon::Vozerud::Equipment {

namespace {

using Keywords = std::vector<std::string_view>;
const std::array<Keywords, MorbleEquipmentSlotCount>& slotKeywords() {
    static const std::array<Keywords, MorbleEquipmentSlotCount> keywords = {{
        {"helm", "cap", "hardhat", "pith"},
        {"bread", "pastry", "cake", "roll", "brioche", "baguette", "ration", "berry", "food", "salad", "stew", "juice"},
        {"armor", "vest", "tunic", "cuirass", "mail", "strap"},
        {"pack", "sack", "rucksack", "pouch", "chest", "trunk"},
        {"glove", "gauntlet", "rivet"},
        {"boot", "strider", "shoe", "greave"},
        {"rune", "glyph"},
        {"gem", "sapphire", "emerald", "ruby", "diamond"},
        {"amulet", "necklace", "talisman", "pendant"},
    }};
    return keywords;
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

int32_t ExtractTierFromName(std::string_view name) {
    for (size_t i = 0; i < name.size(); ++i) {
        if (!isDigit(name[i])) continue;
        int64_t value = 0;
        for (size_t j = i; j < name.size() && isDigit(name[j]) && value <= 10; ++j) value = value * 10 + (name[j] - '0');
        if (value >= 1 && value <= 10) return static_cast<int32_t>(value);
    }
    return 1;
}

std::string ObjectNameOf(const ElementConfig& config) {
    // The kind's asset name, as the mall reads it; the icon's file name only for a kind without one.
    if (!config.AssetName.empty()) return config.AssetName;
    const std::string& icon = config.CommonSettings.Icon;
    const auto slash = icon.find_last_of('/');
    return slash == std::string::npos ? icon : icon.substr(slash + 1);
}

MorbleEquipmentItemPtr CreateEquipmentItemFromConfig(const ElementConfig* config, MorbleEquipmentSlotType slot) {
    if (!config || config->Type == Blendora::Core::Configs::Types::ElementType::Generator) return nullptr;
    const std::string objectName = ObjectNameOf(*config);
    const int32_t tier = ExtractTierFromName(objectName);
    auto item = std::make_shared<MorbleEquipmentItem>();
    item->id = config->Id();
    item->name = !config->CommonSettings.Name.empty() ? config->CommonSettings.Name : objectName;
    item->description = !config->CommonSettings.Description.empty() ? config->CommonSettings.Description
                                                                     : "Tier " + std::to_string(tier) + " equipment";
    item->slotType = slot;
    item->itemLevel = tier;
    item->isConsumedOnDispatch = true;
    MorbleEquipmentBonuses::For(slot, tier).ApplyTo(*item);
    return item;
}

MorbleEquipmentItemPtr ConvertToEquipmentItem(const ElementConfig* config, MorbleEquipmentSlotType slot) {
    if (!config || config->Type == Blendora::Core::Configs::Types::ElementType::Generator || !IsValidSlot(slot)) return nullptr;
    const std::string text = lowerAscii(ObjectNameOf(*config)) + " " + lowerAscii(config->CommonSettings.Name);
    for (auto keyword : slotKeywords()[static_cast<size_t>(slot)])
        if (text.find(keyword) != std::string::npos) return CreateEquipmentItemFromConfig(config, slot);
    return nullptr;
}

}  // namespace Drevikon::Vozerud::Equipment
