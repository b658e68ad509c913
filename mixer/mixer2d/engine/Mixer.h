#pragma once
// The entry to the 2D mixer: loads the gene tables, the sample skeletons and animations, the
// base materials and the splat atlas once, then hands out one Morble2dBuilder. Init either
// leaves the mixer whole or throws (std::runtime_error) with nothing kept, so a later Init
// tries again. Main thread only; Reset drops everything (process end, tests).
#include <map>
#include <memory>
#include <string>

#include "engine/skeleton2d/SkeletonAnimation.h"
#include "engine/ui/widgets/SkeletonGraphic.h"
#include "mixer/mixer2d/engine/IMysticIdController.h"
#include "mixer/mixer2d/engine/Morble2dBuilder.h"

namespace Halvane::MorbleMixer::Engine {

class Mixer {
public:
    static const std::map<std::string, std::string>& BASE_SHADERS();

    static void Init();
    static bool initialized();
    // Null, with a warning, before a successful Init.
    static Morble2dBuilder* Builder();
    // Builds the figure onto the component (replacing what it showed); for a mystic body the
    // id display that the caller ticks with the figure. Throws when the mixer is not ready
    // or the genes break the assembly; a failed conversion leaves the component empty.
    static std::unique_ptr<IMysticIdController> SpawnSkeletonAnimation(engine::skeleton2d::SkeletonAnimation& skeletonAnimation,
                                                                       const std::string& morbleId, const std::string& genesStr,
                                                                       float scale);
    // The same for a figure drawn on a canvas: built on the single-page atlas, drawn with the
    // builder's shared interface material; a mystic body gets a MysticIdGraphicController on
    // the graphic's object. Throws as above.
    static void SpawnSkeletonGraphic(engine::ui::SkeletonGraphic& skeletonGraphic, const std::string& morbleId,
                                     const std::string& genesStr, float scale);
    static void Reset();

private:
    static void LoadMixer();
    static MaterialMap LoadMorbleMaterials();
    static std::map<std::string, SplatAtlasStuff> LoadMorbleAtlasStuff();
};

}  // namespace Halvane::MorbleMixer::Engine
