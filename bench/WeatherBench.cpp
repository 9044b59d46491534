// The weather's work in one frame at its worst: a shower fading in (sky, fog, roads and
// drops set every frame), a lightning strike flickering, both wipers sweeping and clearing
// the windscreen's drops (landing, running, wiped, redrawn every third frame), and the
// once-a-second step (its share of a frame at 60 frames a second). Budget: <= 20 us.
//
// And what a downpour costs a rendered frame of the shipped world: the Berlin start at
// night at medium quality, dry and in full rain with the wipers on fast, drawn in turns
// (arg 0 the orbit view, 1 the driver's seat). Budget (llvmpipe, 1280x720, medians): the
// wet frame <= 16.7 ms and <= 1.15 x the dry one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "ProgramRun.h"
#include "RenderTiming.h"
#include "app/ComponentLists.h"
#include "platform/content/Content.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/vehicle/VehicleCameraController.h"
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
#include "weather/WindscreenDrops.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

using namespace platform;
using namespace game;

namespace {
// Builds by hand the small part of the world that the weather code touches, on saves held in
// memory. The constructor creates the scene objects, runs one frame, then sets the state of a
// heavy shower directly, so the benchmark can call each component's step itself without running
// further whole frames. The component pointers are borrowed from the scene objects and are not
// freed here.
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
        rainObject->AddComponent<Rain>()->RainIntensity = 1;
        auto* l = SceneObject::Create("Ligtning", &rainObject->transform());
        l->AddComponent<Light>()->SetEnabled(false);
        auto* w = SceneObject::Create("Weather", &assets->transform());
        w->AddComponent<AudioSource>()->playOnAwake = false;
        weather = w->AddComponent<WeatherTs>();
        for (int i = 0; i < 4; ++i) weather->RoadMaterials.push_back(std::make_shared<Material>());
        drops = std::make_shared<Material>();
        // The weather gets a raw pointer, so the struct keeps its own reference in drops. The
        // glass below is given the same material, so both work on one object.
        weather->rainDrops = drops.get();
        lightning = l->AddComponent<Ligtning>();
        // The cab's wipers with the glass they clear, its drops drawn into their texture.
        auto* frame = SceneObject::Create("Wiper");
        auto* glass = SceneObject::Create("Rain", &frame->transform());
        // With the quad 0.9 high and centred on its origin, this puts its lower edge at 0.45 - 0.9
        // / 2 = 0, the height of both wiper pivots.
        glass->transform().SetLocalPosition(Vector3(0, 0.45f, 0));
        MeshDescription quad;
        quad.kind = "quad";
        quad.size = Vector3(2.15f, 0.9f, 1);
        std::string error;
        glass->AddComponent<MeshFilter>()->mesh = Mesh::Shared(quad, error);
        glass->AddComponent<MeshRenderer>()->sharedMaterials = {drops};
        auto* w1 = SceneObject::Create("Wiper1", &frame->transform());
        w1->transform().SetLocalPosition(Vector3(-0.95f, 0, 0));
        w1->transform().SetLocalRotation(Euler(0, 0, -84));
        auto* w2 = SceneObject::Create("Wiper2", &frame->transform());
        w2->transform().SetLocalPosition(Vector3(0.05f, 0, 0));
        w2->transform().SetLocalRotation(Euler(0, 0, -84));
        wiper1 = w1->AddComponent<WiperAnim>();
        wiper2 = w2->AddComponent<WiperAnim>();
        windscreen = glass->AddComponent<WindscreenDrops>();
        // This is the only whole frame the scene runs. The routines are stopped and the wipers,
        // speed and strike are set after it, so nothing in that frame can overwrite them.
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
    // The body runs before the members are destroyed, so the saves close while the runtime still
    // exists.
    ~WeatherScene() { Stores::Close(); }
    // Declared first, so it exists before the constructor body creates any object, and it is
    // destroyed last.
    Runtime rt;
    Sky* sky;
    MaterialRef drops;
    WeatherTs* weather;
    Ligtning* lightning;
    WiperAnim *wiper1, *wiper2;
    WindscreenDrops* windscreen;
};

// Calls the weather's steps directly, in a fixed order, and counts allocations around those calls
// alone. Its own counter i stands in for game time, at 60 iterations to the second.
void BM_WeatherFrameInHeavyRain(benchmark::State& state) {
    WeatherScene s;
    int i = 0;
    int64_t allocations = 0;
    int64_t calls = 0;
    for (auto _ : state) {
        // Restarts the fade from dry every 600 iterations, 10 s of game time, so that a long run
        // keeps measuring a shower that is coming on.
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
        s.windscreen->Step(1.0f / 60);
        // Runs at i = 0, 60, 120 and so on, which spreads one step's cost over 60 measured frames.
        // The strike is set again after the step so that the flicker goes on whatever the step
        // decided.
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
    state.counters["drops"] = s.windscreen->dropCount();
}
} // namespace

BENCHMARK(BM_WeatherFrameInHeavyRain)->Unit(benchmark::kMicrosecond);

namespace {
// Loads the world, gets past the intro, then switches the weather between dry and wet by hand and
// times one frame of each per iteration. The reported time is the wet frame's; the dry one shows
// only in the counters.
void BM_WeatherBerlinStartAtNight(benchmark::State& state) {
    Runtime rt;
    RenderSystem* renderer = bench::OpenWindowedRuntime(state, rt);
    if (!renderer) return;
    app::RegisterAllComponents();
    Content::Open(bench::ContentDir(), rt);
    rt.scenes().LoadSceneImmediate("Main");
    // Set after the scene has loaded, because the world asks for 60 frames a second and that cap
    // would hide what a frame costs.
    Time::SetTargetFrameRate(-1);
    rt.Frames(30);
    SceneObject* start = SceneObject::Find("UI/StartEngine");
    Button* startButton = start ? start->GetComponent<Button>() : nullptr;
    if (!startButton || !startButton->Press()) return state.SkipWithError("no START button waiting");
    rt.Frames(6 * 60);
    // The world applies the stored quality at its start, so the level is set once it is running.
    QualitySettings::SetQualityLevel("Medium");
    SceneObject* dome = SceneObject::Find("Assets/Sky Dome");
    SceneObject* w = SceneObject::Find("Assets/Weather");
    WeatherTs* weather = w ? w->GetComponent<WeatherTs>() : nullptr;
    if (!dome || !weather || !weather->anim || !weather->anim1 || !weather->wipers)
        return state.SkipWithError("no weather or wipers in the world");
    dome->GetComponent<Sky>()->SetHour(23);
    weather->StopRoutine("Update1");
    // The argument and the camera mode run opposite ways: argument 1 selects mode 0, the cab,
    // while argument 0 leaves the camera as it is.
    if (state.range(0) == 1)
        if (SceneObject* cam = SceneObject::Find("Main Camera"))
            if (auto* cc = cam->GetComponent<VehicleCameraController>()) cc->mode = 0;
    rt.Frames(30);

    // Jumps straight to full rain or none. Both fade flags are cleared first so that no fade is
    // left pending to move the intensity away from the value set here.
    auto setWet = [&](bool wet) {
        weather->startRain = weather->stopRain = false;
        weather->currentIntensity = wet ? 1.0f : 0.0f;
        if (wet) {
            weather->rainParticle->gameObject().SetActive(true);
            if (Transform* drops = weather->wipers->Find("Rain")) drops->gameObject().SetActive(true);
            for (WiperAnim* a : {weather->anim, weather->anim1}) {
                a->setOff = false;
                a->gameObject().SetActive(true);
                a->speed = WeatherTs::kFast;
            }
        } else {
            for (WiperAnim* a : {weather->anim, weather->anim1}) a->gameObject().SetActive(false);
        }
        weather->SetRain(wet ? 1.0f : 0.0f);
    };
    auto frame = [&] { return bench::TimedFrame(rt); };
    // Warm-up: even i is dry and odd i is wet, so each side gets three untimed frames before
    // sampling starts.
    for (int i = 0; i < 6; ++i) setWet(i % 2 == 1), frame();
    std::vector<double> dry, wet;
    for (auto _ : state) {
        // Each iteration draws four frames and keeps the second of each pair. Taking turns lets a
        // slow drift in machine speed fall on both sides alike.
        setWet(false);
        frame(); // the first frame after a switch also uploads; both sides skip it
        dry.push_back(frame());
        setWet(true);
        frame();
        double t = frame();
        wet.push_back(t);
        // The library expects seconds, so a 16.7 ms frame is passed as 0.0167.
        state.SetIterationTime(t / 1000.0);
    }
    const auto median = bench::Median;
    state.counters["dry_ms"] = median(dry);
    state.counters["wet_ms"] = median(wet);
    // Medians of 10 ms dry and 11 ms wet give 1.1; a dry median of zero gives 0 instead of a
    // division by zero.
    state.counters["ratio"] = median(dry) > 0 ? median(wet) / median(dry) : 0;
    // The last frame drawn was a wet one, so this counts the draw calls in rain.
    state.counters["draw_calls"] = renderer->lastFrameStats().drawCalls;
    Content::Close();
    Stores::Close();
}
} // namespace

BENCHMARK(BM_WeatherBerlinStartAtNight)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
