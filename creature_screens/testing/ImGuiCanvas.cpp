/*
 * Runs a Dear ImGui context inside an interface graphic and turns its output into the engine's
 * draw data. The constructor builds the context and font texture; after that the caller brackets
 * its panel code with BeginFrame and EndFrame. Pointer handlers only record position and button,
 * which the next BeginFrame passes on. EndFrame converts the triangles into a stored list, and
 * populate copies that list into the interface whenever it is drawn.
 */
#include "creature_screens/testing/ImGuiCanvas.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <imgui.h>

#include "engine/log/Log.h"
#include "engine/render/Font.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/ui/events/PointerEventData.h"

namespace Drevikon::Vozerud::Testing {

namespace {

constexpr float FontPixels = 13.0f;

// Latin-1 for the Spanish labels, and the dash of the minimise button and the degree sign.
const ImWchar* glyphRanges() {
    // Inclusive first-last pairs ended by a zero. Static because the library keeps the pointer and
    // reads it later, when the atlas is built.
    static const ImWchar ranges[] = {0x0020, 0x00FF, 0x2014, 0x2014, 0};
    return ranges;
}

// Red sits in the lowest byte and alpha in the highest: 0xFF0000FF becomes red 255, green 0, blue
// 0, alpha 255.
engine::Rgba8 colourOf(ImU32 packed) {
    return {static_cast<uint8_t>(packed & 0xFF), static_cast<uint8_t>((packed >> 8) & 0xFF),
            static_cast<uint8_t>((packed >> 16) & 0xFF), static_cast<uint8_t>((packed >> 24) & 0xFF)};
}

}  // namespace

ImGuiCanvas::ImGuiCanvas() {
    // Remembered and restored at the end, so making this canvas does not switch the context other
    // code is using.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    _context = ImGui::CreateContext();
    ImGui::SetCurrentContext(_context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written beside the game
    io.LogFilename = nullptr;
    const std::string font = engine::Font::defaultPath(engine::FontStyle::Regular);
    std::error_code missing;
    // Checked first: the GUI library asserts on a font file it cannot open.
    if (!std::filesystem::is_regular_file(font, missing) ||
        !io.Fonts->AddFontFromFileTTF(font.c_str(), FontPixels, nullptr, glyphRanges())) {
        engine::Log::warning("[ImGuiCanvas] Cannot open " + font + "; the built-in font is used.");
        io.Fonts->AddFontDefault();
    }
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // This call builds the atlas, so the fonts must be added before it. The pixels belong to the
    // library, hence the copy into an engine image.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    engine::Image atlas(width, height);
    std::copy_n(reinterpret_cast<const engine::Rgba8*>(pixels), static_cast<size_t>(width) * static_cast<size_t>(height),
                atlas.pixels().begin());
    _fontTexture = engine::Texture::create(std::move(atlas), "ImGuiFontAtlas");
    io.Fonts->SetTexID(static_cast<ImTextureID>(_fontTexture.get()));
    ImGui::StyleColorsDark();
    ImGui::SetCurrentContext(previous);
}

ImGuiCanvas::~ImGuiCanvas() {
    if (_context) ImGui::DestroyContext(_context);
}

void ImGuiCanvas::BeginFrame(float screenWidth, float screenHeight, float scale, float deltaSeconds) {
    ImGui::SetCurrentContext(_context);
    // The floor keeps the divisions below finite. At scale 2 a 1920 by 1080 screen is laid out as
    // 960 by 540 units, and a pointer at pixel 300 lands on unit 150.
    _scale = std::max(scale, 0.1f);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(std::max(screenWidth / _scale, 1.0f), std::max(screenHeight / _scale, 1.0f));
    // The library requires a positive time step after its first frame, so a paused or zero step
    // counts as a sixtieth of a second.
    io.DeltaTime = deltaSeconds > 0.0f ? deltaSeconds : 1.0f / 60.0f;
    // A negative x, as before the first pointer event, is passed as the library's value for no
    // mouse, so nothing is hovered.
    io.MousePos = _mouse.x < 0 ? ImVec2(-FLT_MAX, -FLT_MAX) : ImVec2(_mouse.x / _scale, _mouse.y / _scale);
    io.MouseDown[0] = _mouseHeld;
    ImGui::NewFrame();
}

void ImGuiCanvas::EndFrame() {
    ImGui::SetCurrentContext(_context);
    ImGui::Render();
    _frame.clear();
    const ImDrawData* data = ImGui::GetDrawData();
    if (!data) return;
    std::vector<engine::DrawVertex> vertices;
    std::vector<uint32_t> indices;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        for (const ImDrawCmd& command : list->CmdBuffer) {
            if (command.UserCallback || command.ElemCount == 0) continue;
            // The command's vertices, scaled from panel units to pixels.
            vertices.clear();
            // Indices count from the command's vertex offset, so copying starts there: with an
            // offset of 100, index 0 means list vertex 100, which is now the first in the array.
            for (int i = static_cast<int>(command.VtxOffset); i < list->VtxBuffer.Size; ++i) {
                const ImDrawVert& v = list->VtxBuffer[i];
                vertices.push_back({v.pos.x * _scale, v.pos.y * _scale, v.uv.x, v.uv.y, colourOf(v.col)});
            }
            indices.assign(list->IdxBuffer.Data + command.IdxOffset, list->IdxBuffer.Data + command.IdxOffset + command.ElemCount);
            const ImVec4 clip = command.ClipRect;
            // The clip holds two corners, not a size. Rounding the near one down and the far one
            // up keeps edge pixels: at scale 1.5, x from 3 to 11 becomes 4.5 to 16.5, then 4 to
            // 17, a width of 13.
            const int x = static_cast<int>(std::floor(clip.x * _scale));
            const int y = static_cast<int>(std::floor(clip.y * _scale));
            _frame.pushClip({x, y, static_cast<int>(std::ceil(clip.z * _scale)) - x, static_cast<int>(std::ceil(clip.w * _scale)) - y});
            _frame.addTriangles(vertices.data(), vertices.size(), indices.data(), indices.size(), _fontTexture);
            _frame.popClip();
        }
    }
}

// Copies the last finished frame without consuming it, so it can be drawn again before the next
// EndFrame.
void ImGuiCanvas::populate(engine::ui::DrawContext& context) { context.list().append(_frame); }

void ImGuiCanvas::onPointerDown(engine::ui::PointerEventData& event) {
    _mouse = event.position;
    _mouseHeld = true;
}

void ImGuiCanvas::onPointerUp(engine::ui::PointerEventData& event) {
    _mouse = event.position;
    _mouseHeld = false;
}

void ImGuiCanvas::onDrag(engine::ui::PointerEventData& event) {
    _mouse = event.position;
    if (dragListener) dragListener(event.delta.x);
}

}  // namespace Drevikon::Vozerud::Testing
