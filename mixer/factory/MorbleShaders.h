#pragma once
// The shaders the creature catalogue's materials name, registered with the 3D renderer's
// shader library:
//   "Morble/Toon"    skin: colour x mix(_SecondaryColor, _PrimaryColor, vertex alpha), so one
//                    mesh carries both gene colours; two light bands
//   "Morble/Detail"  eyes, mouths, claws: the vertex colour as painted, same light bands
//   "Morble/Shiny"   the skin tint of "Morble/Toon" with a highlight of strength _Gloss
// Everything lit above the shadow band shows its colour exactly, whatever the light's
// strength, which is what makes the gene colours read the same in every scene.
#include <string_view>

namespace Halvane::MorbleMixer3D {

class MorbleShaders {
public:
    static constexpr std::string_view Toon = "Morble/Toon";
    static constexpr std::string_view Detail = "Morble/Detail";
    static constexpr std::string_view Shiny = "Morble/Shiny";

    // Adds the three shaders unless they are there already (registering again would make the
    // renderer compile them again).
    static void Register();
};

}  // namespace Halvane::MorbleMixer3D
