#pragma once
// A full-screen interface graphic that hosts one Dear ImGui context: pointer events on it feed
// the context's mouse, a frame is begun and ended around the caller's panel code, and the
// panel's triangles go into the interface's own draw list (the font atlas is an engine
// texture), so the panel draws on every renderer the game has, offscreen too. The panel is
// laid out in units of `scale` pixels. Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/events/EventHandlers.h"

struct ImGuiContext;

namespace Drevikon::Vozerud::Testing {

class ImGuiCanvas final : public engine::ui::Graphic,
                          public engine::ui::IPointerDownHandler,
                          public engine::ui::IPointerUpHandler,
                          public engine::ui::IDragHandler {
public:
    ImGuiCanvas();
    ~ImGuiCanvas() override;

    // Everything between the two runs in this canvas's context.
    void BeginFrame(float screenWidth, float screenHeight, float scale, float deltaSeconds);
    void EndFrame();

    // Whether the mouse button is held, and where the pointer is (screen pixels).
    bool MouseHeld() const { return _mouseHeld; }
    glm::vec2 MousePosition() const { return _mouse; }
    // Called with the horizontal movement (pixels) of every drag.
    std::function<void(float dx)> dragListener;

    void populate(engine::ui::DrawContext& context) override;
    void onPointerDown(engine::ui::PointerEventData& event) override;
    void onPointerUp(engine::ui::PointerEventData& event) override;
    void onDrag(engine::ui::PointerEventData& event) override;

private:
    // Not saved: the context and the last frame's geometry.
    ImGuiContext* _context = nullptr;
    std::shared_ptr<engine::Texture> _fontTexture;
    engine::DrawList _frame;
    float _scale = 1.0f;
    glm::vec2 _mouse{-1.0f};
    bool _mouseHeld = false;
};

}  // namespace Drevikon::Vozerud::Testing
