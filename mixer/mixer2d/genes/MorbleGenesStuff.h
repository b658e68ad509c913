#pragma once
// The three tables of the 2D genes resource ("version" 3): colour variants, body samples and
// part samples, loaded once and only read afterwards. Lookups never log and never change
// the tables; on tables never loaded they find nothing.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mixer/mixer2d/genes/IMorbleGenesStuff.h"

namespace Halvane::MorbleMixer {

class MorbleGenesStuff final : public IMorbleGenesStuff {
public:
    // A wrong or missing "version" loads nothing, silently. A text that is no JSON object,
    // lacks "items" or one of its arrays, or holds a colour that is not hexadecimal (or
    // binary for "partColorShift") throws std::runtime_error to the caller.
    void Load(std::string_view jsonStr);
    bool loaded() const { return _loaded; }

    const std::vector<VozeruDkinColor>& vozeruDkinColors() const override { return _colors; }
    const std::vector<MorbleBodySample>& bodySamples() const override { return _bodies; }
    const std::vector<MorblePartSample>& partSamples() const { return _parts; }

    const MorblePartSample* FindPart(const std::string& className, const std::string& partType, int partValue) const;
    std::optional<std::string> OverridePartSample(const std::string& partType, const std::string& sampleName, int stage,
                                                  int skin, bool fallbackDefault) const override;
    std::optional<std::string> GetPartSampleCustom(const std::string& partType, const MorblePartStructure* partStructure,
                                                   int stage, int skin) const override;
    MorbleBodyStructure GetMorbleBodyStructure512(const GeneNumber& genes) const override;
    MorbleCombo GetAdultCombo(const MorbleBodyStructure& bodyStructure) const override;
    int GetMorbleColorVariant(int primaryValue, int bodySkin, const std::string& bodyClass) const override;
    int GetMorbleColorPartShift(int variantIndex) const override;

private:
    bool _loaded = false;
    std::vector<VozeruDkinColor> _colors;
    std::vector<MorbleBodySample> _bodies;
    std::vector<MorblePartSample> _parts;
};

}  // namespace Halvane::MorbleMixer
