/*
 * Declares the queries that lead from a gene number to a combo, keeping callers apart from how the
 * tables are stored and searched. The genes are decoded by GetMorbleBodyStructure512 first, and
 * its result is what GetAdultCombo takes.
 */
#pragma once
// The gene tables as the 2D builder reaches them.
#include <optional>
#include <string>
#include <vector>

#include "mixer/mixer2d/genes/GeneNumber.h"
#include "mixer/mixer2d/genes/MorbleGenesRecords.h"

namespace Halvane::MorbleMixer {

class IMorbleGenesStuff {
public:
    virtual ~IMorbleGenesStuff() = default;
    // Empty until the tables are loaded.
    virtual const std::vector<VozeruDkinColor>& vozeruDkinColors() const = 0;
    virtual const std::vector<MorbleBodySample>& bodySamples() const = 0;
    // In MorbleGenesStuff, -1 for stage or skin keeps what sampleName already stands for, and a
    // name found in no row comes back unchanged.
    virtual std::optional<std::string> OverridePartSample(const std::string& partType, const std::string& sampleName,
                                                          int stage, int skin, bool fallbackDefault) const = 0;
    // MorbleGenesStuff returns nothing for a null partStructure or an unknown part, so callers
    // have to handle the empty optional.
    virtual std::optional<std::string> GetPartSampleCustom(const std::string& partType, const MorblePartStructure* partStructure,
                                                           int stage, int skin) const = 0;
    virtual MorbleBodyStructure GetMorbleBodyStructure512(const GeneNumber& genes) const = 0;
    virtual MorbleCombo GetAdultCombo(const MorbleBodyStructure& bodyStructure) const = 0;
    virtual int GetMorbleColorVariant(int primaryValue, int bodySkin, const std::string& bodyClass) const = 0;
    virtual int GetMorbleColorPartShift(int variantIndex) const = 0;
};

}  // namespace Halvane::MorbleMixer
