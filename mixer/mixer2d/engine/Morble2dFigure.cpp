/*
 * Wraps one animated figure with its idle mixes, mystic id and accessories, from building it to
 * drawing it. Build requires a successful Init, spawns the skeleton, measures it and attaches the
 * helpers before starting the idle animation. Each Update then advances the skeleton first and the
 * helpers after it, and Draw scales everything by the height measured at build time. Problems
 * while loading or building are logged and returned as false or null.
 */
#include "mixer/mixer2d/engine/Morble2dFigure.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "engine/log/Log.h"
#include "mixer/mixer2d/engine/AutoBlendAnimController.h"
#include "mixer/mixer2d/engine/Mixer.h"

namespace Halvane::MorbleMixer::Engine {

namespace sk = engine::skeleton2d;

namespace {
// Skeleton units stay the samples' own: the figure is scaled when drawn.
constexpr float kBuildScale = 1.f;
}  // namespace

engine::RectF Morble2dFigure::BoundsOf(const sk::Skeleton& skeleton) {
    // The extremes start inverted, so the first point sets all four. If no point is added minX
    // stays above maxX, and the result is an empty rectangle.
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    std::vector<float> world;
    auto add = [&](float x, float y) {
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    };
    for (const sk::Slot& slot : skeleton.slots()) {
        if (!slot.attachment) continue;
        const sk::Bone& bone = skeleton.bones()[static_cast<size_t>(slot.data->bone)];
        // Only regions, by their four corners, and meshes, by their world vertices, count towards
        // the bounds; other attachments are passed over.
        if (const auto* region = dynamic_cast<const sk::RegionAttachment*>(slot.attachment)) {
            for (int c = 0; c < 4; ++c) {
                float x, y;
                bone.localToWorld(region->offset[c * 2], region->offset[c * 2 + 1], x, y);
                add(x, y);
            }
        } else if (const auto* mesh = dynamic_cast<const sk::MeshAttachment*>(slot.attachment)) {
            sk::computeWorldVertices(skeleton, slot, *mesh, world);
            for (size_t i = 0; i + 1 < world.size(); i += 2) add(world[i], world[i + 1]);
        }
    }
    if (minX > maxX) return {};
    return {minX, minY, maxX - minX, maxY - minY};
}

bool Morble2dFigure::Init() {
    try {
        Mixer::Init();
        return true;
    } catch (const std::exception& e) {
        engine::Log::warning(std::string("[Morble2dFigure] The 2D mixer did not load: ") + e.what());
        return false;
    }
}

std::unique_ptr<Morble2dFigure> Morble2dFigure::Build(const std::string& morbleId, const std::string& genes) {
    if (!Mixer::initialized()) {
        engine::Log::warning("[Morble2dFigure] The 2D mixer is not loaded.");
        return nullptr;
    }
    std::unique_ptr<Morble2dFigure> figure(new Morble2dFigure());
    try {
        figure->_mystic = Mixer::SpawnSkeletonAnimation(figure->_animation, morbleId, genes, kBuildScale);
    } catch (const std::exception& e) {
        engine::Log::warning(std::string("[Morble2dFigure] The genes did not build a figure: ") + e.what());
        return nullptr;
    }
    // A failed conversion leaves the component empty without throwing, so the catch above does not
    // cover it.
    if (!figure->_animation.valid()) {
        engine::Log::warning("[Morble2dFigure] The genes did not build a figure.");
        return nullptr;
    }
    // Measured before an animation is played, so the height that Draw divides by does not change
    // with the pose.
    figure->_setupBounds = BoundsOf(*figure->_animation.skeleton());
    // Created before Play because its listener must be in place to hear "action/idle/normal" start
    // and add the idle mixes.
    figure->_autoBlend = std::make_unique<AutoBlendAnimController>(figure->_animation);
    figure->_autoBlend->Start();
    figure->_accessories = std::make_unique<AccessoryController>(figure->_animation);
    figure->_accessories->Init(kBuildScale);
    figure->_accessoryBehaviour = std::make_unique<MorbleAccessoryBehaviour>(figure->_animation);
    figure->_accessoryBehaviour->scale = kBuildScale;
    figure->Play("action/idle/normal", true);
    // A step of zero seconds runs the skeleton and its helpers once, so the figure is posed before
    // its first draw.
    figure->Update(0);
    return figure;
}

Morble2dFigure::~Morble2dFigure() {
    // The listener belongs to the idle mix helper; this body runs before the members are
    // destroyed, so the state cannot call a helper that is gone.
    if (auto* state = _animation.state()) state->onStart = nullptr;
}

bool Morble2dFigure::Play(const std::string& animationName, bool loop) {
    auto* state = _animation.state();
    return state && state->setAnimation(0, animationName, loop) != nullptr;
}

void Morble2dFigure::Update(float deltaSeconds) {
    // The id display and accessories follow the body, so they update after its new pose is set.
    _animation.update(deltaSeconds);
    if (_mystic) _mystic->Update();
    if (_accessories) _accessories->Update(deltaSeconds);
    if (_accessoryBehaviour) _accessoryBehaviour->Update(deltaSeconds);
}

void Morble2dFigure::SetFlipped(bool flipped) {
    // Taking the magnitude first makes repeated calls harmless: a scaleX of -2 stays -2 when
    // flipped again and returns to 2 when unflipped.
    const float magnitude = _animation.scaleX < 0 ? -_animation.scaleX : _animation.scaleX;
    _animation.scaleX = flipped ? -magnitude : magnitude;
}

size_t Morble2dFigure::Draw(engine::DrawList& list, float footX, float footY, float heightPixels) {
    // A figure without measurable height draws nothing, which also keeps the division below from
    // dividing by zero.
    if (_setupBounds.height <= 0 || heightPixels <= 0) return 0;
    sk::SkeletonDrawPlacement placement;
    placement.originX = footX;
    placement.originY = footY;
    // A figure 400 units high drawn at 200 pixels gets 0.5 pixels per unit; accessories share this
    // placement and so keep their proportion to the body.
    placement.pixelsPerUnit = heightPixels / _setupBounds.height;
    std::vector<sk::SkeletonAnimation*> shown{&_animation};
    for (auto* accessory : _accessories->Shown()) shown.push_back(accessory);
    for (auto* accessory : _accessoryBehaviour->Shown()) shown.push_back(accessory);
    // Sorting must be stable: at equal sortingOrder the body is drawn first, then the controller's
    // accessories, then the behaviour's.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const sk::SkeletonAnimation* a, const sk::SkeletonAnimation* b) { return a->sortingOrder < b->sortingOrder; });
    size_t triangles = 0;
    for (auto* skeleton : shown) triangles += skeleton->draw(list, placement);
    return triangles;
}

}  // namespace Halvane::MorbleMixer::Engine
