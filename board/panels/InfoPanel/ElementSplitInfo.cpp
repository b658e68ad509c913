/*
 * Offers splitting when an unblocked element has an earlier stage and a positive split price, and
 * keeps a label with the current splitter count. The price is written at setup, while the count
 * follows a subscription to the user model, taken once at start or at the first setup that finds
 * the model. Count updates go through the main thread queue.
 */
#include "board/panels/InfoPanel/ElementSplitInfo.h"

#include <string>

#include "board/generators/FieldElementExtensions.h"
#include "board/panels/InfoPanel/InfoPanelParts.h"
#include "board/services/user/UserServiceModel.h"
#include "core/di/DiContainer.h"
#include "engine/tasks/MainThreadDispatcher.h"
#include "engine/ui/widgets/Label.h"

namespace Blendora::Game::UI::InfoPanel {

ElementSplitInfo::ElementSplitInfo(engine::ui::Label* costLabel, engine::ui::Label* splittersAmountLabel,
                                   engine::ui::Button* actionButton)
    : ElementInfo(actionButton), _costLabel(handleOf(costLabel)), _splittersAmountLabel(handleOf(splittersAmountLabel)) {}

bool ElementSplitInfo::OnTrySetup() {
    WatchSplitters();
    const auto& element = SelectedElement();
    const auto* config = ConfigOf(element);
    if (!config || IsBlocked(element)) return false;
    if (!Helpers::FieldElementExtensions::GetPreviousInEvolution(element)) return false;
    const auto& price = config->CommonSettings.SplitCostSettings;
    if (price.Amount <= 0) return false;
    Show();
    if (auto* label = _costLabel.lock()) label->setText(std::to_string(price.Amount));
    return true;
}

void ElementSplitInfo::OnStart() {
    ElementInfo::OnStart();
    WatchSplitters();
}

void ElementSplitInfo::WatchSplitters() {
    if (_userServiceModel || !SimpleDI::DiContainer::Has<Services::UserServiceModel>()) return;
    _userServiceModel = SimpleDI::DiContainer::Get<Services::UserServiceModel>();
    engine::Handle<engine::ui::Label> label = _splittersAmountLabel;
    Services::UserServiceModel* model = _userServiceModel;
    // A queued update may run after this panel is gone, so the lambdas hold this token and a label
    // handle instead of the panel itself.
    std::weak_ptr<void> life = lifeToken();
    _splittersToken = model->Splitters().Subscribe(
        Core::Utils::Bindable<std::int32_t>::ToHandler([label, model, life](const std::int32_t&) {
            engine::MainThreadDispatcher::enqueue([label, model, life] {
                if (life.expired()) return;
                // Reads the count when the task runs: if 5 drops to 4 and then 3 before that, both
                // tasks write 3.
                if (auto* text = label.lock()) text->setText(std::to_string(model->Splitters().Value()));
            });
        }),
        true);
}

void ElementSplitInfo::Destroy() {
    ElementInfo::Destroy();
    // The container drops the profile with the scene's root, possibly before this panel.
    const bool live = _userServiceModel && SimpleDI::DiContainer::Has<Services::UserServiceModel>() &&
                      SimpleDI::DiContainer::Get<Services::UserServiceModel>() == _userServiceModel;
    // If the container has no model or a different one, the stored pointer may be stale, so it is
    // compared but not followed.
    if (live && _splittersToken) _userServiceModel->Splitters().Unsubscribe(_splittersToken);
    _splittersToken = 0;
}

}  // namespace Blendora::Game::UI::InfoPanel
