#pragma once
// The three tables of the 2D genes resource and a Morble's decoded genes.
#include <map>
#include <string>
#include <vector>

#include "mixer/mixer2d/genes/CharacterClass.h"

namespace Halvane::MorbleMixer {

// A combo: part key → sample name, plus class, id and build options (ordinal keys).
using MorbleCombo = std::map<std::string, std::string>;

struct VozeruDkinColor {
    int skin = 0;
    CharacterClass characterClass = CharacterClass::beast;  // none: any class
    int colorValue = 0;                                     // -1: any
    int primary1 = 0, shaded1 = 0, primary2 = 0, shaded2 = 0, line = 0;
    int partColorShift = 0;  // bit 6 the body … bit 0 the mouth
};

struct MorbleBodySample {
    int skin = 0;
    int bodyValue = 0;    // -1: any
    int mysticValue = 0;  // 1 mystic, 0 not, -1 either
    std::string bodyName;
};

struct MorblePartSample {
    CharacterClass characterClass = CharacterClass::beast;
    MorblePartType partType = MorblePartType::eyes;
    int partValue = 0;
    std::vector<std::string> skins;     // per part skin gene; entry 0 is the fallback
    std::vector<std::string> skinsLv2;  // the same for stage 1
};

struct MorblePartGroupStructure {
    CharacterClass characterClass = CharacterClass::beast;
    int value = 0;
};

struct MorblePartStructure {
    int stageCap = 2;
    int stage = 0;
    int reservation = 0;
    bool skinInheritAbility = false;
    int skin = 0;
    std::vector<MorblePartGroupStructure> groups;  // three, in gene order
};

struct MorbleBodyStructure {
    CharacterClass characterClass = CharacterClass::beast;
    std::vector<int> body;
    int bodySkin = 0;
    int contribution = 0;
    std::vector<int> primaryColors;
    std::vector<int> secondaryColors;
    std::map<MorblePartType, MorblePartStructure> parts;
};

}  // namespace Halvane::MorbleMixer
