// Frame time of the 3D renderer on the software renderer, offscreen: N skinned tubes of 960
// vertices and 8 bones each, every bone turned a little each frame, drawn into a 512 x 512
// render target and waited for. GPU skinning; the CPU path (more bones than the GPU takes) is
// timed once for comparison. LIBGL_ALWAYS_SOFTWARE=1 is set for you.
#include <benchmark/benchmark.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "bench/Render3DBench.h"
#include "engine/log/Log.h"
#include "engine/render3d/SkinnedMeshRenderer.h"
#include "engine/globals/GlobalResets.h"

namespace {

// The tube has kRings x kSides = 40 x 24 = 960 vertices and 39 x 24 x 2 = 1872 triangles. The rest
// pose in buildTubes uses the same kHeight / kBones step as the bind poses, so change both
// together.
constexpr int kBones = 8;
constexpr int kRings = 40;
constexpr int kSides = 24;
constexpr float kHeight = 2.f;
constexpr float kRadius = 0.15f;

// A tube along +y; ring r follows the two bones nearest its height, blended.
std::shared_ptr<engine::Mesh> tube() {
    auto mesh = std::make_shared<engine::Mesh>("Tube");
    const float boneLength = kHeight / kBones;
    for (int r = 0; r < kRings; ++r) {
        // Dividing by kRings - 1 puts the first ring at 0 and the last exactly at kHeight.
        const float y = kHeight * static_cast<float>(r) / (kRings - 1);
        // Measured in bones from the middle of bone 0. With boneLength 0.25, y = 1 gives 3.5, so
        // bones 3 and 4 get half the weight each.
        const float along = y / boneLength - 0.5f;
        // The bottom ring gives -0.5, whose floor of -1 is clamped to bone 0, and t is clamped to
        // 0. At the top, 7.5 makes lower and upper both bone 7, and the two weights still add up
        // to 1.
        const int lower = std::clamp(static_cast<int>(std::floor(along)), 0, kBones - 1);
        const int upper = std::min(lower + 1, kBones - 1);
        const float t = std::clamp(along - static_cast<float>(lower), 0.f, 1.f);
        for (int s = 0; s < kSides; ++s) {
            const float a = 6.2831853f * static_cast<float>(s) / kSides;
            mesh->positions.push_back({kRadius * std::cos(a), y, kRadius * std::sin(a)});
            mesh->normals.push_back({std::cos(a), 0, std::sin(a)});
            mesh->boneWeights.push_back({{lower, upper, 0, 0}, {1 - t, t, 0, 0}});
        }
    }
    engine::SubMesh sub;
    for (int r = 0; r + 1 < kRings; ++r)
        for (int s = 0; s < kSides; ++s) {
            const auto i = static_cast<uint32_t>(r * kSides + s);
            // The modulo joins the last side to the first, so the seam needs no second column of
            // vertices.
            const auto j = static_cast<uint32_t>(r * kSides + (s + 1) % kSides);
            // Two triangles for each quad between ring r and the ring above, both wound the same
            // way.
            for (uint32_t k : {i, i + kSides, j, j, i + kSides, j + kSides}) sub.indices.push_back(k);
        }
    mesh->subMeshes.push_back(std::move(sub));
    // Each bind pose undoes the bone's rest height: bone 3 rests at 0.75 and gets a translation of
    // -0.75, so an unturned chain leaves the vertices where they are.
    for (int b = 0; b < kBones; ++b)
        mesh->bindPoses.push_back(glm::translate(glm::mat4(1.f), glm::vec3(0, -boneLength * static_cast<float>(b), 0)));
    mesh->recalculateBounds();
    return mesh;
}

// Plain pointers to bones in the scene, valid only until the scene is reset.
struct Tubes {
    std::vector<engine::GameObject*> bones;
};

// `count` tubes in a grid, each with its bone chain (plus `extraBones` unused ones).
Tubes buildTubes(int count, int extraBones) {
    Tubes tubes;
    const auto mesh = tube();
    auto material = std::make_shared<engine::Material>("Tube", "Lit/Standard");
    material->setColor("_BaseColor", {0.9f, 0.5f, 0.2f, 1.f});
    // The smallest square grid that holds them all: 12 tubes take 4 columns, 48 take 7. The
    // spacing shrinks with the columns, so the grid stays within 4 units across.
    const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    for (int i = 0; i < count; ++i) {
        auto& root = engine::GameObject::create("Tube");
        const float spacing = 4.f / static_cast<float>(columns);
        root.transform().setLocalPosition({(static_cast<float>(i % columns) - (columns - 1) * 0.5f) * spacing,
                                           static_cast<float>(i / columns) * -0.3f, -static_cast<float>(i / columns)});
        std::vector<engine::Handle<engine::Transform>> handles;
        // Each bone becomes the parent of the next, so a turn low in the chain carries everything
        // above it.
        engine::GameObject* parent = &root;
        for (int b = 0; b < kBones; ++b) {
            auto& bone = engine::GameObject::create("Bone", parent);
            if (b > 0) bone.transform().setLocalPosition({0, kHeight / kBones, 0});
            handles.push_back(engine::transformHandle(bone));
            tubes.bones.push_back(&bone);
            parent = &bone;
        }
        // Extra bones follow the eight real ones, and no vertex weight refers to them; they only
        // raise the bone count.
        for (int e = 0; e < extraBones; ++e)
            handles.push_back(engine::transformHandle(engine::GameObject::create("Extra", &root)));
        auto& skin = engine::GameObject::create("Skin", &root).add<engine::SkinnedMeshRenderer>();
        skin.setSharedMesh(mesh);
        skin.setSharedMaterial(material);
        skin.setBones(std::move(handles));
    }
    return tubes;
}

void renderTubes(benchmark::State& state, int count, bool cpu) {
    engine::GlobalResets::resetAll();
    std::string why;
    auto view = bench_render3d::makeOffscreenView(512, 512, &why);
    if (!view) {
        state.SkipWithError(("offscreen OpenGL is not available: " + why).c_str());
        return;
    }
    // On the CPU path each tube gets maxBones() + 8 bones, which is over the limit whatever the
    // limit is.
    const Tubes tubes = buildTubes(count, cpu ? view->renderer3d->maxBones() : 0);
    float time = 0.f;
    for (auto _ : state) {
        // Time moves by a fixed step for each iteration, not by the real clock, so the poses do
        // not depend on the machine's speed.
        time += 1.f / 60.f;
        // Setting the poses is part of the measured time. The index shifts the phase by one radian
        // from bone to bone; in the first frame bone 0 turns by 12 x sin(0.05), about 0.6 degrees.
        for (size_t b = 0; b < tubes.bones.size(); ++b)
            tubes.bones[b]->transform().setLocalEulerDegrees(
                {0, 0, 12.f * std::sin(time * 3.f + static_cast<float>(b))});
        view->renderFrame();
    }
    // A reference into the renderer, so it is read before the view goes. The figures are those of
    // the last frame.
    const auto& stats = view->renderer3d->lastStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["cpu_skinned"] = stats.cpuSkinned;
    engine::GlobalResets::resetAll();  // the camera's target and the textures go while the context is still there
    view.reset();
}

void BM_RenderSkinnedMeshes(benchmark::State& state) { renderTubes(state, static_cast<int>(state.range(0)), false); }
BENCHMARK(BM_RenderSkinnedMeshes)->Arg(1)->Arg(12)->Arg(48)->Unit(benchmark::kMillisecond);

void BM_RenderSkinnedMeshesOnCpu(benchmark::State& state) {
    renderTubes(state, static_cast<int>(state.range(0)), true);
}
BENCHMARK(BM_RenderSkinnedMeshesOnCpu)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::setConsoleMinimumLevel(engine::LogLevel::Warning);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
