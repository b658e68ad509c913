#pragma once
// The "EQUIP TOOL" picker for one gear slot of one Morble. The slot belongs to a body part;
// the part's labour config names the evolution chain whose merge elements serve as its tools,
// and the part's stage the tiers it may wear. One row per allowed tier with the bonus that
// tier gives, and "EQUIP" where an element of that tier lies in storage or on an open board
// cell. Equipping makes an item from the element and hands it to the inventory service, which
// takes one such element away and saves; then the picker closes and the inspector redraws.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "roster/equipment/MorbleEquipmentSlotType.h"
#include "roster/model/MorbleModel.h"

namespace Blendora::Core::Configs::Elements {
class ElementConfig;
}
namespace Blendora::Core::Configs::Data {
class EvolutionData;
}
namespace engine::ui {
class Button;
class Label;
}  // namespace engine::ui

namespace Drevikon::Vozerud::UI {

class MorblePaperDollInspectorWindow;

class MorbleEquipmentSelectorModal final : public engine::Component {
public:
    static MorbleEquipmentSelectorModal* Instance();

    void Open(const Model::MorbleModelPtr& morble, Equipment::MorbleEquipmentSlotType slot, MorblePaperDollInspectorWindow* parent);
    void Close();
    bool IsShown() const;

    // "+{0}% Resource Extraction" and the others: what a tool of tier t gives in the slot.
    static std::string GetStatBonusText(Equipment::MorbleEquipmentSlotType slot, int32_t tier);
    // "03_Tailor_Shop" -> "TAILOR SHOP"; "STANDARD TOOL" for none.
    static std::string ChainLabel(const std::string& toolChain);
    static const char* FallbackChainName(Equipment::MorbleEquipmentSlotType slot);
    // The body part a slot pairs with (slots 1 to 5: the part type of that number, else Eyes).
    static const Model::MorblePartModel* PartForSlot(const Model::MorbleModel& morble, Equipment::MorbleEquipmentSlotType slot);
    // The part's tool chain from the labour service's part data ("" when none is known).
    static std::string ToolChainOf(const Model::MorblePartModel* part);
    // The evolution chain of a tool chain name (its words, any letter case), else the slot's
    // fallback chain (exact letter case); none without a scheme or a match.
    static std::shared_ptr<const Blendora::Core::Configs::Data::EvolutionData> FindToolChain(const std::string& toolChain,
                                                                                            Equipment::MorbleEquipmentSlotType slot);

    struct EquipmentOptionUI {
        std::shared_ptr<const Blendora::Core::Configs::Elements::ElementConfig> config;
        int32_t tier = 0;
        int32_t storageCount = 0;
        int32_t boardCount = 0;
        engine::Handle<engine::GameObject> rowObject;
        engine::Handle<engine::ui::Button> equipButton;
        int32_t TotalCount() const { return storageCount + boardCount; }
    };
    const std::vector<EquipmentOptionUI>& Options() const { return _options; }
    engine::ui::Label* PartInfoText() const { return _partInfoText.lock(); }
    engine::ui::Label* TierRangeText() const { return _tierRangeText.lock(); }
    engine::ui::Label* EmptyStateText() const { return _emptyStateText.lock(); }
    bool EmptyStateShown() const;
    void OnEquipOptionClicked(const EquipmentOptionUI& option);

protected:
    void awake() override;
    void onDestroy() override;

private:
    void EnsureModalUI();
    void PopulateOptions();
    void ShowEmptyState(const std::string& message);
    void CreateOptionRow(const std::shared_ptr<const Blendora::Core::Configs::Elements::ElementConfig>& config, int32_t tier,
                         int32_t storage, int32_t board);

    engine::Handle<engine::ui::Label> _partInfoText, _tierRangeText, _emptyStateText;
    engine::Handle<engine::GameObject> _rowsContainer, _emptyStateContainer;
    Model::MorbleModelPtr _currentMorble;
    Equipment::MorbleEquipmentSlotType _currentSlot = Equipment::MorbleEquipmentSlotType::Helmet;
    engine::Handle<MorblePaperDollInspectorWindow> _parentWindow;
    bool _isBuilt = false;
    std::vector<EquipmentOptionUI> _options;
};

}  // namespace Drevikon::Vozerud::UI
