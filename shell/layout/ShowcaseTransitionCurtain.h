#pragma once
// A full-screen curtain with a title and a subtitle: it fades in over 0.35 s, runs an action
// while the screen is hidden, waits 0.5 s and fades out over 0.4 s, all in real time. It
// blocks input while it shows. A transition asked for while one runs is ignored.
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Task.h"

namespace engine::ui {
class CanvasGroup;
class Label;
}  // namespace engine::ui

namespace Drevikon::UI {

class ShowcaseTransitionCurtain final : public engine::Component {
public:
    static ShowcaseTransitionCurtain* Instance() { return _instance; }
    // The curtain of the scene; null when there is none (nothing is created).
    static ShowcaseTransitionCurtain* GetOrCreate() { return _instance; }

    static constexpr float FadeInSeconds = 0.35f;
    static constexpr float HoldSeconds = 0.5f;
    static constexpr float FadeOutSeconds = 0.4f;

    // Scene references (may be missing).
    engine::Handle<engine::ui::Label> titleText;
    engine::Handle<engine::ui::Label> subtitleText;

    bool IsTransitioning() const { return _isTransitioning; }
    // Completes when the curtain is gone again; at once when a transition already runs.
    engine::Task<> ExecuteTransitionAsync(std::string title, std::string subtitle,
                                          std::function<engine::Task<>()> action);

protected:
    void awake() override;
    void onDestroy() override;

private:
    engine::ui::CanvasGroup& Group();

    static ShowcaseTransitionCurtain* _instance;
    bool _isTransitioning = false;
};

}  // namespace Drevikon::UI
