// The 3D creature mixer's budgets: decoding genes (well under a microsecond), resolving a
// descriptor's parts, merging one character's meshes, one character's animation frame, a full
// build of one character into scene objects with and without merging, and drawing twelve
// walking characters into a render target on the software renderer.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "bench/Render3DBench.h"
#include "engine/log/Log.h"
#include "engine/loop/FrameLoop.h"
#include "engine/render3d/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/globals/GlobalResets.h"
#include "engine/scene/SceneManager.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"
#include "mixer/animation/MorblePlayable.h"
#include "mixer/assets/MorbleModelCache.h"
#include "mixer/catalog/MorbleCatalog.h"
#include "mixer/combiner/MorbleMeshCombiner.h"
#include "mixer/factory/MorbleCharacter3D.h"
#include "mixer/factory/MorbleFactory.h"
#include "mixer/genes/MorbleDescriptor.h"

using namespace Halvane::MorbleMixer3D;

namespace {

// The seed is fixed and mt19937's sequence is set by the C++ standard, so each run decodes the
// same text: "0x" and 128 hex digits, which is 512 bits.
std::string RandomGenes() {
    std::mt19937 rng(42);
    std::string genes = "0x";
    for (int i = 0; i < 128; ++i) genes += "0123456789abcdef"[rng() % 16];
    return genes;
}

// A set and non-empty environment variable wins; otherwise the root is found from this source
// file's own path, two parents up and then "resources". This has to run before a catalogue is
// loaded, since loading reads from the root.
void UseShippedResources() {
    const char* env = std::getenv("PELLUCINE_RESOURCES_DIR");
    engine::Resources::setRoot(env && *env ? std::filesystem::path(env)
                                           : std::filesystem::path(__FILE__).parent_path().parent_path() / "resources");
}

// A character's body and parts, as the combiner reads them, built from the shipped catalogue.
struct Character {
    MorbleCatalog catalog;
    MorbleModelCache cache;
    // One vector per added template, one char per model node. Only the address of a char matters:
    // it stands in for a bone, as there are no scene objects here. The vectors are never resized,
    // so the pointers held in sources stay good for as long as this object lives.
    std::vector<std::unique_ptr<std::vector<char>>> boneTokens;
    std::vector<MorbleSkinnedSource> sources;
    MorbleModelCache::Template body;

    // Walks the template's nodes and turns each one that has both a mesh and a skin into one
    // source; other nodes are passed over. The matrix `at` places the whole template: identity for
    // the body, the body joint's matrix for a part.
    void add(const MorbleModelCache::Template& t, const glm::mat4& at, bool excluded) {
        const engine::GltfModel& model = *t.model;
        // Sized by node count so that a joint's node index picks its token directly. Two meshes of
        // one template that share a joint get the same address, while a second call for the same
        // model gets new ones.
        auto& tokens = *boneTokens.emplace_back(std::make_unique<std::vector<char>>(model.nodes.size()));
        for (int n : model.subtree(t.node)) {
            const engine::GltfNode& node = model.nodes[static_cast<size_t>(n)];
            if (node.mesh < 0 || node.skin < 0) continue;
            const engine::GltfMesh& mesh = model.meshes[static_cast<size_t>(node.mesh)];
            MorbleSkinnedSource s;
            s.mesh = mesh.mesh;
            // The order of the skin's joint list must be kept, because in glTF a vertex's joint
            // indices are positions in that list and not node numbers.
            for (int joint : model.skins[static_cast<size_t>(node.skin)].joints)
                s.bones.push_back(&tokens[static_cast<size_t>(joint)]);
            for (int m : mesh.materials) s.materials.push_back(model.materials[static_cast<size_t>(m)]);
            s.localToWorld = at * model.worldMatrix(n);
            s.outlineExcluded = excluded;
            sources.push_back(std::move(s));
        }
    }

    // Fails only when the catalogue, the body's entry or the body's template is missing. A part
    // that does not resolve, or a rig without a template or a matching joint, is skipped, so true
    // does not promise that all the parts are in sources.
    bool build(const MorbleDescriptor& d) {
        UseShippedResources();
        auto loaded = MorbleCatalog::Load();
        if (!loaded) return false;
        catalog = std::move(*loaded);
        const MorbleBodyData* data = catalog.FindBody(d.body);
        // The template is kept in the member, not in a local, because the part loop below looks up
        // joints in it and the animation benchmark takes its skeleton from it.
        if (!data || !(body = cache.FindTemplate(data->prefab))) return false;
        add(body, glm::mat4(1.f), false);
        for (const MorblePartDescriptor& part : d.parts) {
            const MorblePartEntry* entry = nullptr;
            int32_t skin = 0, level = 0;
            if (!catalog.TryResolvePart(part, entry, skin, level)) continue;
            for (const MorbleRigData& rig : *entry->rigs) {
                // The joint is found by name from the rig's type. A negative index means the body
                // has no such joint, and that rig is left out below.
                const int joint = body.model->findNode("Root_" + std::string(ToString(rig.type)) + "_JNT");
                if (const auto t = cache.FindTemplate(rig.prefab); t && joint >= 0)
                    add(t, body.model->worldMatrix(joint),
                        part.type == MorblePartType::Eye || part.type == MorblePartType::Mouth);
            }
        }
        return true;
    }
};

// One fixed character with a different class for each part type, so the benchmarks that use it
// measure the same work. The class list and the list of part types are stepped through together,
// so a new part type needs a class name added here.
MorbleDescriptor Showcase() {
    MorbleDescriptor d;
    d.body = MorbleBodyType::Bigyak;
    d.colorVariant = 12;
    const char* classes[] = {"Aquatic", "Bug", "Dusk", "Mech", "Plant", "Reptile"};
    int i = 0;
    for (MorblePartType type : MorbleDescriptor::GenesMorblePartTypes) d.parts.push_back({type, 0, classes[i++], 1, 1});
    return d;
}

void BM_GenesDecode(benchmark::State& state) {
    const std::string genes = RandomGenes();
    for (auto _ : state) benchmark::DoNotOptimize(MorbleDescriptor::FromGenes(genes));
}
BENCHMARK(BM_GenesDecode);

void BM_GenesEncode(benchmark::State& state) {
    // Decoded before the loop, so that only the encoding is timed.
    const MorbleDescriptor d = MorbleDescriptor::FromGenes(RandomGenes());
    for (auto _ : state) benchmark::DoNotOptimize(d.ToGenes());
}
BENCHMARK(BM_GenesEncode);

void BM_ResolveSixParts(benchmark::State& state) {
    Character c;
    if (!c.build(Showcase())) return state.SkipWithError("no catalogue");
    const MorbleDescriptor d = Showcase();
    // One iteration resolves the whole descriptor, so the reported time is for all its parts
    // together and not for one.
    for (auto _ : state)
        for (const MorblePartDescriptor& part : d.parts) {
            const MorblePartEntry* entry = nullptr;
            int32_t skin = 0, level = 0;
            benchmark::DoNotOptimize(c.catalog.TryResolvePart(part, entry, skin, level));
        }
}
BENCHMARK(BM_ResolveSixParts);

void BM_CombineOneCharacter(benchmark::State& state) {
    Character c;
    engine::Log::setConsoleEnabled(false);
    if (!c.build(Showcase())) return state.SkipWithError("no catalogue");
    size_t vertices = 0;
    for (auto _ : state) {
        // The plan lives inside the iteration, so the time includes freeing it as well as the
        // merge.
        const MorbleCombinePlan plan = MorbleMeshCombiner::CombineSources(c.sources);
        // Counts the first merged group alone; an empty plan gives 0.
        vertices = plan.groups.empty() ? 0 : plan.groups[0].Mesh->vertexCount();
        benchmark::DoNotOptimize(plan);
    }
    // The number of sources going into the merge, not the number of groups that come out.
    state.counters["renderers"] = static_cast<double>(c.sources.size());
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_CombineOneCharacter)->Unit(benchmark::kMicrosecond);

void BM_AnimationFrameOfOneCharacter(benchmark::State& state) {
    Character c;
    if (!c.build(Showcase())) return state.SkipWithError("no catalogue");
    const engine::Skeleton skeleton = c.body.model->toSkeleton(c.body.node);
    // Must name the same body as Showcase, whose skeleton is used above. The build has already
    // found that entry, which is why the lambda reads it without a null check.
    const MorbleBodyData* body = c.catalog.FindBody(MorbleBodyType::Bigyak);
    MorblePlayable player([&](std::string_view name) -> MorblePlayable::Clip {
        const MorbleAnimationData* a = body->FindAnimation(name);
        return a ? c.cache.FindClip(a->clip) : nullptr;
    });
    // The value 1.3 lies between Walk at 1 and Run at 2, so it does not land exactly on one clip's
    // number.
    player.SetDefaultBlend({{"Idle", 0.f}, {"Walk", 1.f}, {"Run", 2.f}}, 1.3f, true);
    // Declared outside the loop so that the same pose object is written again each frame.
    engine::Pose pose;
    for (auto _ : state) {
        player.Update(1.f / 60.f);
        player.Evaluate(skeleton, pose);
        benchmark::DoNotOptimize(pose);
    }
}
BENCHMARK(BM_AnimationFrameOfOneCharacter)->Unit(benchmark::kMicrosecond);

// The shipped catalogue installed, its models loaded, the frame clock stepped by hand.
struct InstalledCatalogue {
    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
    bool ok = false;
    // The reset comes first, so that it cannot undo the root, clock and factory set after it. The
    // factory is loaded only once the root is known.
    InstalledCatalogue() {
        engine::Log::setConsoleEnabled(false);
        engine::GlobalResets::resetAll();
        UseShippedResources();
        engine::Time::setClock(clock);
        MorbleFactory::SetDefault(MorbleFactory::Load());
        // The trial build runs only if a factory was loaded. Its character is dropped at the end
        // of this statement, and the flush below clears the scene objects it leaves, so the first
        // timed build starts without them.
        ok = MorbleFactory::Default() != nullptr && MorbleCharacter3D::FromDescriptor(Showcase()) != nullptr;
        engine::SceneManager::flushDestroyed();  // the warm-up build
    }
    ~InstalledCatalogue() { engine::GlobalResets::resetAll(); }
    void frame() {
        // The clock moves before the tick, so the tick sees a step of 1/60 s.
        clock->advance(1.0 / 60);
        engine::FrameLoop::tick();
    }
};

// Gene text to scene objects: body, six parts, recolouring, and (Arg 1) the merge.
void BM_BuildOneCharacter(benchmark::State& state) {
    InstalledCatalogue installed;
    if (!installed.ok) return state.SkipWithError("no catalogue");
    const std::string genes = Showcase().ToGenes();
    MorbleInstantiationParams options;
    options.combineMeshes = state.range(0) != 0;
    size_t renderers = 0;
    for (auto _ : state) {
        auto character = MorbleCharacter3D::FromGenes(genes, &options);
        // Counting and teardown stay outside the timing. The flush comes before the timer resumes,
        // so destroyed objects neither pile up nor get charged to the next build.
        state.PauseTiming();
        renderers = character->Root()->getAllInChildren<engine::Renderer>(true).size();
        character.reset();
        engine::SceneManager::flushDestroyed();
        state.ResumeTiming();
    }
    state.counters["renderers"] = static_cast<double>(renderers);
}
BENCHMARK(BM_BuildOneCharacter)->ArgName("merged")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Twelve characters walking in a 4 x 3 grid, drawn into a 512 x 512 target and waited for; the
// animation frame runs outside the timing, so the figure is the draw alone. Arg 1 merges
// meshes, Arg 0 draws every part on its own for comparison.
void BM_RenderTwelveCharacters(benchmark::State& state) {
    InstalledCatalogue installed;
    if (!installed.ok) return state.SkipWithError("no catalogue");
    std::string why;
    // Declared after the installed catalogue and therefore destroyed before it, so the catalogue's
    // own closing reset comes after the view has gone.
    auto view = bench_render3d::makeOffscreenView(512, 512, &why);
    if (!view) return state.SkipWithError(why.c_str());
    MorbleInstantiationParams options;
    options.combineMeshes = state.range(0) != 0;
    std::mt19937 rng(5);
    std::vector<std::unique_ptr<MorbleCharacter3D>> characters;
    for (int i = 0; i < 12; ++i) {
        MorbleDescriptor d = Showcase();
        // Wraps round the body types, so the twelve differ in shape as far as there are types; the
        // fixed seed above gives the same colours, 0 to 47, in each run.
        d.body = static_cast<MorbleBodyType>(i % MorbleBodyTypeCount);
        d.colorVariant = static_cast<int32_t>(rng() % 48);
        auto character = MorbleCharacter3D::FromDescriptor(d, &options);
        if (!character) return state.SkipWithError("a character did not build");
        // The column is i % 4 and the row i / 4. Character 5 is in column 1 and row 1, at x = -2.4
        // + 1.6 = -0.8 and y = -0.6 + 1.3 = 0.7.
        character->Root()->transform().setLocalPosition({-2.4f + 1.6f * static_cast<float>(i % 4),
                                                         -0.6f + 1.3f * static_cast<float>(i / 4), 0.f});
        character->Playable()->Play("Walk", {}, true);
        characters.push_back(std::move(character));
    }
    installed.frame();
    view->renderFrame();  // uploads
    for (auto _ : state) {
        state.PauseTiming();
        installed.frame();
        state.ResumeTiming();
        view->renderFrame();
    }
    // The statistics are those of the last frame drawn, not a sum over the iterations.
    state.counters["drawCalls"] = view->renderer3d->lastStats().drawCalls;
    state.counters["triangles"] = static_cast<double>(view->renderer3d->lastStats().triangles);
    // The characters go before the reset; left in the vector, they would be destroyed only at the
    // end of the function, after the engine's globals had been reset.
    characters.clear();
    engine::GlobalResets::resetAll();  // the camera lets go of its target while the context lives
}
BENCHMARK(BM_RenderTwelveCharacters)->ArgName("merged")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
