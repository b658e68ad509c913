#pragma once
// The HUD's phone and tablet geometry, applied to its named children: "MasterRow" with
// "ProfileCard" (its "HeaderRow" with "AvatarFrame", "LevelBadge", "PlayerName", and its
// "ExpRow" with "ExpText"), "TroopsColumn", "CurrenciesColumn" (rows with "Icon" and "Text")
// and "ActionsContainer". Phone: two tiers 240 high, the troops under the profile. Tablet:
// one strip 115 high, the troops beside it and the currencies side by side. A missing child
// is skipped. Applying the same layout twice gives the same result.
namespace engine {
class GameObject;
}
namespace engine::ui {
class RectTransform;
}

namespace Drevikon::UI {

struct HudLayoutMetrics {
    float height = 0;        // of the HUD
    float width = 0;         // W: the room of the master row
    float profileWidth = 0;  // p
    float actionsWidth = 0;  // a
    float currenciesWidth = 0;  // c
    float actionButton = 0;
    float innerWidth = 0;  // i, inside the profile card
    // Tablet: the width of each of the three side-by-side currency rows.
    float currencyRowWidth = 0;

    // W from the parent's width; s is the master row's spacing (14 without a group).
    static HudLayoutMetrics For(bool tablet, float parentWidth, float rightInset, float spacing = 14.0f);
};

class HudLayout {
public:
    // Lays the HUD object out; false when it has no rectangle (nothing changed).
    static bool Apply(engine::GameObject& hud, bool tablet, float rightInset);
    // Raises every label under the root to at least `least` units, its auto-size range
    // too, so no text is drawn smaller than a player can read on the current screen.
    static void FloorTextSizes(engine::GameObject& root, float least);
    // Fits the currency label of one row: no wrapping, auto size between the two sizes.
    static void ApplyCurrencyTextMetrics(engine::ui::RectTransform* row, float rowWidth, float maxFontSize,
                                         float minFontSize);
};

}  // namespace Drevikon::UI
