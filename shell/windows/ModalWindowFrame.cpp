/*
 * Builds the common skeleton of a modal window as a root with two children, the backdrop and the
 * panel, and gives back pointers to the pieces. The caller fills the panel, adds its window
 * component to the root and connects the two closing buttons.
 */
#include "shell/windows/ModalWindowFrame.h"

#include "board/windows/UiStyle.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "shell/localization/LocalizedText.h"

namespace Drevikon::UI {

using namespace engine::ui;
using Blendora::Game::Windows::UiStyle;

ModalWindowFrame ModalWindowFrame::Build(engine::GameObject& parent, const std::string& name, glm::vec2 panelSize,
                                         const std::string& title, const std::string& titleKey) {
    ModalWindowFrame frame;
    auto& root = createChild(parent, name);
    root.get<RectTransform>()->stretch();
    root.add<CanvasGroup>();
    frame.Root = &root;

    auto& backdrop = createChild(root, "Backdrop");
    backdrop.get<RectTransform>()->stretch();
    // Black at 55 % opacity, which leaves the scene behind faintly visible.
    auto& dim = backdrop.add<Image>(Color(0.f, 0.f, 0.f, 0.55f));
    frame.Backdrop = &backdrop.add<Button>();
    // No transition, so the dimming does not change its look when the backdrop is pressed.
    frame.Backdrop->setTargetGraphic(&dim).setTransition(Selectable::Transition::None);

    auto& panel = createChild(root, "Panel");
    panel.get<RectTransform>()->center(panelSize.x, panelSize.y);
    panel.add<ScaleToFit>();  // a window lower or narrower than the panel shows it whole
    UiStyle::AddPanel(panel, UiStyle::PanelColor());
    frame.Panel = &panel;

    frame.Title = &UiStyle::AddLabel(panel, "Title", title, 52, true);
    // A strip along the panel's top edge, from 20 to 140 below it and so 120 high, 110 in from
    // each side. On a panel 880 wide the title gets 660.
    frame.Title->rect().setAnchors({0, 1}, {1, 1}).setOffsetMin({110, -140}).setOffsetMax({-110, -20});
    // Without a key the title is plain text, which the caller may change later.
    if (!titleKey.empty()) frame.Title->gameObject().add<LocalizedText>(titleKey);

    frame.CloseButton = &UiStyle::AddButton(panel, "CloseButton", UiStyle::ButtonKind::Orange, "X", 44);
    frame.CloseButton->rect().anchor({1, 1}).size(84, 84).position(-24, -24);
    return frame;
}

}  // namespace Drevikon::UI
