#pragma once
// One 2D Morble ready to show, for screens that compare figures (the developer test
// screen): built from a gene string through the 2D mixer, stepped each frame and drawn into
// the current 2D frame. Plays "action/idle/normal" with the idle mix tracks from the start;
// a mystic body shows its id digits; accessories, the controller's and the behaviour's, are
// drawn with the body in sorting order. Main thread only.
//
//   Morble2dFigure::Init();                                     // once; false when it cannot load
//   auto figure = Morble2dFigure::Build("1234", genes);         // null when the genes do not build
//   figure->Update(dt);
//   figure->Draw(drawList, x, footY, pixelHeight);              // feet at (x, footY)
#include <memory>
#include <optional>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/render/Rect.h"
#include "engine/skeleton2d/SkeletonAnimation.h"
#include "mixer/mixer2d/engine/AccessoryController.h"
#include "mixer/mixer2d/engine/IAutoBlendAnimController.h"
#include "mixer/mixer2d/engine/IMysticIdController.h"
#include "mixer/mixer2d/engine/MorbleAccessoryBehaviour.h"

namespace Halvane::MorbleMixer::Engine {

class Morble2dFigure {
public:
    // Loads the 2D mixer once; false (logged) when its resources are missing or broken.
    static bool Init();
    // Null (logged) when the mixer is not loaded or the genes do not build a figure.
    static std::unique_ptr<Morble2dFigure> Build(const std::string& morbleId, const std::string& genes);

    // Plays the animation on track 0; false when the figure has no animation of that name.
    bool Play(const std::string& animationName, bool loop = true);
    void Update(float deltaSeconds);
    // Mirrors the figure to face the other way.
    void SetFlipped(bool flipped);
    bool Flipped() const { return _animation.scaleX < 0; }
    // Draws the body and its accessories in sorting order (ties: the body first), with the feet
    // (skeleton origin) at (footX, footY) pixels and the setup pose's height scaled to
    // heightPixels; returns the triangles drawn.
    size_t Draw(engine::DrawList& list, float footX, float footY, float heightPixels);
    // The setup pose's bounds in skeleton units (y up), measured once at build.
    const engine::RectF& SetupBounds() const { return _setupBounds; }
    // The bounds of what a posed skeleton shows, in skeleton units (y up); empty when nothing.
    static engine::RectF BoundsOf(const engine::skeleton2d::Skeleton& skeleton);
    bool IsMystic() const { return _mystic != nullptr; }
    // Accessories pinned to the body ("neck01", "hip01" …), sorted above it.
    IAccessoryController& Accessories() { return *_accessories; }
    // The accessories a scene configures by type (names, body layer) and starts; its scale is
    // the figure's skeleton scale.
    MorbleAccessoryBehaviour& AccessoryBehaviour() { return *_accessoryBehaviour; }
    engine::skeleton2d::SkeletonAnimation& Animation() { return _animation; }

    Morble2dFigure(const Morble2dFigure&) = delete;
    Morble2dFigure& operator=(const Morble2dFigure&) = delete;
    ~Morble2dFigure();

private:
    Morble2dFigure() = default;

    engine::skeleton2d::SkeletonAnimation _animation;
    std::unique_ptr<IMysticIdController> _mystic;
    std::unique_ptr<IAutoBlendAnimController> _autoBlend;
    std::unique_ptr<AccessoryController> _accessories;
    std::unique_ptr<MorbleAccessoryBehaviour> _accessoryBehaviour;
    engine::RectF _setupBounds;
};

}  // namespace Halvane::MorbleMixer::Engine
