#pragma once
// Our splat palette shaders for the 2D figures, registered with the 2D renderer by name.
// A page's textures: _MainTex (shading and alpha), _Splat0Tex (weights of the four palette
// colours: primary 1, shaded 1, primary 2, shaded 2), _Splat1Tex (red: highlight), _LineTex
// (alpha: outline) and _SwapTex (the palette: 8 columns, one row per colour variant). The
// vertex colour's red picks the variant (× 255) and green the shift (2 swaps the pairs).
#include <string>

namespace Halvane::MorbleMixer::Engine::SplatShaders {

inline const std::string Default = "Custom/Texture Splatting Palette";
inline const std::string Graphic = "Custom/Texture Splatting Graphic Palette";
// The palette texture's layout.
inline constexpr int PaletteColumns = 8;
inline constexpr int PaletteRows = 256;

// Registers both shaders (once; later calls do nothing).
void registerAll();

}  // namespace Halvane::MorbleMixer::Engine::SplatShaders
