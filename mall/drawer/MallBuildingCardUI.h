#pragma once
// One building's card in the drawer: name, level badge, the next level's cost against the
// player's own materials (red while short, green once covered), the generator it gives, and
// the upgrade button that asks the building service for the upgrade. Every interface field is
// optional; a missing one is not written. The card follows material changes, building changes
// and its own upgrades, and writes its texts again in a new language.
//
// A next level without a generator clears the reward text and hides the reward icon, so a
// card never shows the reward of the level it has already bought. Main thread only.
#include <functional>
#include <optional>
#include <string>

#include "core/config/elements/ElementConfig.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/ui/Color.h"
#include "core/messages/Subscriptions.h"
#include "core/utils/Event.h"
#include "mall/config/MallTycoonUnlocksConfig.h"
#include "roster/materials/LaborResourceType.h"

namespace engine::ui {
class Button;
class Image;
class Label;
}  // namespace engine::ui

namespace Drevikon::Mall::UI {

class MallBuildingCardUI final : public engine::Component {
public:
    static constexpr const char* ShortColor = "#FF6B6B";
    static constexpr const char* CoveredColor = "#A8FFB2";

    struct Fields {
        engine::ui::Label* buildingNameText = nullptr;
        engine::ui::Label* levelBadgeText = nullptr;
        engine::ui::Label* costText = nullptr;
        engine::ui::Label* rewardText = nullptr;
        engine::ui::Image* buildingIconImage = nullptr;  // its picture, when it has one, follows the building
        engine::ui::Image* rewardIconImage = nullptr;
        engine::ui::Button* upgradeButton = nullptr;
        engine::ui::Label* upgradeButtonText = nullptr;
    };
    // The template's parts; the upgrade click is bound to the button given here.
    void Bind(const Fields& fields);

    void Setup(std::string buildingId);
    void Refresh();
    const std::string& BuildingId() const { return _buildingId; }

    engine::ui::Label* NameText() const { return _buildingNameText.lock(); }
    engine::ui::Label* BadgeLabel() const { return _levelBadgeText.lock(); }
    engine::ui::Label* CostLabel() const { return _costText.lock(); }
    engine::ui::Label* RewardLabel() const { return _rewardText.lock(); }
    engine::ui::Image* RewardIcon() const { return _rewardIconImage.lock(); }
    engine::ui::Image* BuildingIcon() const { return _buildingIconImage.lock(); }
    engine::ui::Button* UpgradeButton() const { return _upgradeButton.lock(); }
    engine::ui::Label* UpgradeButtonLabel() const { return _upgradeButtonText.lock(); }

    // "NOT BUILT", "Lv. n / 10" or "MAX (Lv.10)".
    static std::string BadgeText(int level);
    using OwnedAmount = std::function<int(Vozerud::Configs::LaborResourceType)>;
    static std::string CostText(const Configs::Progression::TycoonBuildingUpgradeData& upgrade, const OwnedAmount& owned);
    // "UPGRADE" / "CONSTRUCT" when possible, else the refusal's reason or "LOCKED".
    static std::string UpgradeButtonText(bool possible, int level, const std::string& reason);
    // "Reward: <name>" in the player's language.
    static std::string RewardText(const std::string& rewardName);
    // The element's display name, else its asset name.
    static std::string RewardName(const Blendora::Core::Configs::Elements::ElementConfig& reward);
    // The sprite of the first image with one in the element's icon template; none without.
    static std::optional<engine::Sprite> RewardSprite(const Blendora::Core::Configs::Elements::ElementConfig& reward);

    // Clicks the upgrade as the button does.
    void OnUpgradeClicked();

protected:
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void paintUpgradeButton(bool available);
    void unbindButton();
    void showRewardIcon(std::optional<engine::Sprite> sprite);

    // Set in the template:
    engine::Handle<engine::ui::Label> _buildingNameText;
    engine::Handle<engine::ui::Label> _levelBadgeText;
    engine::Handle<engine::ui::Label> _costText;
    engine::Handle<engine::ui::Label> _rewardText;
    engine::Handle<engine::ui::Image> _buildingIconImage;
    engine::Handle<engine::ui::Image> _rewardIconImage;
    engine::Handle<engine::ui::Button> _upgradeButton;
    engine::Handle<engine::ui::Label> _upgradeButtonText;
    std::string _buildingId;
    // Not saved:
    std::optional<engine::ui::Color> _upgradeButtonColor;  // the button's own, shown while it can be pressed
    int _clickListener = -1;
    Blendora::Core::Utils::EventToken _materialsToken = 0;
    Blendora::Core::Messages::Subscriptions _languageSubscription;  // while enabled
};

}  // namespace Drevikon::Mall::UI
