#pragma once
// The gene operations over any gene tables: decoding the 512-bit genes, the adult combo,
// the body and part sample lookups and the colour variant lookups.
#include <array>
#include <optional>
#include <string>

#include "mixer/mixer2d/genes/IMorbleGenesStuff.h"

namespace Halvane::MorbleMixer::MorbleGenesStuffExtensions {

inline constexpr std::array<MorblePartType, 6> MORBLE_PART_TYPES = {MorblePartType::eyes, MorblePartType::mouth,
                                                                     MorblePartType::ears, MorblePartType::horn,
                                                                     MorblePartType::back, MorblePartType::tail};

CharacterClass CharacterClassFromValue(int val);
MorbleBodyStructure GetMorbleBodyStructure512(const GeneNumber& genes);
MorbleCombo GetAdultCombo(const IMorbleGenesStuff& stuff, const MorbleBodyStructure& bodyStructure);
int GetMorbleColorsVariant(const IMorbleGenesStuff& stuff, int primaryValue, int bodySkin, const std::string& bodyClass);
int GetMorbleColorPartShift(const IMorbleGenesStuff& stuff, int variantIndex);
// Empty when the body table is empty.
std::string GetBodySample(const IMorbleGenesStuff& stuff, int value, int skin, bool isMystic);
std::optional<std::string> GetPartSample(const IMorbleGenesStuff& stuff, MorblePartType partType,
                                         const MorblePartStructure* partStructure);

}  // namespace Halvane::MorbleMixer::MorbleGenesStuffExtensions
