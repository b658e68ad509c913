/*
 * Keeps one building's card in step with the building service and the player's materials. Nearly
 * everything passes through Refresh, which reads the current state and rewrites the whole card;
 * Setup, enabling, a material change, a language change and a successful upgrade all end there.
 * The static text helpers take plain values, so the wording does not depend on a live card.
 * Widgets are held as handles and locked at each use, so one that is gone is skipped. Material and
 * language listeners last while the card is enabled, the click listener from Bind until
 * destruction or the next Bind.
 */
#include "mall/drawer/MallBuildingCardUI.h"

#include "mall/drawer/MallBuildingPicture.h"
#include "mall/drawer/MallLanguageListener.h"
#include "mall/drawer/MallBuildingWorldUI.h"

#include "core/di/DiContainer.h"
#include "core/services/ILocalizationService.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Label.h"
#include "mall/buildings/MallBuildingService.h"
#include "roster/materials/PlayerMaterialsInventory.h"

namespace Drevikon::Mall::UI {

using Vozerud::Configs::LaborResourceType;
using Vozerud::Labor::PlayerMaterialsInventory;

namespace {

// A null part becomes an empty handle, which is how an optional field stays unset.
template <class T>
engine::Handle<T> handleOf(T* component) {
    return component ? component->template handleAs<T>() : engine::Handle<T>{};
}

void write(const engine::Handle<engine::ui::Label>& label, const std::string& text) {
    if (auto* l = label.lock()) l->setText(text);
}

}  // namespace

void MallBuildingCardUI::Bind(const Fields& fields) {
    // Has to run before the handles are replaced: the listener id belongs to the old button, which
    // could not be reached afterwards.
    unbindButton();
    _buildingNameText = handleOf(fields.buildingNameText);
    _levelBadgeText = handleOf(fields.levelBadgeText);
    _costText = handleOf(fields.costText);
    _rewardText = handleOf(fields.rewardText);
    _buildingIconImage = handleOf(fields.buildingIconImage);
    _rewardIconImage = handleOf(fields.rewardIconImage);
    _upgradeButton = handleOf(fields.upgradeButton);
    _upgradeButtonText = handleOf(fields.upgradeButtonText);
    if (auto* button = _upgradeButton.lock()) _clickListener = button->onClick().addListener([this] { OnUpgradeClicked(); });
}

void MallBuildingCardUI::unbindButton() {
    // A listener id of -1 means nothing is bound, so calling this twice, or before any Bind, does
    // nothing.
    if (auto* button = _upgradeButton.lock(); button && _clickListener >= 0) button->onClick().removeListener(_clickListener);
    _clickListener = -1;
}

void MallBuildingCardUI::onEnable() {
    auto& materials = PlayerMaterialsInventory::Instance();
    // A token left from an earlier enable is removed first; otherwise the old listener would stay
    // registered with its token lost.
    if (_materialsToken) materials.OnMaterialChanged.remove(_materialsToken);
    _materialsToken = materials.OnMaterialChanged.add([this](LaborResourceType, int32_t, int32_t) { Refresh(); });
    // A hidden card is written again when it is shown.
    _languageSubscription.Clear();
    _languageSubscription += ListenToLanguageChanges([this] { Refresh(); });
    Refresh();
}

void MallBuildingCardUI::onDisable() {
    if (_materialsToken) PlayerMaterialsInventory::Instance().OnMaterialChanged.remove(_materialsToken);
    // Zero marks the token as unused, so onDestroy can run this again after a normal disable
    // without removing anything twice.
    _materialsToken = 0;
    _languageSubscription.Clear();
}

void MallBuildingCardUI::onDestroy() {
    // Both listeners capture this card, so neither may outlive it.
    onDisable();
    unbindButton();
}

void MallBuildingCardUI::Setup(std::string buildingId) {
    _buildingId = std::move(buildingId);
    Refresh();
}

std::string MallBuildingCardUI::BadgeText(int level) {
    if (level == 0) return "NOT BUILT";
    // Level 3 reads "Lv. 3 / 10"; level 10 falls through to the MAX text.
    if (level >= 1 && level <= 9) return "Lv. " + std::to_string(level) + " / 10";
    return "MAX (Lv.10)";
}

// Gold is always listed, the other costs only when above zero. With 500 gold and 20 wood needed
// and 5 wood owned, the text reads "Gold: 500 | Wood: 5/20", the wood part in ShortColor.
std::string MallBuildingCardUI::CostText(const Configs::Progression::TycoonBuildingUpgradeData& upgrade,
                                         const OwnedAmount& owned) {
    std::string text = "Gold: " + std::to_string(upgrade.GoldCost);
    if (upgrade.VTarnelCost > 0) text += " | vTARNEL: " + std::to_string(upgrade.VTarnelCost);
    const auto material = [&](const char* name, LaborResourceType type, int cost) {
        if (cost <= 0) return;
        // Without a callback the player counts as owning nothing. The comparison below is strict,
        // so owning exactly the cost already gives CoveredColor.
        const int have = owned ? owned(type) : 0;
        text += std::string(" | <color=") + (have < cost ? ShortColor : CoveredColor) + ">" + name + ": " +
                std::to_string(have) + "/" + std::to_string(cost) + "</color>";
    };
    material("Wood", LaborResourceType::WoodPine, upgrade.WoodCost);
    material("Stone", LaborResourceType::StoneGranite, upgrade.StoneCost);
    material("Iron", LaborResourceType::OreIron, upgrade.IronCost);
    return text;
}

std::string MallBuildingCardUI::UpgradeButtonText(bool possible, int level, const std::string& reason) {
    // Level 0 has nothing to upgrade yet, so its button offers construction instead.
    if (possible) return level > 0 ? "UPGRADE" : "CONSTRUCT";
    return reason.empty() ? "LOCKED" : reason;
}

std::string MallBuildingCardUI::RewardText(const std::string& rewardName) {
    // The reward line has a key of its own in every language; without the localisation it reads
    // as in English.
    if (auto* localization = Blendora::SimpleDI::DiContainer::TryGet<Blendora::Core::Services::ILocalizationService>()) {
        std::string text = localization->Get("ORDERS_REWARD", {rewardName});
        // An empty result or the key itself is taken as a missing translation and falls back to
        // the English text.
        if (!text.empty() && text != "ORDERS_REWARD") return text;
    }
    return "Reward: " + rewardName;
}

std::string MallBuildingCardUI::RewardName(const Blendora::Core::Configs::Elements::ElementConfig& reward) {
    return reward.CommonSettings.Name.empty() ? reward.AssetName : reward.CommonSettings.Name;
}

// The icon exists only as a template, so a temporary instance is made to read its sprite. That
// happens on each Refresh whose next level has a generator.
std::optional<engine::Sprite> MallBuildingCardUI::RewardSprite(const Blendora::Core::Configs::Elements::ElementConfig& reward) {
    const std::string& path = reward.GetIconComponent();
    if (path.empty() || !engine::Templates::has(path)) return std::nullopt;
    engine::GameObject* icon = engine::Templates::instantiate(path);
    if (!icon) return std::nullopt;
    std::optional<engine::Sprite> sprite;
    // The template itself first, then its children, depth first.
    for (auto* image : icon->getAllInChildren<engine::ui::Image>(true))
        if (image->sprite()) {
            sprite = image->sprite();
            break;
        }
    // The sprite was copied out above, so the temporary instance can go at once and does not
    // linger in the scene.
    icon->destroyImmediate();
    return sprite;
}

void MallBuildingCardUI::showRewardIcon(std::optional<engine::Sprite> sprite) {
    auto* icon = _rewardIconImage.lock();
    if (!icon) return;
    const bool shown = sprite.has_value();
    icon->setSprite(std::move(sprite));
    // Without a sprite the image is switched off, so no blank square is left where the icon was.
    icon->setEnabled(shown);
}

namespace {

// A button that cannot be pressed is grey, so it never looks like one that can.
constexpr engine::ui::Color kUnavailableButton{0.36f, 0.35f, 0.42f, 1.0f};

}  // namespace

// Until the building id, the service and its table are all there, this returns without touching
// the card. Setup and onEnable may therefore come in either order, as each of them refreshes.
void MallBuildingCardUI::Refresh() {
    if (_buildingId.empty()) return;
    auto* service = MallBuildingService::Instance();
    if (!service || !service->UnlocksConfig()) return;
    const auto* building = service->UnlocksConfig()->GetBuilding(_buildingId);
    if (!building) return;

    const int level = service->GetBuildingLevel(_buildingId);
    if (auto* icon = _buildingIconImage.lock())
        if (auto* picture = icon->gameObject().get<MallBuildingPicture>()) picture->Show(_buildingId, level);
    write(_buildingNameText, MallBuildingWorldUI::LocalizedBuildingName(_buildingId, building->DisplayName));
    write(_levelBadgeText, BadgeText(level));

    auto* button = _upgradeButton.lock();
    const auto* next = service->GetNextUpgrade(_buildingId);
    // Both conditions must hold for a purchasable level: the service names a next upgrade and the
    // building is below level 10. A table that ends early, say after level 6, therefore shows the
    // maxed card too if the service finds no next entry.
    if (next && level <= 9) {
        auto& materials = PlayerMaterialsInventory::Instance();
        write(_costText, CostText(*next, [&](LaborResourceType type) { return materials.GetAmount(type); }));
        if (next->GeneratorReward) {
            write(_rewardText, level > 0 ? RewardText(RewardName(*next->GeneratorReward))
                                         : "Unlocks: " + RewardName(*next->GeneratorReward));
            showRewardIcon(RewardSprite(*next->GeneratorReward));
        } else {
            // Otherwise the reward of the level just bought would still show.
            write(_rewardText, "");
            showRewardIcon(std::nullopt);
        }
        std::string reason;
        // The service decides whether the upgrade is possible and supplies the reason, which the
        // button then shows in place of its action.
        const bool possible = service->CanUpgradeBuilding(_buildingId, reason);
        if (button) button->setInteractable(possible);
        paintUpgradeButton(possible);
        write(_upgradeButtonText, UpgradeButtonText(possible, level, reason));
    } else {
        write(_costText, "Max expansion reached");
        write(_rewardText, "Supreme generator active");
        showRewardIcon(std::nullopt);
        if (button) button->setInteractable(false);
        paintUpgradeButton(false);
        write(_upgradeButtonText, "MAXED");
    }
}

void MallBuildingCardUI::paintUpgradeButton(bool available) {
    auto* button = _upgradeButton.lock();
    engine::ui::Graphic* graphic = button ? button->targetGraphic() : nullptr;
    if (!graphic) return;
    // The button's own colour is remembered once, before the first repaint; read any later, it
    // could be the grey set below, and the button would never get its colour back.
    if (!_upgradeButtonColor) _upgradeButtonColor = graphic->color();
    graphic->setColor(available ? *_upgradeButtonColor : kUnavailableButton);
}

void MallBuildingCardUI::OnUpgradeClicked() {
    auto* service = MallBuildingService::Instance();
    if (!service || _buildingId.empty()) return;
    // A refused upgrade leaves the card as it is; the service checks again here, whatever state
    // the button showed.
    if (service->TryUpgradeBuilding(_buildingId)) Refresh();
}

}  // namespace Drevikon::Mall::UI
