/*
 * Runs a test scene that shows sample Morbles from the 3D and 2D mixers side by side, with an
 * ImGui panel to control them. Setup in awake installs the factory, catalogue and 2D source, start
 * builds the scene, and update draws the panel each frame. Panel actions either rebuild the scene,
 * for another collection or mode, or apply a setting to the figures already there. The chosen
 * mode, animation, angle and accessory state live in members, so a rebuild can give them to the
 * new figures. onDestroy removes the figures before it undoes the setup.
 */
#include "creature_screens/testing/MorbleMixer2D3DTestController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include <imgui.h>

#include "account/auth/PlayerSessionData.h"
#include "creature_screens/testing/ImGuiCanvas.h"
#include "creature_screens/testing/MorbleCharacter2DVisual.h"
#include "creature_screens/testing/MorbleCharacter3DVisual.h"
#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "engine/ui/UISystem.h"
#include "mixer/factory/MorbleCharacter3D.h"
#include "mixer/factory/MorbleFactory.h"
#include "mixer/weaponanims/MorbleWeaponAnims.h"

namespace Drevikon::Vozerud::Testing {

namespace {

constexpr const char* Tag = "[MorbleMixer2D3DTestController] ";
constexpr const char* ReadyStatus = "Listo: mezclador 3D y mezclador 2D preparados.";
constexpr const char* No2DStatus = " La figura 2D no está disponible todavía.";
// Mouse axis units per pixel of horizontal movement.
constexpr float MouseAxisPerPixel = 0.1f;
// The open panel's width in panel units.
constexpr float PanelWidth = 400.0f;

using Halvane::MorbleMixer3D::MorbleCharacter3D;
using Halvane::MorbleMixer3D::MorbleFactory;

// Half to even, as the panel's angle is shown.
int roundedDegrees(float angle) { return static_cast<int>(std::nearbyint(angle)); }

// A toggle button that reads as pressed while on; true when pressed while off.
bool toggleButton(const char* label, bool on, float width, float height) {
    // The flag is a copy, so the push here and the pop below stay paired whatever the button's
    // action changes later.
    if (on) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
    const bool pressed = ImGui::Button(label, ImVec2(width, height));
    if (on) ImGui::PopStyleColor();
    // Pressing the choice already in force reports nothing, which spares a needless rebuild.
    return pressed && !on;
}

void heading(const char* text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 1, 1, 1));
    ImGui::TextUnformatted(text);
    ImGui::PopStyleColor();
}

}  // namespace

const std::vector<MorbleMixer2D3DTestController::Sample>& MorbleMixer2D3DTestController::UserVozerud() {
    // Built once and kept, so the returned reference stays valid. RebuildScene's centring counts
    // on three entries.
    static const std::vector<Sample> samples{
        {"1838987", "FREE Stun", "Reptile",
         "0xa4c123b1612dd272d1371c17149d439536b3216fdaeeb975729fae923d5a4fd12aabfe228f219e9cb0eb53f16947ccf25ec84d8dbc74254770f58904dba41ecc"},
        {"1141235", "Pelusa Veloz", "Beast",
         "0xcc3fc1626e53a13043b026c48bbf33feff9243a8f506b40928b5b7a767c76fb008f86bebb2737f6a6f0fb23c6f5da2cec255404e4fb440034d6"},
        {"2030769", "front sustain", "Plant",
         "0x608697a8d41bed440e50454f31af3176813e02ea68ef786e4d3cea27d26934b484e73cf575dcad6ba2b0aee0ca923732881584d8c4fa2815d2802827283e0ad8"},
    };
    return samples;
}

const std::vector<MorbleMixer2D3DTestController::Sample>& MorbleMixer2D3DTestController::ReleasedVozerud() {
    static const std::vector<Sample> samples{
        {"11857965", "Morble #11857965", "Aquatic",
         "0x4173581569969e58b081006f7e3dfc967a64cb14028d512c9791e558e08baa7196b50ac2f86702824c1c099724caf4941d4072014b3ce107f80e222f828767ef"},
        {"11851606", "Morble #11851606", "Bug",
         "0xc2f91624a8940f1f836f99eee3692f09e2e8c662248b483b7ffc050fec94dbca3a0aac36098b2cc2bd818319478da6bd0c621de49f145fda9988c79fc35526f"},
        {"12046733", "Morble #12046733", "Dusk",
         "0x7eaed46725a2a7b860dcd6c8a1f8b46287cced9041dff02cee737443e210471948d33296c87009e8a7f770d9106fd287db7f1adbc60926f6967e7893f57fd14c"},
    };
    return samples;
}

const MorbleMixer2D3DTestController::Sample& MorbleMixer2D3DTestController::PanelVozerud() {
    // A beast with body skin 0 and the eyes' skin gene 1: a mystic body.
    static const Sample sample{"4096", "Místico 4096", "Beast", "0x" + std::string(38, '0') + "8" + std::string(89, '0')};
    return sample;
}

MorbleMixer2D3DTestController::MorbleMixer2D3DTestController(Settings settings)
    : _settings(std::move(settings)), _status(ReadyStatus) {}

MorbleMixer2D3DTestController::~MorbleMixer2D3DTestController() = default;

void MorbleMixer2D3DTestController::awake() {
    // Outside the sandbox session _active is not set, so start and update do nothing even if they
    // are still called after the destroy request.
    if (!Auth::PlayerSessionData::Instance().IsSandboxSession()) {
        engine::Log::warning(std::string(Tag) + "The test screen runs only in the developer sandbox session.");
        gameObject().destroy();
        return;
    }
    _active = true;
    // A default factory that is already installed is kept. This comes before the catalogue's
    // registration, which is given the default factory.
    if (_settings.morbleFactory3D && !MorbleFactory::Default()) MorbleFactory::SetDefault(_settings.morbleFactory3D);
    if (_settings.weaponAnimCatalog)
        Halvane::MorbleMixer3D::WeaponAnims::MorbleWeaponAnims::Register(_settings.weaponAnimCatalog.get(),
                                                                         MorbleFactory::Default().get());
    if (_settings.figures2D) {
        std::string error;
        // A failed start is logged and the screen carries on; the flag is what SpawnPanelFigure
        // checks before using the panel.
        _figures2DReady = _settings.figures2D->Init(error);
        if (!_figures2DReady) engine::Log::warning(std::string(Tag) + "Mixer.Init warning: " + error);
    }
    if (!_settings.figures2D) _status += No2DStatus;
    // The listener captures this object, so onDestroy has to clear it. It locks the canvas again
    // on each drag instead of keeping the pointer from this call.
    if (auto* canvas = _settings.canvas.lock())
        canvas->dragListener = [this](float dx) {
            if (auto* c = _settings.canvas.lock()) DragRotate(c->MousePosition().x, dx * MouseAxisPerPixel);
        };
}

void MorbleMixer2D3DTestController::start() {
    if (_active) RebuildScene();
}

void MorbleMixer2D3DTestController::onDestroy() {
    // Figures go first, while the factory and catalogue they were made with are still installed.
    ClearAll();
    // Must precede the reset of the default factory below, because the catalogue is unregistered
    // from that same factory.
    if (_active && _settings.weaponAnimCatalog)
        Halvane::MorbleMixer3D::WeaponAnims::MorbleWeaponAnims::Unregister(_settings.weaponAnimCatalog.get(),
                                                                           MorbleFactory::Default().get());
    // The catalogue this screen installed leaves with it.
    if (_settings.morbleFactory3D && MorbleFactory::Default() == _settings.morbleFactory3D) MorbleFactory::SetDefault(nullptr);
    // Without this the canvas could call into a destroyed controller.
    if (auto* canvas = _settings.canvas.lock()) canvas->dragListener = nullptr;
}

void MorbleMixer2D3DTestController::RebuildScene() {
    // The old figures go before new ones are made, so rebuilding does not pile them up.
    ClearAll();
    const auto& samples = _useUserVozerud ? UserVozerud() : ReleasedVozerud();
    for (size_t i = 0; i < samples.size(); ++i) {
        // Subtracting 1 centres three samples on x = 0: a spacing of 3 gives -3, 0 and 3.
        const float x = spacingX * (static_cast<float>(i) - 1.0f);
        const float y = globalYOffset;
        const Sample& sample = samples[i];
        switch (_currentMode) {
            case TestDisplayMode::DualSideBySide:
                // The pair shares x and y and is split evenly in depth: a row spacing of 4 puts
                // the 3D figure at z 2 and the 2D one at z -2.
                Spawn3D(sample, sample.label + " (3D)", {x, y, rowSpacingZ * 0.5f});
                Spawn2D(sample, sample.label + " (2D)", {x, y, rowSpacingZ * -0.5f});
                break;
            case TestDisplayMode::Only2D: Spawn2D(sample, sample.label, {x, y, 0.0f}); break;
            case TestDisplayMode::Only3D: Spawn3D(sample, sample.label, {x, y, 0.0f}); break;
        }
    }
    if (_currentMode != TestDisplayMode::Only3D) SpawnPanelFigure();
    // New figures know nothing of the earlier choices, so animation, angle and accessories are
    // applied again once all of them exist.
    ApplyAnimation(_currentAnim);
    ApplyRotation(_rotationY);
    ApplyAccessories();
    // Counts the visuals that were really made, so a failed sample lowers the number. The panel
    // figure is not in this list and is not counted.
    _status = "Spawn completado: " + std::to_string(_spawnedVisuals.size()) + " Vozerud en escena (Modo: " +
              TestDisplayModeName(_currentMode) + ").";
    if (!_settings.figures2D && _currentMode != TestDisplayMode::Only3D) _status += No2DStatus;
}

void MorbleMixer2D3DTestController::Spawn3D(const Sample& sample, const std::string& nameLabel, glm::vec3 position) {
    try {
        // Checked again at each spawn, in case the default factory was cleared after awake.
        if (_settings.morbleFactory3D && !MorbleFactory::Default()) MorbleFactory::SetDefault(_settings.morbleFactory3D);
        auto character = MorbleCharacter3D::FromGenes(sample.genes);
        if (!character || !character->Root()) return;
        // Taken before the character is moved into its visual. The object stays the same, so the
        // pointer remains usable.
        engine::GameObject* root = character->Root();
        root->setName("3D_" + sample.id + "_" + nameLabel);
        root->setParent(&gameObject(), true);
        // Set after parenting, so that the change of parent cannot shift the final position.
        root->transform().setPosition(position);
        _spawnedVisuals.push_back(std::make_unique<MorbleCharacter3DVisual>(std::move(character)));
    } catch (const std::exception& e) {
        engine::Log::error(std::string(Tag) + "Error spawning 3D Morble " + sample.id + ": " + e.what());
    }
}

void MorbleMixer2D3DTestController::Spawn2D(const Sample& sample, const std::string& nameLabel, glm::vec3 position) {
    // The 2D figures come from the 2D mixer's source; without it there are none to make.
    if (!_settings.figures2D) return;
    // The source needs an existing object to put its view on, so the root is created and placed
    // first.
    auto& root = engine::GameObject::create("2D_" + sample.id + "_" + nameLabel, &gameObject());
    root.transform().setPosition(position);
    std::string error;
    try {
        if (auto visual = _settings.figures2D->Spawn(root, sample.id, sample.genes, skeletonScale, error)) {
            _spawnedVisuals.push_back(std::move(visual));
            return;
        }
    } catch (const std::exception& e) {
        // An exception replaces the error text, so both kinds of failure are logged by the one
        // line below.
        error = e.what();
    }
    engine::Log::error(std::string(Tag) + "Error spawning 2D Morble " + sample.id + ": " + error);
}

void MorbleMixer2D3DTestController::SpawnPanelFigure() {
    engine::GameObject* panel = _settings.figurePanel.lock();
    if (!_settings.figures2D || !_figures2DReady || !panel) return;
    std::string error;
    try {
        if (engine::GameObject* figure = _settings.figures2D->SpawnOnPanel(*panel, PanelVozerud().id, PanelVozerud().genes, error)) {
            // Held apart from the spawned visuals, so animation and rotation changes do not reach
            // it; accessory changes do.
            _panelFigure = figure->handle();
            return;
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    engine::Log::error(std::string(Tag) + "Error spawning the panel's 2D Morble " + PanelVozerud().id + ": " + error);
}

void MorbleMixer2D3DTestController::ClearAll() {
    // The panel itself may have been destroyed already, taking the figure along; the handle then
    // locks to null.
    if (engine::GameObject* figure = _panelFigure.lock()) figure->destroy();
    _panelFigure = {};
    for (auto& visual : _spawnedVisuals)
        if (visual) visual->Dispose();
    // Disposing has to come before this, because a 2D visual holds mere handles and dropping it
    // would leave its object in the scene.
    _spawnedVisuals.clear();
}

void MorbleMixer2D3DTestController::ApplyAnimation(MorbleAnimState state) {
    // Remembered even when no figure exists, so the next rebuild starts with it.
    _currentAnim = state;
    for (auto& visual : _spawnedVisuals) visual->PlayAnimation(state, true);
}

void MorbleMixer2D3DTestController::ApplyRotation(float angle) {
    _rotationY = angle;
    // 2D figures are skipped, since they are flat and face by mirroring.
    for (auto& visual : _spawnedVisuals)
        if (visual->Is3D()) visual->SetRotation(angle);
}

void MorbleMixer2D3DTestController::SetAccessoriesShown(bool shown) {
    if (shown == _accessoriesShown) return;
    _accessoriesShown = shown;
    ApplyAccessories();
}

void MorbleMixer2D3DTestController::ApplyAccessories() {
    // Accessory switching belongs to the 2D visual rather than the shared interface, hence the
    // cast; 3D visuals give null and are passed over.
    for (auto& visual : _spawnedVisuals)
        if (auto* figure = dynamic_cast<MorbleCharacter2DVisual*>(visual.get())) figure->SetAccessoriesShown(_accessoriesShown);
    // The 2D source is used without a check because a panel figure exists only if that source made
    // it.
    if (engine::GameObject* figure = _panelFigure.lock()) _settings.figures2D->SetPanelAccessoriesShown(*figure, _accessoriesShown);
}

void MorbleMixer2D3DTestController::SetDisplayMode(TestDisplayMode mode) {
    if (mode == _currentMode) return;
    // Stored before the rebuild, which reads the mode to decide what to spawn.
    _currentMode = mode;
    RebuildScene();
}

void MorbleMixer2D3DTestController::SetUseUserVozerud(bool use) {
    if (use == _useUserVozerud) return;
    _useUserVozerud = use;
    RebuildScene();
}

void MorbleMixer2D3DTestController::DragRotate(float pointerX, float d) {
    if (!enableMouseDragRotate) return;
    // Ignores drags over the panel and a margin of 30 pixels beside it. At zoom 1 the limit is 420
    // with the panel open and 210 when minimized; at zoom 2 the open limit is 810.
    if (pointerX <= uiScale * (_isMinimized ? 180.0f : 390.0f) + 30.0f) return;
    if (std::fabs(d) <= 0.01f) return;
    // Four degrees per axis unit, wrapped to stay in the slider's range: 50 pixels are 5 units, so
    // 170 becomes 190 and then -170. One wrap is enough as long as a single drag step turns less
    // than a full circle.
    float angle = _rotationY + 4.0f * d;
    if (angle > 180.0f) angle -= 360.0f;
    if (angle < -180.0f) angle += 360.0f;
    ApplyRotation(angle);
}

void MorbleMixer2D3DTestController::update() {
    auto* canvas = _settings.canvas.lock();
    if (!_active || !canvas) return;
    const glm::vec2 screen = engine::ui::UISystem::screenSize();
    // A window narrower than the panel starts with the panel zoomed down to fit it.
    if (!_zoomFitted && screen.x > 0) {
        // Done once, at the first known screen width, so a zoom the user picks later is not
        // overridden.
        _zoomFitted = true;
        // Fits the panel plus 30 pixels of margin: a 630 pixel window allows at most 1.5. A 300
        // pixel window would give 0.675, which the lower bound raises to 1.
        uiScale = std::clamp(std::min(uiScale, (screen.x - 30.0f) / PanelWidth), 1.0f, 2.5f);
    }
    // Widgets may only be issued between BeginFrame and EndFrame. Unscaled time keeps the panel
    // responsive when game time is slowed or paused.
    canvas->BeginFrame(screen.x, screen.y, uiScale, engine::Time::unscaledDeltaTime());
    DrawPanel();
    canvas->EndFrame();
}

void MorbleMixer2D3DTestController::DrawPanel() {
    const glm::vec2 screen = engine::ui::UISystem::screenSize();
    ImGui::GetStyle().ItemSpacing.y = 4.0f;
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings;
    ImGui::SetNextWindowPos(ImVec2(15, 15));
    if (_isMinimized) {
        ImGui::SetNextWindowSize(ImVec2(170, 60));
        // The small window has its own name, so ImGui keeps its state apart from the full panel's.
        ImGui::Begin("MorbleTesterMin", nullptr, flags);
        if (ImGui::Button("Abrir Panel", ImVec2(-1, 40))) _isMinimized = false;
        // Begin needs its End on this early way out too.
        ImGui::End();
        return;
    }
    // Sizes here are in panel units, so the screen height is divided by the zoom: 1080 pixels at
    // zoom 2 are 540 units, less 30 for the margins.
    ImGui::SetNextWindowSize(ImVec2(PanelWidth, screen.y / uiScale - 30));
    ImGui::Begin("MorbleTester", nullptr, flags);
    const float width = ImGui::GetContentRegionAvail().x;

    heading("Morble 2D & 3D Tester");
    ImGui::SameLine(width - 35);
    // The label is a dash in UTF-8 bytes. The rest of the panel is still drawn in this frame, and
    // the small window appears in the next.
    if (ImGui::Button("\xE2\x80\x94", ImVec2(35, 28))) _isMinimized = true;
    ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 0.92f, 0.016f, 1));
    // The status goes in as an argument, so a percent sign in it is not read as a format.
    ImGui::TextWrapped("%s", _status.c_str());
    ImGui::PopStyleColor();
    ImGui::Dummy(ImVec2(0, 6));

    char zoom[48];
    std::snprintf(zoom, sizeof zoom, "Zoom UI (%.1fx):", static_cast<double>(uiScale));
    heading(zoom);
    ImGui::SameLine(125);
    ImGui::SetNextItemWidth(-1);
    // Writes the member directly; this frame has already begun with the old zoom, so the new one
    // shows from the next BeginFrame.
    ImGui::SliderFloat("##zoom", &uiScale, 1.0f, 2.5f, "%.1f");

    const float half = (width - ImGui::GetStyle().ItemSpacing.x) / 2;
    ImGui::Dummy(ImVec2(0, 6));
    heading("1. Colección de Vozerud:");
    // A press rebuilds the scene at once, in the middle of the frame, so the second button already
    // shows the new choice.
    if (toggleButton("Wallet Usuario", _useUserVozerud, half, 34)) SetUseUserVozerud(true);
    ImGui::SameLine();
    if (toggleButton("Liberados Veldara", !_useUserVozerud, half, 34)) SetUseUserVozerud(false);

    // Three buttons have two gaps between them: a width of 368 with spacing 8 gives about 117
    // each.
    const float third = (width - 2 * ImGui::GetStyle().ItemSpacing.x) / 3;
    ImGui::Dummy(ImVec2(0, 8));
    heading("2. Modo Visual:");
    const std::pair<const char*, TestDisplayMode> modes[] = {
        {"Comparativa", TestDisplayMode::DualSideBySide}, {"Solo 3D", TestDisplayMode::Only3D}, {"Solo 2D", TestDisplayMode::Only2D}};
    for (size_t i = 0; i < 3; ++i) {
        if (i > 0) ImGui::SameLine();
        if (toggleButton(modes[i].first, _currentMode == modes[i].second, third, 34)) SetDisplayMode(modes[i].second);
    }

    const float quarter = (width - 3 * ImGui::GetStyle().ItemSpacing.x) / 4;
    ImGui::Dummy(ImVec2(0, 8));
    heading("3. Animación Sincronizada:");
    const std::pair<const char*, MorbleAnimState> anims[] = {{"Idle", MorbleAnimState::Idle},
                                                            {"Walk", MorbleAnimState::Walk},
                                                            {"Run", MorbleAnimState::Run},
                                                            {"Celebrate", MorbleAnimState::Celebrate}};
    for (size_t i = 0; i < 4; ++i) {
        if (i > 0) ImGui::SameLine();
        // A plain button, unlike the toggles above, so pressing the current animation again asks
        // every figure to play it anew.
        if (ImGui::Button(anims[i].first, ImVec2(quarter, 32))) ApplyAnimation(anims[i].second);
    }

    ImGui::Dummy(ImVec2(0, 8));
    char rotation[64];
    // The two escaped bytes are the degree sign in UTF-8.
    std::snprintf(rotation, sizeof rotation, "4. Rotación 3D (%d\xC2\xB0):", roundedDegrees(_rotationY));
    heading(rotation);
    ImGui::SameLine();
    ImGui::TextDisabled("(O arrastra con ratón)");
    // The slider edits a copy, so the old angle is still there to compare with.
    float slider = _rotationY;
    ImGui::SetNextItemWidth(-1);
    ImGui::SliderFloat("##rotation", &slider, -180.0f, 180.0f, "%.0f");
    // Differences of half a degree or less are ignored, so an idle slider does not turn the
    // figures every frame.
    if (std::fabs(slider - _rotationY) > 0.5f) ApplyRotation(slider);

    ImGui::Dummy(ImVec2(0, 8));
    if (ImGui::Button("Reconstruir Escena", ImVec2(-1, 36))) RebuildScene();
    // A copy is needed: if the checkbox changed the member itself, SetAccessoriesShown would see
    // no difference and return without touching the figures.
    bool accessories = _accessoriesShown;
    if (ImGui::Checkbox("Accesorios en las figuras 2D", &accessories)) SetAccessoriesShown(accessories);

    ImGui::End();
}

}  // namespace Drevikon::Vozerud::Testing
