/*
 * Forwards what the creature screens ask for to callbacks held in one shared set of links. Bind
 * swaps the whole set and Reset empties it, so each call looks its callback up afresh and falls
 * back to doing nothing, false, tab 0 or null when it is empty.
 */
#include "creature_screens/host/CreatureScreensHost.h"

#include "engine/globals/GlobalResets.h"
#include "engine/render/RenderTarget.h"

namespace Drevikon::Vozerud::UI {

namespace {
CreatureScreensHost::Links& links() {
    // Built on first use, so a call made during static initialisation still finds it constructed.
    static CreatureScreensHost::Links l;
    return l;
}
}  // namespace

void CreatureScreensHost::Bind(Links l) { links() = std::move(l); }
void CreatureScreensHost::Reset() { links() = {}; }
// Judged by the vozerudTabShown link alone; binding only currentTab or switchToBoard still answers
// false.
bool CreatureScreensHost::HasTabBar() { return static_cast<bool>(links().vozerudTabShown); }

void CreatureScreensHost::ShowToast(const std::string& message) {
    if (links().showToast) links().showToast(message);
}
void CreatureScreensHost::PlayButtonClick() {
    if (links().playButtonClick) links().playButtonClick();
}
void CreatureScreensHost::PlayCoinEarned() {
    if (links().playCoinEarned) links().playCoinEarned();
}
void CreatureScreensHost::SetRosterOpen(bool open) {
    if (links().setRosterOpen) links().setRosterOpen(open);
}
bool CreatureScreensHost::VozerudTabShown() { return links().vozerudTabShown && links().vozerudTabShown(); }
// Unbound reads as 0, which is also the board's number, so the result alone cannot tell the two
// apart.
int CreatureScreensHost::CurrentTab() { return links().currentTab ? links().currentTab() : 0; }
void CreatureScreensHost::SwitchToBoard() {
    if (links().switchToBoard) links().switchToBoard();
}
std::shared_ptr<engine::RenderTarget> CreatureScreensHost::MakeRenderTarget(int width, int height) {
    return links().makeRenderTarget ? links().makeRenderTarget(width, height) : nullptr;
}
engine::IRenderer* CreatureScreensHost::Renderer() { return links().renderer ? links().renderer() : nullptr; }
engine::Renderer3D* CreatureScreensHost::World() { return links().world ? links().world() : nullptr; }

}  // namespace Drevikon::Vozerud::UI

namespace {
[[maybe_unused]] const bool kResetRegistered =
    engine::GlobalResets::add(engine::ResetStage::Services, "Drevikon::Vozerud::UI::CreatureScreensHost", &Drevikon::Vozerud::UI::CreatureScreensHost::Reset);
}  // namespace
