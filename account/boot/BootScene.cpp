/*
 * Builds the boot scene's object tree in code and wires it to a BootstrapController. The
 * controller gets plain pointers to the session data, the active settings and the widgets it
 * drives; it owns none of them through these fields. Register hands the builder to the scene
 * manager under the scene's name.
 */
#include "account/boot/BootScene.h"

#include "account/auth/PlayerSessionData.h"
#include "account/auth/SupabaseSettings.h"
#include "account/boot/BootstrapController.h"
#include "account/state/GameStateSaveManager.h"
#include "board/windows/UiStyle.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBuild.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Label.h"

namespace Drevikon::Auth {
namespace {

using Blendora::Game::Windows::UiStyle;
using engine::GameObject;
using engine::ui::RectTransform;
using engine::ui::TextAnchor;

void build(engine::Scene& scene) {
    // The keeper of the game's snapshot serves the whole process: made by the first boot only.
    if (!Core::Saves::GameStateSaveManager::Instance()) {
        auto& keeper = GameObject::createIn(scene, "GameStateSaveManager");
        // The object is switched off while the component is added, so playerSessionData is set
        // before the object becomes active.
        keeper.setActive(false);
        keeper.add<Core::Saves::GameStateSaveManager>().playerSessionData = &PlayerSessionData::Instance();
        keeper.setActive(true);
    }

    auto& canvas = engine::ui::createCanvas("BootCanvas", 0);
    canvas.add<engine::ui::Image>(UiStyle::BarBackColor()).rect().stretch();

    // The controller is added before its widgets exist, and its pointers are filled in further
    // down. They must be set by the time its start runs, because start hooks the click handler to
    // googleLoginButton only if that is not null.
    auto& controller = canvas.add<BootstrapController>();
    controller.playerSessionData = &PlayerSessionData::Instance();
    controller.supabaseSettings = &SupabaseSettings::Active();

    // Splash: the game's name on a panel in the upper half.
    auto& splash = engine::ui::createChild(canvas, "SplashPanel");
    UiStyle::AddPanel(splash, UiStyle::PanelColor());
    splash.get<RectTransform>()->anchor({0.5f, 0.62f}).size(860, 520);
    auto& title = UiStyle::AddLabel(splash, "Title", "Pellucine", 150, true, TextAnchor::MiddleCenter, UiStyle::AccentColor());
    title.rect().stretch().inset(30, 30, 40, 200);
    auto& tagline = UiStyle::AddLabel(splash, "Tagline", "Merge, trade and grow Veldara", 44);
    tagline.rect().stretch().inset(30, 30, 330, 60);
    controller.splashPanel = &splash;

    // Login panel: hidden until the road needs it.
    auto& login = engine::ui::createChild(canvas, "LoginPanel");
    UiStyle::AddPanel(login, UiStyle::PanelColor());
    // Same anchor and size as the splash panel: the two share one place, and ShowLoginPanel shows
    // one while it hides the other.
    login.get<RectTransform>()->anchor({0.5f, 0.62f}).size(860, 520);
    auto& loginTitle = UiStyle::AddLabel(login, "Title", "Pellucine", 110, true, TextAnchor::MiddleCenter, UiStyle::AccentColor());
    loginTitle.rect().stretch().inset(30, 30, 30, 300);
    auto& button = UiStyle::AddButton(login, "GoogleLoginButton", UiStyle::ButtonKind::Green, "Sign in with Google", 46);
    button.rect().anchor({0.5f, 0.3f}).size(640, 150);
    // In the player's language, like the rest of the game.
    UiStyle::LocalizeCaption(button, "BOOT_SIGN_IN_GOOGLE");
    controller.googleLoginButton = &button;
    controller.loginPanel = &login;
    login.setActive(false);

    // Loading indicator: three dots that turn.
    auto& loading = engine::ui::createChild(canvas, "LoadingIndicator");
    loading.get<RectTransform>()->anchor({0.5f, 0.3f}).size(400, 100);
    // The controller finds this label by type, as a Label among the indicator's children, and
    // overwrites its text while the indicator is active. Another Label under this object could be
    // picked instead.
    UiStyle::AddLabel(loading, "Dots", "\u25CF \u25CB \u25CB", 64, true, TextAnchor::MiddleCenter, UiStyle::BarFillColor());
    controller.loadingIndicator = &loading;
    loading.setActive(false);

    // The status line along the bottom.
    auto& statusBand = engine::ui::createChild(canvas, "Status");
    UiStyle::AddPanel(statusBand, UiStyle::PanelEdgeColor(), true);
    statusBand.get<RectTransform>()->anchor({0.5f, 0.16f}).size(980, 170);
    auto& status = UiStyle::AddLabel(statusBand, "StatusText", "", 44);
    status.rect().stretch().inset(30);
    // Status texts range from a few words to whole sentences and backend messages, so the line
    // wraps and its size may shrink from 44 down to 24.
    status.setWrapping(true);
    status.setAutoSize(24, 44);
    controller.statusText = &status;
}

}  // namespace

void BootScene::Register() { engine::SceneManager::registerScene(SceneName, build); }

}  // namespace Drevikon::Auth
