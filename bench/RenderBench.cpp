// A rendered frame at 1280x720 under the software renderer: 2,000 boxes in 200
// materials over a ground, a shadow-casting sun, linear fog, and a UI of 100 elements
// (images, radial fills and texts). Each quality level is measured with everything on
// and again with shadows and UI off. Frame time is wall time until the GPU is done
// (Mesa's software renderer works on its own threads); counters give draw calls.
//
// Budget at the middle level ("Medium"): <= 16.7 ms and <= 300 draw calls.
#include <benchmark/benchmark.h>

#include "RenderTiming.h"

#include <chrono>
#include <memory>
#include <string>

#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

void BuildScene() {
    Random::Seed(7);
    SceneObject* camObj = SceneObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    // A driving view: eyes 8 m up, looking along the field of buildings.
    camObj->transform().SetPosition({0, 8, -60});
    camObj->transform().LookAt(Vector3(0, 0, 40));
    auto* cam = camObj->AddComponent<Camera>();
    cam->farClipPlane = 600;

    SceneObject* sunObj = SceneObject::Create("Sun");
    sunObj->transform().SetEulerAngles({50, -30, 0});
    auto* sun = sunObj->AddComponent<Light>();
    sun->shadows = LightShadows::Hard;

    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 60;
    RenderSettings::fogEndDistance = 300;
    RenderSettings::fogColor = Color(0.7f, 0.75f, 0.8f, 1);

    std::string error;
    MeshDescription groundDesc;
    groundDesc.kind = "plane";
    groundDesc.size = {400, 0, 400};
    SceneObject* ground = SceneObject::Create("Ground");
    ground->transform().SetPosition({0, 0, 60});
    ground->AddComponent<MeshFilter>()->mesh = Mesh::Shared(groundDesc, error);
    auto groundMat = std::make_shared<Material>(Shader::Find("Standard"));
    groundMat->SetColor(Color(0.35f, 0.45f, 0.3f, 1));
    ground->AddComponent<MeshRenderer>()->SetSharedMaterial(groundMat);

    // 200 materials across the four shader programs the game's names use.
    static const char* shaders[] = {"Standard", "Standard (Specular setup)", "Legacy Shaders/Diffuse", "Mobile/Diffuse"};
    std::vector<MaterialRef> materials;
    for (int i = 0; i < 200; ++i) {
        auto m = std::make_shared<Material>(Shader::Find(shaders[i % 4]));
        m->SetColor(Color(Random::Range(0.2f, 1.0f), Random::Range(0.2f, 1.0f), Random::Range(0.2f, 1.0f), 1));
        m->SetFloat("_Glossiness", Random::Range(0.1f, 0.8f));
        materials.push_back(m);
    }
    MeshDescription boxDesc;
    MeshRef box = Mesh::Shared(boxDesc, error);
    // A 50 x 40 block of boxes, 8 m by 10 m apart, in front of the camera, running into the fog.
    for (int i = 0; i < 2000; ++i) {
        SceneObject* o = SceneObject::Create("Box");
        float h = Random::Range(1.0f, 6.0f);
        o->transform().SetPosition({(i % 50 - 25) * 8.0f, h * 0.5f, (i / 50) * 10.0f});
        o->transform().SetLocalScale({2.0f, h, 2.0f});
        o->transform().SetEulerAngles({0, Random::Range(0.0f, 90.0f), 0});
        o->AddComponent<MeshFilter>()->mesh = box;
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(materials[i % 200]);
    }

    // 100 UI elements: 40 panels, 20 radial gauges, 40 labels.
    SceneObject* canvasObj = SceneObject::Create("UI");
    canvasObj->AddComponent<Canvas>();
    canvasObj->AddComponent<RectTransform>();
    for (int i = 0; i < 100; ++i) {
        SceneObject* o = SceneObject::Create("E" + std::to_string(i), &canvasObj->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0, 0};
        // Four bands of 25, two along the top and two along the bottom, like a dashboard.
        int row = i / 25;
        float y = row < 2 ? 30.0f + row * 40.0f : 720.0f - 30.0f - (row - 2) * 40.0f;
        rt->anchoredPosition = {40.0f + (i % 25) * 50.0f, y};
        rt->SetSizeDelta({46, 34});
        if (i % 5 < 2) {
            auto* img = o->AddComponent<Image>();
            img->color = Color(0.1f, 0.1f, 0.1f, 0.5f);
        } else if (i % 5 == 2) {
            auto* img = o->AddComponent<Image>();
            img->color = Color(0.2f, 0.9f, 0.3f, 0.8f);
            img->type = Image::Type::Filled;
            img->fillMethod = Image::FillMethod::Radial360;
            img->fillAmount = (i % 7) / 7.0f + 0.1f;
        } else {
            auto* text = o->AddComponent<Text>();
            text->text = i % 2 ? "<color=#FFCC00>\xE2\x82\xAC 1.250</color>" : "250 KM";
            text->fontSize = 12;
        }
    }
}

void BM_RenderFrame(benchmark::State& state, const char* level, bool everything) {
    QualitySettings::Reset();
    RenderSettings::Reset();
    QualitySettings::SetQualityLevel(level);
    Runtime rt;
    std::string error;
    RenderSystem* renderer = bench::AddWindowRenderer(rt, error);
    if (!renderer) {
        state.SkipWithError(("needs a display: " + error).c_str());
        return;
    }
    renderer->allowShadows = everything;
    renderer->drawUi = everything;
    BuildScene();
    // Programs, the font atlas and the shadow map are made in the first frames.
    FrameStats last = bench::TimeRenderedFrames(state, rt, *renderer, 30);
    state.counters["casters"] = last.shadowCasters;
    if (QualitySettings::current().name != level) state.SkipWithError("drawn at another quality level");
    QualitySettings::Reset();
    RenderSettings::Reset();
}

} // namespace

// Other programs on the machine share its cores with the software renderer's threads:
// five repetitions, reported as mean, median and spread.
#define RENDER_BENCH(level)                                                                        \
    BENCHMARK_CAPTURE(BM_RenderFrame, level##_fog_shadows_ui, #level, true)                        \
        ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true); \
    BENCHMARK_CAPTURE(BM_RenderFrame, level##_fog_only, #level, false)                             \
        ->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5)->ReportAggregatesOnly(true)

RENDER_BENCH(Low);
RENDER_BENCH(Medium);
RENDER_BENCH(High);
