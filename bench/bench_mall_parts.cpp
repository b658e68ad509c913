// Where a mall frame's work goes: the bench's mall at 540 x 960 drawn with one part left out at a
// time (the outline pass, the fog, the ground, the buildings, the walkers), each with the
// fragments the software renderer shaded, the samples that passed the depth test and the draw
// calls, and the process's CPU time a frame. Naming a part draws only that part's frames, so
// callgrind counts its instructions alone (LP_NUM_THREADS=0 keeps the software renderer in this
// thread):
//
//   bench_mall_parts [frames] [part]
//   LP_NUM_THREADS=0 valgrind --tool=callgrind --toggle-collect='*drawPartFrames*' bench_mall_parts 1 no_fog
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/MallBenchScene.h"
#include "engine/platform/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/time/Clock.h"
#include "engine/ui/UI.h"
#include "mall/world/MallWorld.h"
#include "mixer/factory/OutlinePostProcessRendererFeature.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Globals.h"
#include "tests/support/TempDir.h"

namespace {

double processSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The counted frames of one part: the world stepped and drawn, waited for; the seconds the
// steps took alone. Kept out of line so a profiler can count them by this name.
[[gnu::noinline]] double drawPartFrames(int frames, engine::ManualClock& clock, bench_render3d::OffscreenView& view) {
    double stepSeconds = 0;
    for (int i = 0; i < frames; ++i) {
        const double s = processSeconds();
        testing_support::stepFrame(clock);
        stepSeconds += processSeconds() - s;
        view.renderFrame();
    }
    return stepSeconds;
}

}  // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string only = argc > 2 ? argv[2] : "";
    auto clock = std::make_shared<engine::ManualClock>();
    std::string why;
    auto view = bench_mall::startPhoneView(clock, &why);
    if (!view) {
        std::fprintf(stderr, "no offscreen GL: %s\n", why.c_str());
        return 1;
    }
    auto outline = Halvane::MorbleMixer3D::OutlinePostProcessRendererFeature::Install(*view->renderer3d);
    engine::GameObject& mall = bench_mall::buildLivingMall(*view, *clock);

    engine::GameObject* fog = mall.find("MallFog");
    engine::GameObject* ground = mall.find("Ground");
    engine::GameObject* plots = mall.find(Drevikon::Mall::MallWorld::PlotsName);
    engine::GameObject* walkers = mall.find("MallWalkers");
    engine::GameObject* avatar = mall.find(Drevikon::Mall::MallWorld::AvatarName);
    const auto setAll = [&](bool on) {
        for (auto* o : {fog, ground, plots, walkers, avatar})
            if (o) o->setActive(on);
        view->renderer3d->removePostPass(*outline);
        if (on) view->renderer3d->addPostPass(outline);
    };
    struct Part {
        const char* name;
        std::function<void()> leaveOut;
    };
    const std::vector<Part> parts{
        {"all", [] {}},
        {"no_outline", [&] { view->renderer3d->removePostPass(*outline); }},
        {"no_fog", [&] { fog->setActive(false); }},
        {"no_ground", [&] { ground->setActive(false); }},
        {"no_buildings", [&] { plots->setActive(false); }},
        {"no_walkers", [&] {
             walkers->setActive(false);
             if (avatar) avatar->setActive(false);
         }},
        {"empty", [&] { setAll(false); view->renderer3d->addPostPass(outline); }},
        {"empty_no_outline", [&] { setAll(false); }},
    };
    GLuint queries[3];
    glGenQueries(3, queries);
    std::printf("%-18s %10s %10s %9s %6s %9s %9s\n", "part", "fragments", "passed", "overdraw", "draws", "cpu_ms",
                "step_ms");
    for (const Part& part : parts) {
        if (!only.empty() && only != part.name) continue;
        setAll(true);
        part.leaveOut();
        for (int i = 0; i < 2; ++i) view->renderFrame();
        // Counted over one frame.
        glBeginQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB, queries[0]);
        glBeginQuery(GL_SAMPLES_PASSED, queries[1]);
        view->renderFrame();
        glEndQuery(GL_SAMPLES_PASSED);
        glEndQuery(GL_FRAGMENT_SHADER_INVOCATIONS_ARB);
        GLuint64 fragments = 0, passed = 0;
        glGetQueryObjectui64v(queries[0], GL_QUERY_RESULT, &fragments);
        glGetQueryObjectui64v(queries[1], GL_QUERY_RESULT, &passed);
        const int draws = view->renderer3d->lastStats().drawCalls;
        const double before = processSeconds();
        const double stepSeconds = drawPartFrames(frames, *clock, *view);
        const double cpu = (processSeconds() - before) / frames * 1000;
        std::printf("%-18s %10llu %10llu %9.2f %6d %9.2f %9.3f\n", part.name,
                    static_cast<unsigned long long>(fragments), static_cast<unsigned long long>(passed),
                    static_cast<double>(fragments) / (540.0 * 960.0), draws, cpu, stepSeconds / frames * 1000);
    }
    glDeleteQueries(3, queries);
    testing_support::resetGlobals();
    view.reset();
    return 0;
}
