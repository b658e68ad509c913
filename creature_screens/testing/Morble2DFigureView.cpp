/*
 * Keeps a 2D figure in step with its scene object and projects it into screen pixels for drawing.
 * While enabled, a view stands in a shared list that All exposes, so a drawing layer can walk the
 * views and call Draw on each. The update call advances the animation and Draw just places the
 * current pose, so drawing does not move time on.
 */
#include "creature_screens/testing/Morble2DFigureView.h"

#include <algorithm>
#include <cmath>

#include "engine/render3d/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"
#include "mixer/mixer2d/engine/Morble2dFigure.h"

namespace Drevikon::Vozerud::Testing {

namespace {

// The list is created on first use and holds plain pointers it does not own, so a view has to take
// itself out before it dies.
std::vector<Morble2DFigureView*>& listed() {
    static std::vector<Morble2DFigureView*> views;
    return views;
}

// Below this a figure is not drawn (and the fit would divide by almost nothing).
constexpr float MinimumPixels = 1.0f;

}  // namespace

Morble2DFigureView::Morble2DFigureView(std::unique_ptr<Halvane::MorbleMixer::Engine::Morble2dFigure> figure,
                                       float standingHeight)
    : _figure(std::move(figure)), _standingHeight(standingHeight) {}

Morble2DFigureView::~Morble2DFigureView() { unlist(); }

const std::vector<Morble2DFigureView*>& Morble2DFigureView::All() { return listed(); }

void Morble2DFigureView::onEnable() {
    // The search keeps a view from being listed, and so drawn, twice if it is enabled again.
    if (std::find(listed().begin(), listed().end(), this) == listed().end()) listed().push_back(this);
}

void Morble2DFigureView::onDisable() { unlist(); }

void Morble2DFigureView::onDestroy() { unlist(); }

void Morble2DFigureView::unlist() {
    auto& views = listed();
    // Removing a view that is not listed changes nothing, so disabling, destroying and the
    // destructor can each call this in turn.
    views.erase(std::remove(views.begin(), views.end(), this), views.end());
}

void Morble2DFigureView::update() {
    // The object's x scale says which way the figure faces.
    _figure->SetFlipped(transform().lossyScale().x < 0);
    _figure->Update(engine::Time::deltaTime());
}

std::string Morble2DFigureView::CurrentAnimation() const {
    auto* state = _figure->Animation().state();
    // Track 0 may have no entry, and an entry may have no animation; both give an empty name.
    const auto entry = state ? state->current(0) : nullptr;
    return entry && entry->animation ? entry->animation->name() : std::string();
}

float Morble2DFigureView::WorldHeight() const {
    // The absolute value keeps the height positive on an object flipped in y: 1.05 at scale -2
    // gives 2.1.
    return _standingHeight * std::fabs(transform().lossyScale().y);
}

bool Morble2DFigureView::Draw(engine::DrawList& list, const engine::Camera& camera, glm::vec2 screen) {
    // Rejects an empty picture before its height is used as a divisor.
    if (screen.x <= 0 || screen.y <= 0) return false;
    const float aspect = screen.x / screen.y;
    const glm::vec3 feet = transform().position();
    const glm::vec3 foot = camera.worldToViewportPoint(feet, aspect);
    const glm::vec3 head = camera.worldToViewportPoint(feet + glm::vec3(0, WorldHeight(), 0), aspect);
    // Both ends must lie beyond the near plane, because a point behind the camera projects to a
    // meaningless place.
    if (foot.z <= camera.nearClip || head.z <= camera.nearClip) return false;
    // Viewport fractions become pixels: (0.5, 0.25) in an 800 by 600 picture is (400, 150).
    const glm::vec2 footPixels = glm::vec2(foot) * screen;
    const float heightPixels = glm::length(glm::vec2(head) * screen - footPixels);
    if (heightPixels < MinimumPixels) return false;
    return _figure->Draw(list, footPixels.x, footPixels.y, heightPixels) > 0;
}

}  // namespace Drevikon::Vozerud::Testing
