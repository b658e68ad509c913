/*
 * Shows a building's name and level on a canvas in the world and keeps that canvas turned with the
 * camera. The texts come from the parent building view: refresh reads its id and level and passes
 * them to UpdateUI. Names are looked up in the localisation first and otherwise made from the
 * fixed table or the id itself. Setup and SetCamera supply the references, while awake, refresh
 * and lateUpdate look up missing ones, so the label also works when nothing was handed in.
 */
#include "mall/drawer/MallBuildingWorldUI.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/di/DiContainer.h"
#include "core/services/ILocalizationService.h"
#include "engine/render3d/Camera.h"
#include "engine/scene/Transform.h"
#include "engine/ui/widgets/Label.h"
#include "mall/camera/MallCameraController.h"
#include "mall/drawer/MallLanguageListener.h"
#include "mall/plots/MallBuildingView.h"

namespace Drevikon::Mall::UI {

namespace {

// The order matters: LocalizedBuildingName builds its translation key from an entry's position, so
// moving or inserting a row would give buildings each other's names.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kFixedNames{{
    {"Building_01_Restaurant", "Restaurant"},
    {"Building_02_Construction_Workshop", "Construction Workshop"},
    {"Building_03_Alchemical_Laboratory", "Alchemical Laboratory"},
    {"Building_04_Tool_Blacksmith", "Tool Blacksmith"},
    {"Building_05_Combat_Armory", "Combat Armory"},
    {"Building_06_Armor_Workshop", "Armor Workshop"},
    {"Building_07_Furniture_Workshop", "Furniture Workshop"},
    {"Building_08_Jewelry_House", "Jewelry House"},
    {"Building_09_Tailor_Shop", "Tailor Shop"},
    {"Building_10_Hunting_And_Fishing_Outpost", "Hunting and Fishing Outpost"},
}};

// After an erase the search goes on from the same spot, where the following text now begins. The
// piece to remove must not be empty, as the loop would then never end.
void removeAll(std::string& text, std::string_view what) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

engine::Camera* firstCamera() {
    const auto cameras = engine::Camera::allByDepth();
    return cameras.empty() ? nullptr : cameras.front();
}

}  // namespace

// Gives an English name for any id. One outside the table is cut down step by step:
// "Building_11_Toy_Shop" becomes "11_Toy_Shop", then "Toy_Shop", then "Toy Shop".
std::string MallBuildingWorldUI::GetFriendlyBuildingName(std::string_view buildingId) {
    if (buildingId.empty()) return "Building";
    for (const auto& [id, name] : kFixedNames)
        if (id == buildingId) return std::string(name);
    std::string text(buildingId);
    removeAll(text, "Building_");
    removeAll(text, "Gen_");
    const size_t first = text.find('_');
    // Drops the leading number with its underscore. An underscore at the very start or end is left
    // alone, so this step cannot empty the text.
    if (first != std::string::npos && first > 0 && first < text.size() - 1) text.erase(0, first + 1);
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

// The fallback is returned when there is no localisation, the id is not in the fixed table, or the
// key has no translation.
std::string MallBuildingWorldUI::LocalizedBuildingName(std::string_view buildingId, std::string fallback) {
    auto* localization = Blendora::SimpleDI::DiContainer::TryGet<Blendora::Core::Services::ILocalizationService>();
    if (!localization) return fallback;
    for (size_t i = 0; i < kFixedNames.size(); ++i)
        if (kFixedNames[i].first == buildingId) {
            // Positions count from 0 and keys from 01: the first entry asks for
            // "MALL_SHOP_01_NAME", the tenth for "MALL_SHOP_10_NAME".
            const std::string number = (i + 1 < 10 ? "0" : "") + std::to_string(i + 1);
            const std::string key = "MALL_SHOP_" + number + "_NAME";
            std::string name = localization->Get(key);
            // Getting the key back is treated like an empty text, so a raw key does not end up on
            // the sign.
            return name.empty() || name == key ? fallback : name;
        }
    return fallback;
}

// Replaces all four references, and a null argument clears its handle. A cleared view is searched
// for again by the refresh at the end.
void MallBuildingWorldUI::Setup(engine::ui::Label* nameText, engine::ui::Label* levelText, engine::GameObject* canvas,
                                MallBuildingView* buildingView) {
    _buildingNameText = nameText ? nameText->handleAs<engine::ui::Label>() : engine::Handle<engine::ui::Label>{};
    _levelText = levelText ? levelText->handleAs<engine::ui::Label>() : engine::Handle<engine::ui::Label>{};
    _worldCanvas = canvas ? canvas->handle() : engine::Handle<engine::GameObject>{};
    _parentBuildingView = buildingView ? buildingView->handleAs<MallBuildingView>() : engine::Handle<MallBuildingView>{};
    refresh();
}

void MallBuildingWorldUI::SetCamera(engine::Camera* camera) {
    _mainCamera = camera ? camera->handleAs<engine::Camera>() : engine::Handle<engine::Camera>{};
}

void MallBuildingWorldUI::awake() {
    // Only empty references are filled in, so whatever Setup or SetCamera gave beforehand is kept.
    if (!_parentBuildingView.lock())
        if (auto* view = gameObject().getInParent<MallBuildingView>()) _parentBuildingView = view->handleAs<MallBuildingView>();
    if (!_worldCanvas.lock()) _worldCanvas = gameObject().handle();
    if (!_mainCamera.lock()) SetCamera(firstCamera());
}

void MallBuildingWorldUI::start() { refresh(); }
void MallBuildingWorldUI::onEnable() {
    // Clearing first keeps a single language listener however often the label is enabled.
    _languageSubscription.Clear();
    _languageSubscription += ListenToLanguageChanges([this] { refresh(); });
    refresh();
}

void MallBuildingWorldUI::onDisable() { _languageSubscription.Clear(); }

void MallBuildingWorldUI::refresh() {
    // The view is looked for here as well, since a label may have been placed under its building
    // only after awake. With no view the texts stay as they are.
    if (!_parentBuildingView.lock())
        if (auto* view = gameObject().getInParent<MallBuildingView>()) _parentBuildingView = view->handleAs<MallBuildingView>();
    if (auto* view = _parentBuildingView.lock()) UpdateUI(view->BuildingId(), view->Level());
}

void MallBuildingWorldUI::UpdateUI(std::string_view buildingId, int level) {
    if (auto* name = _buildingNameText.lock())
        name->setText(LocalizedBuildingName(buildingId, GetFriendlyBuildingName(buildingId)));
    if (auto* text = _levelText.lock()) {
        auto* localization = Blendora::SimpleDI::DiContainer::TryGet<Blendora::Core::Services::ILocalizationService>();
        // Without the localisation, level 3 reads "Lv. 3".
        text->setText(localization ? localization->Get("MALL_BUILDING_LEVEL", {std::to_string(level)})
                                   : "Lv. " + std::to_string(level));
    }
}

void MallBuildingWorldUI::lateUpdate() {
    if (!_enableBillboard) return;
    // A camera that has gone away leaves an empty handle, so the first one in depth order is taken
    // instead.
    if (!_mainCamera.lock()) SetCamera(firstCamera());
    if (auto* camera = _mainCamera.lock()) {
        // Copying the camera's rotation keeps the label parallel to the screen; turning it towards
        // the camera's position would tilt labels near the edges.
        transform().setRotation(camera->transform().rotation());
        return;
    }
    // With no camera at all, the label takes the rotation for the resting pitch rather than
    // keeping an old one.
    transform().setRotation(CameraControl::MallCameraController::RotationForPitch(RestingPitch));
}

}  // namespace Drevikon::Mall::UI
