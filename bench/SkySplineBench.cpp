// Sky and spline costs: the route-progress pass over a route's road pieces, one
// nearest-point query, measuring a piece again after an edit, and the sky's frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/core/Runtime.h"
#include "platform/sky/Sky.h"
#include "platform/spline/Spline.h"

using namespace platform;

namespace {
// A highway piece: 12 points over about 2 km, wandering left and right and up and down.
Spline* MakePiece(int index, Transform* parent) {
    SceneObject* o = SceneObject::Create("Road" + std::to_string(index), parent);
    o->transform().SetLocalPosition({index * 300.0f, 0, index * 1800.0f});
    for (int i = 0; i < 12; ++i) {
        SceneObject* p = SceneObject::Create(std::to_string(i), &o->transform());
        p->transform().SetLocalPosition({std::sin(i * 0.9f + index) * 60.0f, std::sin(i * 0.4f) * 8.0f, i * 170.0f});
    }
    return o->AddComponent<Spline>();
}

// What the route progress loop does every 3 s: for each piece, its length and the
// parameter nearest to the truck.
void BM_RouteProgressPass(benchmark::State& state) {
    Runtime rt;
    SceneObject* root = SceneObject::Create("NavigationPath");
    root->transform().SetPositionAndRotation({0, -2, 0}, Euler(180, 0, 0));
    std::vector<Spline*> pieces;
    for (int i = 0; i < state.range(0); ++i) pieces.push_back(MakePiece(i, &root->transform()));
    for (Spline* s : pieces) s->Length(); // measured once, as after the route is built
    Vector3 truck = pieces[pieces.size() / 2]->GetWorldPoint(0.37f) + Vector3(3, 1, 0);
    for (auto _ : state) {
        float sum = 0;
        for (Spline* s : pieces) sum += s->NearestParameterWorld(truck) * s->Length();
        benchmark::DoNotOptimize(sum);
    }
    state.counters["pieces"] = static_cast<double>(pieces.size());
}
BENCHMARK(BM_RouteProgressPass)->Arg(10)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_NearestParameterOnePiece(benchmark::State& state) {
    Runtime rt;
    Spline* s = MakePiece(0, nullptr);
    Vector3 p = s->GetLocalPoint(0.61f) + Vector3(4, 0, 0);
    for (auto _ : state) benchmark::DoNotOptimize(s->NearestParameter(p));
    state.counters["km"] = s->Length() / 1000.0;
}
BENCHMARK(BM_NearestParameterOnePiece)->Unit(benchmark::kMicrosecond);

// Moving a control point makes the next query measure the whole piece again.
void BM_RemeasureAfterEdit(benchmark::State& state) {
    Runtime rt;
    Spline* s = MakePiece(0, nullptr);
    Transform* p = s->ControlPoint(5);
    Vector3 base = p->localPosition();
    float k = 0;
    for (auto _ : state) {
        k = k > 1 ? 0 : k + 0.01f;
        p->SetLocalPosition(base + Vector3(k, 0, 0));
        benchmark::DoNotOptimize(s->LocalLength());
    }
}
BENCHMARK(BM_RemeasureAfterEdit)->Unit(benchmark::kMicrosecond);

// One frame of the sky: the clock, sun and moon, colours, the light and the render settings.
void BM_SkyFrame(benchmark::State& state) {
    Runtime rt;
    Sky* sky = SceneObject::Create("Sky Dome")->AddComponent<Sky>();
    for (auto _ : state) rt.Frame(1.0 / 60);
    benchmark::DoNotOptimize(sky->Ticks());
}
BENCHMARK(BM_SkyFrame);
} // namespace
