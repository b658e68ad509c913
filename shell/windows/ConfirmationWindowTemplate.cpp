/*
 * Assembles the dialog once on the overlay canvas from the shared modal frame, then adds the
 * message and two buttons to the frame's panel. The pieces are passed to the window component
 * while the root is inactive, and activating the root is what wakes it.
 */
#include "shell/windows/ConfirmationWindowTemplate.h"

#include "board/windows/UiStyle.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "shell/localization/LocalizedText.h"
#include "shell/windows/ConfirmationModalWindow.h"
#include "shell/windows/ModalWindowFrame.h"
#include "shell/windows/ShellOverlay.h"

namespace Drevikon::UI::Windows {

using namespace engine::ui;
using Blendora::Game::Windows::UiStyle;

ConfirmationModalWindow* ConfirmationWindowTemplate::Create() {
    // No title and no title key: ShowConfirmation writes the title with each request.
    auto frame = ModalWindowFrame::Build(ShellOverlay::Canvas(), ObjectName, {880, 700}, "");
    auto& panel = *frame.Panel;

    auto& message = UiStyle::AddLabel(panel, "Message", "", 40, false);
    message.setWrapping(true);
    message.rect().stretch().inset(60, 60, 150, 220);

    auto& cancel = UiStyle::AddButton(panel, "CancelButton", UiStyle::ButtonKind::Grey, "Cancel", 40);
    cancel.rect().anchor({0.f, 0.f}).size(340, 130).position(70, 60);
    if (auto* caption = cancel.gameObject().find("Caption")) caption->add<UI::LocalizedText>("COMMON_CANCEL");
    // The caption is added by hand below because its Label goes into Parts, where ShowConfirmation
    // rewrites it for each request.
    auto& confirm = UiStyle::AddButton(panel, "ConfirmButton", UiStyle::ButtonKind::Green, "", 40);
    confirm.rect().anchor({1.f, 0.f}).size(340, 130).position(-70, 60);
    auto& confirmLabel = UiStyle::AddLabel(confirm.gameObject(), "Caption", ConfirmationModalWindow::DefaultConfirmLabel, 40,
                                           true);

    // The values follow the field order of Parts. Confirm and cancel have the same type, so
    // swapping them would still compile.
    ConfirmationModalWindow::Parts parts{frame.Title, &message, &confirmLabel, &confirm, &cancel};
    // Hidden while its references go in, so it wakes with them.
    frame.Root->setActive(false);
    auto& window = frame.Root->add<ConfirmationModalWindow>(parts);
    window.SetCloseButton(frame.CloseButton);
    window.SetBackdropButton(frame.Backdrop);
    frame.Root->setActive(true);
    // The window was never opened, so this only hides it and raises no closed event.
    window.Close();
    return &window;
}

}  // namespace Drevikon::UI::Windows
