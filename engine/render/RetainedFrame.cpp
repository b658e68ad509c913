#include "engine/render/RetainedFrame.h"

#include "engine/log/Log.h"

namespace engine {

RetainedFrame::RetainedFrame(IRenderer& renderer) : _renderer(renderer) {}

RetainedFrame::~RetainedFrame() = default;

void RetainedFrame::forget() {
    _damage.forget();
    _pictureKept = false;
    _pictureWorld.reset();
}

void RetainedFrame::drawWhole(int width, int height, Rgba8 clear, const World& world, const DrawList& interface) {
    _renderer.beginFrame(width, height, clear);
    if (world.drawFrame) world.drawFrame();
    _renderer.submit(interface);
    _renderer.endFrame();
    _pictureWorld = world.frameFingerprint;
    _pictureReach = world.frameReach;
    ++_stats.wholeFrames;
    _stats.lastDrawnPixels = static_cast<long>(width) * height;
}

void RetainedFrame::draw(int width, int height, Rgba8 clear, const World& world, const DrawList& interface,
                         bool whole) {
    if (width <= 0 || height <= 0) {
        Log::error("[RetainedFrame] Frame size must be positive.");
        return;
    }
    const std::shared_ptr<RenderTarget> shown = _renderer.renderTarget();
    if (!_picture || _picture->width() != width || _picture->height() != height) {
        _picture = _renderer.createRenderTarget(width, height);
        _world.reset();
        _worldFingerprint.reset();
        forget();
        if (!_picture) {
            // Without a kept picture every frame is drawn whole where it is shown.
            if (world.drawTargets) world.drawTargets();
            drawWhole(width, height, clear, world, interface);
            return;
        }
    }

    _nextTargets.clear();
    const auto targetChanged = [&](const Texture& texture) {
        const std::optional<uint64_t> now =
            world.targetFingerprint ? world.targetFingerprint(texture) : std::optional<uint64_t>{};
        _nextTargets[texture.id()] = now;
        const auto before = _targets.find(texture.id());
        return !now || before == _targets.end() || before->second != now;
    };
    const RectI screen{0, 0, width, height};
    FrameDamage::Result damage = _damage.update(interface, screen, targetChanged);
    _targets.swap(_nextTargets);

    // The world moved: where it drew before and where it draws now changed.
    bool worldKnown = _pictureWorld.has_value();
    if (worldKnown && *_pictureWorld != world.frameFingerprint) {
        worldKnown = world.frameReach && _pictureReach;
        if (worldKnown) {
            damage.add(world.frameReach->intersect(screen));
            damage.add(_pictureReach->intersect(screen));
        }
    }
    const bool bounded = !damage.whole && worldKnown &&
                         static_cast<double>(damage.area()) <= kMostOfTheScreen * static_cast<double>(width) * height;
    const bool partial = !whole && _pictureKept && bounded;
    // A world moving where it cannot be bounded is drawn straight where it is shown: the
    // next frame is whole too, most likely, and needs no kept picture.
    const bool direct = !whole && !bounded && _pictureWorld && *_pictureWorld != world.frameFingerprint;
    if (world.drawTargets) world.drawTargets();
    if (partial && !damage.rects.empty() && (!_world || _worldFingerprint != world.frameFingerprint)) {
        // The world stood still since the picture was drawn: keep a copy of it alone to
        // draw the changed places over.
        if (!_world || _world->width() != width || _world->height() != height)
            _world = _renderer.createRenderTarget(width, height);
        if (_world) {
            _renderer.setRenderTarget(_world);
            _renderer.beginFrame(width, height, clear);
            if (world.drawFrame) world.drawFrame();
            _renderer.endFrame();
            _worldFingerprint = world.frameFingerprint;
        }
    }
    if (direct) {
        _renderer.setRenderTarget(shown);
        drawWhole(width, height, clear, world, interface);
        _pictureKept = false;
        // A world that keeps moving all over (the mall) needs neither picture: they go, and
        // come back with the first frame that can be drawn in part.
        if (++_directInRow >= kDirectFramesBeforeRelease) {
            _picture.reset();
            _world.reset();
            _worldFingerprint.reset();
        }
        return;
    }
    _directInRow = 0;
    _renderer.setRenderTarget(_picture);
    if (partial && (damage.rects.empty() || _world)) {
        if (!damage.rects.empty()) {
            _renderer.continueFrame(width, height, damage.rects);
            _renderer.copyFrom(*_world);
            _renderer.submit(interface);
            _renderer.endFrame();
        }
        ++_stats.partialFrames;
        _stats.lastDrawnPixels = damage.area();
        _pictureWorld = world.frameFingerprint;
        _pictureReach = world.frameReach;
    } else {
        drawWhole(width, height, clear, world, interface);
        _pictureKept = true;
    }
    _renderer.setRenderTarget(shown);
    _renderer.continueFrame(width, height, {});
    _renderer.copyFrom(*_picture);
    _renderer.endFrame();
}

}  // namespace engine
