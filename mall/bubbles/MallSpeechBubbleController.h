#pragma once
// A speech bubble over a walker: follows its anchor at a world offset, faces the mall camera,
// and pops a line in (0.25 s, overshooting a little), holds it and pops it out (0.2 s).
//
// The bubble's root is a 3D object whose scale carries the animation (0.015 when fully shown);
// its face is drawn by the interface: a panel with the line on the speech overlay, placed each
// frame where the root projects and scaled with it. Main thread only.
//
// The faces are placed together once a frame (MallOverlayPlacement): by whoever draws other
// overlays over the world through PlaceFacesWith, else by the first bubble to come late in
// the frame, so no face covers another and each stays whole inside the window.
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Handle.h"
#include "engine/tasks/Tasks.h"
#include "mall/bubbles/MallOverlayPlacement.h"

namespace engine {
class Camera;
}
namespace engine::ui {
class Label;
class Image;
}

namespace Drevikon::Mall::Speech {

class MallSpeechBubbleController final : public engine::Component {
public:
    static constexpr float TargetScale = 0.015f;
    static constexpr float PopInDuration = 0.25f;
    static constexpr float PopOutDuration = 0.2f;
    static constexpr const char* OverlayName = "MallSpeechCanvas";

    // The pop-in's scale factor after `elapsed` seconds (overshoots to about 1.04 before 1).
    static float PopInFactor(float elapsed);
    // The pop-out's share of the way to zero after `elapsed` seconds.
    static float PopOutFactor(float elapsed);

    // The camera every bubble without its own faces (the navigation hub sets the mall's).
    static void SetDefaultCamera(engine::Camera* camera);
    static engine::Camera* DefaultCamera();

    // Places every shown face for this frame, after the labels given and clear of the covered
    // boxes, and gives back where each label stands (see MallOverlayPlacement). Everything is in
    // units of a canvas of that scale (window pixels per unit) and size, y up.
    static std::vector<std::optional<glm::vec4>> PlaceFacesWith(const std::vector<MallOverlayPlacement::Spot>& labels,
                                                                glm::vec2 units, float scale,
                                                                const std::vector<glm::vec4>& covered);

    void SetupAnchor(engine::GameObject* anchor, engine::Camera* camera);
    void SetCamera(engine::Camera* camera);
    void ShowBubble(const std::string& icon, const std::string& text, float duration);

    engine::GameObject* BubbleRoot() const { return _bubbleRoot.lock(); }
    float CurrentScale() const;
    const std::string& CurrentText() const { return _text; }
    bool IsShowing() const { return _displayRoutine.isRunning(); }
    glm::vec3 WorldOffset() const { return _worldOffset; }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;
    void onDestroy() override;

private:
    engine::Task<> display(std::string text, float duration);
    void ensureFace();
    engine::Camera* camera() const;
    // Where the face wants to stand this frame in units of that scale, none while it shows
    // nothing; and standing it there (none: hidden).
    std::optional<MallOverlayPlacement::Spot> faceSpot(glm::vec2 units, float scale);
    void placeFace(const std::optional<glm::vec4>& box, float scale);

    // Set in the scene:
    engine::Handle<engine::GameObject> _bubbleRoot;
    glm::vec3 _worldOffset{0.0f, 1.8f, 0.0f};
    engine::Handle<engine::Camera> _targetCamera;
    engine::Handle<engine::GameObject> _headAnchor;
    // Not saved:
    engine::TaskHandle _displayRoutine;
    bool _cameraWarningIssued = false;
    std::string _text;
    engine::Handle<engine::GameObject> _face;
    engine::Handle<engine::ui::Label> _messageText;
};

}  // namespace Drevikon::Mall::Speech
