#pragma once
// The inspector of one Morble, opened from a roster card: its header, its 3D figure on the
// paper doll that the player turns by dragging, the EXP potion and energy-drink buttons with
// their stock, and two main tabs: equipment (six gear slots and a gear summary) and work, with
// the labour and dungeon sub-tabs (previews, dispatch, countdowns, drinks, claims and the loot
// window). A plain scene component, not one of the modal windows the back key closes; its own
// close and back buttons close it. It owns no stored data: equipping, potions, drinks and
// shifts go through the roster and labour services, which keep them.
//
// The labour and dungeon half lives in MorblePaperDollInspectorLabor.cpp.
#include <optional>
#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "roster/equipment/MorbleEquipmentItem.h"
#include "roster/equipment/MorbleEquipmentSlotType.h"
#include "roster/labour/LaborShiftRecords.h"
#include "roster/model/MorbleModel.h"

namespace engine::ui {
class Button;
class Image;
class Label;
class Slider;
}  // namespace engine::ui

namespace Drevikon::Vozerud::UI {

class MorblePaperDollTouchRotate;

class MorblePaperDollInspectorWindow final : public engine::Component {
public:
    static constexpr int LaborUnlockLevel = 5;
    static constexpr int DungeonUnlockLevel = 15;
    static constexpr int ShownSlots = 6;

    static MorblePaperDollInspectorWindow* Instance();
    // Builds the inspector (hidden) under the parent, stretched over it.
    static MorblePaperDollInspectorWindow& BuildInto(engine::GameObject& parent);

    const Model::MorbleModelPtr& CurrentMorble() const { return _currentMorble; }
    void Open(const Model::MorbleModelPtr& morble);
    void Close();
    void RefreshAll();
    bool IsShown() const;

    void SwitchMainTab(bool isEquipment);
    void SwitchTab(bool isLabor);
    void OnSlotClicked(Equipment::MorbleEquipmentSlotType slot);
    void OnUseExpPotionClicked();
    void OnUseSpeedPotionClicked();
    void OnSpeedUpVTarnelClicked();

    // Labour and dungeon.
    void RefreshLaborState();
    void RefreshDungeonState();
    void OnToggleBreakdownClicked();
    void OnSendToWorkClicked();
    void OnEnterDungeonClicked();
    void OnClaimRewardsClicked();
    void ShowLootModal(const Labor::LaborShiftRewardResult& result, bool isStandalone);
    void OnLootModalCloseClicked();

    // Scene parts (set by BuildInto):
    engine::Handle<engine::GameObject> modalRoot;
    engine::Handle<engine::ui::Button> closeButton, backButton;
    engine::Handle<engine::ui::Label> morbleNameText, morbleIdText, morbleClassText, morbleLevelText, morbleTitleText;
    engine::Handle<engine::ui::Image> paperDollRawImage;
    // The starter avatar's picture in the header, shown when the doll shows that avatar.
    engine::Handle<engine::ui::Image> headerPortraitImage;
    engine::Handle<MorblePaperDollTouchRotate> touchRotate;
    engine::Handle<engine::ui::Button> useExpPotionButton, useSpeedPotionButton;
    engine::Handle<engine::ui::Label> expPotionsCountText, speedPotionsCountText;
    engine::Handle<engine::ui::Button> slotButtons[ShownSlots];
    engine::Handle<engine::ui::Image> slotIcons[ShownSlots];
    engine::Handle<engine::ui::Label> equipmentBonusSummaryText;
    engine::Handle<engine::ui::Button> tabEquipmentMainButton, tabLaborMainButton, tabLaborButton, tabDungeonButton;
    engine::Handle<engine::GameObject> equipmentMainContent, laborMainContent, laborTabContent, dungeonTabContent;
    engine::Handle<engine::ui::Image> tabEquipmentMainHighlight, tabLaborMainHighlight, tabLaborHighlight, tabDungeonHighlight;
    engine::Handle<engine::ui::Label> laborDurationText, projectedLootText, luckyProcChanceText, breakdownDetailsText,
        workingCountdownText;
    engine::Handle<engine::ui::Button> toggleBreakdownButton, sendToWorkButton, speedUpVTarnelButton, claimRewardsButton;
    engine::Handle<engine::GameObject> breakdownContainer, idleContainer, workingContainer, readyContainer;
    // The fill of the shift's progress bar: its right anchor follows the progress.
    engine::Handle<engine::ui::Image> workingProgressBar;
    engine::Handle<engine::ui::Label> dungeonDurationText, dungeonSuccessRateText, dungeonRequirementsText;
    engine::Handle<engine::ui::Button> enterDungeonButton;
    engine::Handle<engine::GameObject> lootModalContainer;
    engine::Handle<engine::ui::Label> lootModalTitleText, lootModalContentText;
    engine::Handle<engine::ui::Button> lootModalCloseButton;

protected:
    void awake() override;
    void update() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    void BindButtons();
    void RefreshHeaderPortrait();
    void RefreshEquipmentSlots();
    void UpdateSlotVisual(engine::ui::Image* icon, const Equipment::MorbleEquipmentItemPtr& item,
                          Equipment::MorbleEquipmentSlotType slot);
    std::optional<engine::Sprite> GetSpriteForEquipmentItem(const Equipment::MorbleEquipmentItemPtr& item) const;
    std::optional<engine::Sprite> GetGhostSpriteForSlot(Equipment::MorbleEquipmentSlotType slot) const;
    void ArrangeForShape(bool wide);
    // Labour half.
    void SetLaborState(engine::GameObject* shown);
    void UpdateLaborCountdown(const Labor::LaborShiftActive& shift);
    void UpdateDungeonCountdown(const Labor::LaborShiftActive& shift);

    // Not saved:
    Model::MorbleModelPtr _currentMorble;
    bool _isLaborTab = true;
    bool _isStandaloneLootModal = false;
    int _arrangedWide = -1;
    engine::Handle<engine::GameObject> _dollArea, _contentArea;
};

}  // namespace Drevikon::Vozerud::UI
