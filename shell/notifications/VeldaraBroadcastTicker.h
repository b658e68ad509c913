#pragma once
// The news line under the HUD: one-line messages shown one at a time, each faded in, held
// and faded out, from a first-in first-out queue. A built-in list of demonstration
// messages feeds it on a fixed timer; the list holds localisation keys, so the messages
// are read in the current language when their turn comes. One ticker per scene: a second
// destroys itself.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Tasks.h"

namespace engine::ui {
class CanvasGroup;
class Image;
class Label;
}  // namespace engine::ui

namespace Drevikon::UI {

class VeldaraBroadcastTicker final : public engine::Component {
public:
    struct Parts {
        engine::ui::CanvasGroup* canvasGroup = nullptr;
        engine::ui::Image* backgroundImage = nullptr;
        engine::ui::Image* iconImage = nullptr;
        engine::ui::Label* messageText = nullptr;
    };
    static const std::vector<std::string>& DefaultDemoMessages();

    explicit VeldaraBroadcastTicker(const Parts& parts);

    static VeldaraBroadcastTicker* Instance();

    // Queues a message; none, empty or blank text is ignored. The icon shows at once.
    void BroadcastMessage(const std::string& message, std::optional<engine::Sprite> icon = std::nullopt);

    void SetDemoMessages(std::vector<std::string> keys) { demoMessages = std::move(keys); }
    void SetTimings(float display, float fade, float interval) {
        displayDuration = display;
        fadeDuration = fade;
        intervalSeconds = interval;
    }
    bool IsShowing() const { return _displayRoutine.isRunning(); }
    size_t QueuedCount() const { return _messageQueue.size(); }

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    engine::Task<> Display(std::string message);
    void SetAlpha(float alpha);
    // The demonstration message's text in the current language; empty without a service.
    static std::string DemoText(const std::string& key);

    // Scene references:
    engine::Handle<engine::ui::CanvasGroup> canvasGroup;
    engine::Handle<engine::ui::Image> backgroundImage, iconImage;
    engine::Handle<engine::ui::Label> messageText;
    float displayDuration = 5.f;
    float fadeDuration = 0.4f;
    float intervalSeconds = 25.f;
    std::vector<std::string> demoMessages = DefaultDemoMessages();
    // Not saved:
    std::deque<std::string> _messageQueue;
    engine::TaskHandle _displayRoutine;
    int _demoIndex = 0;
    float _nextDemoTimer = 5.f;
    bool _isInstance = false;
};

}  // namespace Drevikon::UI
