// The weather's work in one frame at its worst: a shower fading in (sky, fog, roads and
// drops set every frame), a lightning strike flickering, both wipers sweeping, and the
// once-a-second step (its share of a frame at 60 frames a second).
#include <benchmark/benchmark.h>

#include <memory>

#include "AllocationCounter.h"
#include "cockpit/WiperAnim.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/rain/Rain.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/sky/Sky.h"
#include "platform/store/Store.h"
#include "weather/Ligtning.h"
#include "weather/WeatherTs.h"

using namespace platform;
using namespace game;

namespace {
struct WeatherScene {
    WeatherScene() {
        Stores::OpenInMemory();
        auto* assets = SceneObject::Create("Assets");
        auto* dome = SceneObject::Create("Sky Dome", &assets->transform());
        sky = dome->AddComponent<Sky>();
        sky->progressTime = false;
        auto* bolts = SceneObject::Create("Lightning", &dome->transform());
        SceneObject::Create("1", &bolts->transform())->SetActive(false);
        SceneObject::Create("2", &bolts->transform())->SetActive(false);
        auto* rainObject = SceneObject::Create("Rain", &assets->transform());
        rainObject->AddComponent<Rain>();
        auto* l = SceneObject::Create("Ligtning", &rainObject->transform());
        l->AddComponent<Light>()->SetEnabled(false);
        auto* w = SceneObject::Create("Weather", &assets->transform());
        w->AddComponent<AudioSource>()->playOnAwake = false;
        weather = w->AddComponent<WeatherTs>();
        for (int i = 0; i < 4; ++i) weather->RoadMaterials.push_back(std::make_shared<Material>());
        drops = std::make_shared<Material>();
        weather->rainDrops = drops.get();
        lightning = l->AddComponent<Ligtning>();
        wiper1 = SceneObject::Create("Wiper1")->AddComponent<WiperAnim>();
        wiper2 = SceneObject::Create("Wiper2")->AddComponent<WiperAnim>();
        rt.Frame(1.0 / 60);
        weather->StopRoutine("Update1");
        lightning->StopRoutine("Strike");
        weather->anim = wiper1;
        weather->anim1 = wiper2;
        weather->wiperSpeed = 2;
        weather->Step();
        lightning->rainIntensity = 1;
        lightning->striking = true;
    }
    ~WeatherScene() { Stores::Close(); }
    Runtime rt;
    Sky* sky;
    MaterialRef drops;
    WeatherTs* weather;
    Ligtning* lightning;
    WiperAnim *wiper1, *wiper2;
};

void BM_WeatherFrameInHeavyRain(benchmark::State& state) {
    WeatherScene s;
    int i = 0;
    int64_t allocations = 0;
    int64_t calls = 0;
    for (auto _ : state) {
        if (i % 600 == 0) {
            s.weather->currentIntensity = 0;
            s.weather->intensity = 1;
            s.weather->startRain = true;
        }
        const int64_t before = bench::AllocationCount();
        s.weather->Fade(1.0f / 60);
        s.lightning->Update();
        s.wiper1->Update();
        s.wiper2->Update();
        if (i % 60 == 0) {
            s.weather->Step();
            s.lightning->Step();
            s.lightning->striking = true;
        }
        allocations += bench::AllocationCount() - before;
        ++calls;
        ++i;
        benchmark::DoNotOptimize(s.sky->atmosphere.Brightness);
    }
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(calls);
}
} // namespace

BENCHMARK(BM_WeatherFrameInHeavyRain)->Unit(benchmark::kMicrosecond);
