/*
 * Creates the board's three shell widgets from code. The juice and the tooltip are stretched over
 * the overlay canvas, while the storage button goes into a strip looked up by path under the main
 * canvas. Build runs the three builders in turn and takes the juice object's presence on the
 * overlay as the sign that the work is done. The components added here do the rest at run time.
 */
#include "shell/board/BoardShellWidgets.h"

#include "board/panels/BoardInterface.h"
#include "board/windows/UiStyle.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "shell/board/BoardJuiceFeedbackManager.h"
#include "shell/board/GeneratorCooldownTooltipUI.h"
#include "shell/board/OpenInventoryButton.h"
#include "shell/interface/ShellInterface.h"
#include "shell/windows/ShellOverlay.h"

namespace Drevikon::UI {

using namespace engine::ui;
using Blendora::Game::Windows::UiStyle;
using engine::GameObject;

namespace {

// One burst: golden sparks thrown out and fading, once per play.
GameObject& burstTemplate(GameObject& parent) {
    auto& burst = createChild(parent, "MergeBurst");
    burst.get<RectTransform>()->setAnchors({0, 0}, {0, 0}).size(10, 10);
    engine::ParticleSystem::Settings settings;
    settings.duration = 0.6f;
    settings.looping = false;
    settings.playOnAwake = false;
    settings.startLifetime = {0.45f, 0.8f};
    settings.startSpeed = {220.0f, 460.0f};
    settings.startSize = {16.0f, 30.0f};
    settings.startColor = {1.0f, 0.86f, 0.4f, 1.0f};
    settings.sizeAtEnd = 0.3f;
    settings.colorAtEnd = {1.0f, 1.0f, 1.0f, 0.0f};
    // Sparks arc rather than fly straight: one thrown upward at 460 stops rising after about 0.66
    // s (460 / 700), inside the longest lifetime of 0.8 s.
    settings.gravity = {0.0f, -700.0f};
    settings.emissionRate = 0.0f;
    // With the emission rate at zero, the sparks come from this single burst of 22 at time 0. The
    // cap of 64 leaves room for two bursts at once (44).
    settings.bursts = {{0.0f, 22}};
    settings.maxParticles = 64;
    burst.add<engine::ParticleSystem>(settings);
    burst.add<UIParticles>();
    return burst;
}

// On the overlay canvas, over the board's items (which draw on canvases of their own).
void buildJuice() {
    auto& juice = createChild(ShellOverlay::Canvas(), BoardShellWidgets::JuiceName);
    juice.get<RectTransform>()->stretch();
    juice.add<Board::Feedback::BoardJuiceFeedbackManager>(nullptr, &burstTemplate, juice.get<RectTransform>());
}

// On the overlay canvas: the board's items draw on canvases of their own, above the board's.
void buildTooltip() {
    auto& holder = createChild(ShellOverlay::Canvas(), BoardShellWidgets::TooltipName);
    holder.get<RectTransform>()->stretch();
    auto& box = createChild(holder, "Box");
    // The pivot is the middle of the bottom edge, so the box stands on the point it is placed at
    // and extends upward from it.
    box.get<RectTransform>()->setAnchors({0, 0}, {0, 0}).setPivot({0.5f, 0}).size(420, 230);
    UiStyle::AddPanel(box, UiStyle::PanelEdgeColor());
    GeneratorCooldownTooltipUI::Parts parts;
    parts.tooltipContainer = &box;
    parts.titleText = &UiStyle::AddLabel(box, "Title", "", 32, true, TextAnchor::MiddleLeft);
    parts.titleText->setWrapping(false).setAutoSize(22, 32).setOverflow(TextOverflow::Ellipsis);
    // The right inset of 80 clears the close button, which takes 60 plus a margin of 10. A long
    // name first shrinks to size 22 and is then cut with an ellipsis.
    parts.titleText->rect().setAnchors({0, 1}, {1, 1}).setPivot({0.5f, 1}).setOffsetMin({24, -70}).setOffsetMax({-80, -14});
    parts.timerText = &UiStyle::AddLabel(box, "Timer", "", 48, true, TextAnchor::MiddleLeft, UiStyle::AccentColor());
    parts.timerText->rect().stretch().inset(24, 200, 74, 74);
    parts.closeButton = &UiStyle::AddButton(box, "CloseButton", UiStyle::ButtonKind::Orange, "X", 30);
    parts.closeButton->rect().anchor({1, 1}).size(60, 60).position(-10, -10);
    parts.speedUpButton = &UiStyle::AddButton(box, "SpeedUpButton", UiStyle::ButtonKind::Green, "", 32);
    parts.speedUpButton->rect().anchor({1, 0}).size(170, 80).position(-20, 20);
    auto& cost = UiStyle::AddLabel(parts.speedUpButton->gameObject(), "Cost", "", 34, true, TextAnchor::MiddleCenter);
    cost.rect().stretch().inset(10, 10, 4, 4);
    parts.speedUpCostText = &cost;
    auto& hint = UiStyle::AddLabel(box, "Hint", "Acelerar", 26, false, TextAnchor::MiddleRight);
    hint.rect().anchor({1, 0}).size(160, 80).position(-200, 20);
    // The component sits on the holder, not on the box, because it hides the tooltip by
    // deactivating the box. The tooltipRect part is left unset, so the component takes the box's
    // own.
    holder.add<GeneratorCooldownTooltipUI>(parts);
}

void buildStorageButton(GameObject& mainCanvas) {
    GameObject* strip = mainCanvas.find(std::string(Blendora::Game::UI::BoardInterface::SafeAreaRoot) +
                                        "/MainViewContainer/" + ShellInterface::BoardStripName);
    // The strip must exist before this runs; without it the button is left out and the other two
    // widgets stay.
    if (!strip) return;
    auto& button = UiStyle::AddButton(*strip, BoardShellWidgets::StorageButtonName, UiStyle::ButtonKind::Blue, "Storage", 22);
    UiStyle::LocalizeCaption(button, "TAB_STORAGE");
    // Wide enough for the longest of its names ("Armazém") at a size a phone can read, clear
    // of the plate's rim.
    button.rect().anchor({1, 0.5f}).size(150, 96).position(-125, 0);
    if (GameObject* caption = button.gameObject().find("Caption"))
        if (auto* label = caption->get<Label>()) {
            label->setWrapping(false).setAutoSize(22, 24);
            label->rect().stretch().inset(10, 10, 2, 2);
        }
    // Added after the button is placed, since the component records its anchored position and
    // scale on waking and returns to them after each animation.
    button.gameObject().add<OpenInventoryButton>();
}

}  // namespace

void BoardShellWidgets::Build(GameObject& mainCanvas) {
    // A second call would otherwise stack another set of widgets on the same overlay.
    if (ShellOverlay::Canvas().find(JuiceName)) return;
    buildJuice();
    buildTooltip();
    buildStorageButton(mainCanvas);
}

}  // namespace Drevikon::UI
