#pragma once
// The raw-materials warehouse: one page per material family (five, paged round), a card per
// material of the page with its name and amount, and six fixed counters of the materials the
// mall and the kitchen ask for most. Any change of the materials redraws it while it is
// enabled. The family shown is kept across openings. Unset references are skipped.
#include <vector>

#include "core/utils/Event.h"
#include "engine/scene/Handle.h"
#include "roster/materials/LaborResourceType.h"
#include "shell/windows/BaseModalWindow.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Image;
class Label;
}  // namespace engine::ui

namespace Drevikon::UI {

class MaterialsInventoryModalWindow final : public BaseModalWindow {
public:
    static constexpr const char* WindowName = "MaterialsInventoryModalWindow";
    static constexpr const char* DefaultTitle = "Raw Materials Warehouse";
    using Family = Vozerud::Configs::LaborResourceFamily;
    using Material = Vozerud::Configs::LaborResourceType;

    struct MaterialCardUI {
        Material resourceType = Material::None;  // written by the window
        engine::GameObject* cardRoot = nullptr;
        engine::ui::Image* iconImage = nullptr;
        engine::ui::Label* nameText = nullptr;
        engine::ui::Label* amountText = nullptr;
    };
    struct Parts {
        engine::ui::Label *titleText = nullptr, *currentFamilyTitleText = nullptr, *paginationText = nullptr;
        engine::ui::Button *previousFamilyButton = nullptr, *nextFamilyButton = nullptr;
        std::vector<MaterialCardUI> materialCards;
        engine::ui::Label *woodCountText = nullptr, *stoneCountText = nullptr, *ironCountText = nullptr,
                          *clayCountText = nullptr, *herbsCountText = nullptr, *spicesCountText = nullptr;
    };
    explicit MaterialsInventoryModalWindow(Parts parts);

    void Open() override;
    void NextFamily();
    void PreviousFamily();
    // Unchecked: a number outside the five shows "General" and no cards.
    void SetFamily(Family family);
    // Clamped to the five families.
    void SetFamilyIndex(int index);
    void RefreshDisplay();
    void RefreshContent() override { RefreshDisplay(); }

    Family CurrentFamily() const { return currentFamily; }
    const std::vector<MaterialCardUI>& Cards() const { return materialCards; }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    engine::Handle<engine::ui::Label> titleText, currentFamilyTitleText, paginationText;
    engine::Handle<engine::ui::Button> previousFamilyButton, nextFamilyButton;
    std::vector<MaterialCardUI> materialCards;
    engine::Handle<engine::ui::Label> woodCountText, stoneCountText, ironCountText, clayCountText, herbsCountText,
        spicesCountText;
    // Card objects, checked before each use (the scene may destroy them).
    std::vector<engine::Handle<engine::GameObject>> _cardRoots;
    std::vector<engine::Handle<engine::ui::Label>> _cardNames, _cardAmounts;

    // Not saved: kept across openings.
    Family currentFamily = Family::SilviculturalAndAgro;
    Blendora::Core::Utils::EventToken _materialsToken = 0;
};

}  // namespace Drevikon::UI
