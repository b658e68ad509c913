#pragma once
// The game's art library: every picture is drawn by the game itself, on first use, into a
// few shared atlas textures (so a screen of cells and icons draws in a handful of batches),
// and kept for the life of the process. Main thread only (text on the art uses the fonts).
//
// Resource paths it answers, as the content names them:
//   "Prefabs/Icons/Elements/<chain>_<tier>"  element icons (any such name draws an icon)
//   "Sprites/Currency/Gold|Energy|vTarnel|Splitter"  currency sprites
//   "Sprites/UI/<piece>"  the interface pieces of UiArt (cells, panels, buttons, ring…)
// and registers templates under the element icon and currency paths (see RegisterTemplates).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/art/UiArt.h"
#include "engine/render/Texture.h"

namespace Blendora::Game::Art {

class GameArt {
public:
    static constexpr int IconPixels = 128;
    static constexpr float IconUnits = 120.0f;  // size of an icon template's rectangle
    static constexpr const char* ElementIconPrefix = "Prefabs/Icons/Elements/";
    static constexpr const char* CurrencyPrefix = "Sprites/Currency/";
    static constexpr const char* UiPrefix = "Sprites/UI/";

    static engine::Sprite ElementIcon(std::string_view iconPath);
    // The icon's blocked look.
    static engine::Sprite ElementIconBlocked(std::string_view iconPath);
    static engine::Sprite Ui(UiPiece piece);
    // Any of the paths above; nothing (logged) for a path the art does not know.
    static std::optional<engine::Sprite> SpriteAt(std::string_view resourcePath);

    // The element icons of `iconPaths` not drawn yet, all at once: read from the disk cache or
    // drawn on the workers, their badges set here. For a screen about to show many kinds (the
    // board at load); ElementIcon then finds them drawn. An icon that fails here is drawn
    // when it is first asked for, as any other.
    static void DrawAhead(const std::vector<std::string>& iconPaths);

    // Templates under each element icon path (an object with the icon image and its
    // FieldElementIconComponent, IconUnits square) and each currency path (an image).
    static void RegisterTemplates(const std::vector<std::string>& paths);
    // The same for every icon and currency sprite the shipped configs name (the element
    // files of "Configs/ConfigsContainer" and its icons config). False (logged) when the
    // configs cannot be read; templates of what could be read are registered anyway.
    static bool RegisterContentTemplates();

    // Forgets every drawn picture (tests).
    static void Clear();
};

}  // namespace Blendora::Game::Art
