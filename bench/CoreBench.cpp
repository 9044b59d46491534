// Runtime core: path lookups in a big scene, stepping many routines, copying a template.
#include <benchmark/benchmark.h>

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Runtime.h"

using namespace platform;

namespace {
// 20 roots x 10 x 10 x 10 = 20,000 objects, four levels deep.
void BuildBigScene() {
    // The innermost loop makes nine leaves, not ten, so the levels add up to 20 + 200 + 2,000 +
    // 18,000 = 20,220 objects. The paths looked up below must stay within these ranges: the last
    // leaf under a twig is Leaf8.
    for (int a = 0; a < 20; ++a) {
        auto* ra = SceneObject::Create("Root" + std::to_string(a));
        for (int b = 0; b < 10; ++b) {
            auto* rb = SceneObject::Create("Branch" + std::to_string(b), &ra->transform());
            for (int c = 0; c < 10; ++c) {
                auto* rc = SceneObject::Create("Twig" + std::to_string(c), &rb->transform());
                for (int d = 0; d < 9; ++d) SceneObject::Create("Leaf" + std::to_string(d), &rc->transform());
            }
        }
    }
}

void BM_FindFourLevelPath(benchmark::State& state) {
    // The runtime has to exist before the scene is built, since the objects are counted in its
    // active scene.
    Runtime rt;
    BuildBigScene();
    const std::string paths[] = {"Root17/Branch9/Twig8/Leaf7", "Root3/Branch0/Twig5/Leaf8", "Root19/Branch4/Twig9/Leaf0"};
    size_t i = 0;
    for (auto _ : state) {
        // Rotating through three paths in distant branches means no lookup repeats the one just
        // before it.
        benchmark::DoNotOptimize(SceneObject::Find(paths[i++ % 3]));
    }
    state.counters["objects"] = static_cast<double>(rt.activeScene().ObjectCount());
}
BENCHMARK(BM_FindFourLevelPath);

struct Ticker : Component {
    int ticks = 0;
    static void Fields(FieldSet<Ticker>&) {}
    // Counts once on starting and once on each resumption, and never finishes, so the number of
    // live routines stays constant while frames are measured.
    Routine Tick() {
        for (;;) {
            ++ticks;
            co_await NextFrame();
        }
    }
    // At the 1/60 s step used below, a 0.5 s wait spans about 30 frames, so in most frames these
    // routines are only waiting.
    Routine Sleep() {
        for (;;) co_await WaitForSeconds(0.5f);
    }
};

// 10,000 live routines: half resume every frame, half sleep on a timer.
void BM_StepTenThousandRoutines(benchmark::State& state) {
    Runtime rt;
    Time::SetFixedDeltaTime(0);
    auto* holder = SceneObject::Create("Holder");
    for (int i = 0; i < 100; ++i) {
        auto* t = SceneObject::Create("T" + std::to_string(i), &holder->transform())->AddComponent<Ticker>();
        // 100 objects x 50 rounds x 2 routines gives the 10,000, with 5,000 of each kind.
        for (int k = 0; k < 50; ++k) {
            t->StartRoutine(t->Tick());
            t->StartRoutine(t->Sleep());
        }
    }
    for (auto _ : state) rt.Frame(1.0 / 60);
    state.counters["routines"] = static_cast<double>(rt.routines().Count());
}
BENCHMARK(BM_StepTenThousandRoutines)->Unit(benchmark::kMicrosecond);

// The link is a raw pointer to another component and is listed in Fields next to the plain value,
// so the template carries both kinds of field.
struct Part : Component {
    float value = 1;
    Part* link = nullptr;
    static void Fields(FieldSet<Part>& f) { f("value", &Part::value)("link", &Part::link); }
};

void BM_Instantiate200ObjectTemplate(benchmark::State& state) {
    RegisterComponent<Part>("BenchPart");
    Runtime rt;
    // Declared after rt, so whatever this handle owns is released before the runtime is destroyed.
    auto templ = SceneObject::CreateDetached("Truck");
    Part* first = templ->AddComponent<Part>();
    // The root, 20 parts and 9 pieces on each: 201 objects, each with a component that
    // refers back to the root (a reference that must be mapped into the copy).
    for (int i = 0; i < 20; ++i) {
        auto* part = SceneObject::Create("Part" + std::to_string(i), &templ->transform());
        part->AddComponent<Part>()->link = first;
        for (int k = 0; k < 9; ++k) SceneObject::Create("Piece" + std::to_string(k), &part->transform())->AddComponent<Part>()->link = first;
    }
    for (auto _ : state) {
        SceneObject* copy = Instantiate(*templ);
        benchmark::DoNotOptimize(copy);
        // Only Instantiate is timed. The copy is destroyed and flushed while the clock is stopped,
        // otherwise teardown would be part of the result and every iteration would leave another
        // 201 objects in the scene.
        state.PauseTiming();
        DestroyImmediate(copy);
        rt.activeScene().FlushDestroyed();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate200ObjectTemplate)->Unit(benchmark::kMicrosecond);
} // namespace
