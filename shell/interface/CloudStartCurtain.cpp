/*
 * Covers the shell's overlay canvas with a dark panel for as long as the save manager reports a
 * pending cloud start, which it polls on each update.
 */
#include "shell/interface/CloudStartCurtain.h"

#include "account/state/GameStateSaveManager.h"
#include "board/windows/UiStyle.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UI.h"
#include "shell/windows/ShellOverlay.h"

namespace Drevikon::UI {

using Blendora::Game::Windows::UiStyle;

CloudStartCurtain& CloudStartCurtain::Build() {
    auto& holder = engine::ui::createChild(ShellOverlay::Canvas(), Name);
    holder.get<engine::ui::RectTransform>()->stretch();
    auto& panel = engine::ui::createChild(holder, "Panel");
    panel.get<engine::ui::RectTransform>()->stretch();
    // A raycast target over everything: the board beneath gets no tap while it shows.
    panel.add<engine::ui::Image>(engine::ui::Color(0.05f, 0.03f, 0.1f, 0.82f));
    auto& text = UiStyle::AddLabel(panel, "Text", WaitingText, 40, true, engine::ui::TextAnchor::MiddleCenter);
    text.rect().stretch().inset(40, 40, 0, 0);
    panel.setActive(false);
    // The component sits on the holder, which stays active, and switches only the panel; on the
    // panel itself, hiding it would also stop the updates that show it again.
    auto& curtain = holder.add<CloudStartCurtain>();
    curtain._panel = &panel;
    return curtain;
}

bool CloudStartCurtain::Showing() const { return _panel && _panel->activeSelf(); }

void CloudStartCurtain::update() {
    // Without a save manager nothing counts as pending, so the panel hides.
    const auto* manager = Core::Saves::GameStateSaveManager::Instance();
    const bool pending = manager && manager->CloudStartPending();
    if (_panel && _panel->activeSelf() != pending) _panel->setActive(pending);
}

}  // namespace Drevikon::UI
