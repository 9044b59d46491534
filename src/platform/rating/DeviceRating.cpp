#include "platform/rating/DeviceRating.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Texture.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// Removes the measurement's objects however the measurement ends.
struct RemoveAfter {
    SceneObject* root;
    ~RemoveAfter() {
        if (root) DestroyImmediate(root);
    }
};

double MsSince(Clock::time_point t0) { return std::chrono::duration<double, std::milli>(Clock::now() - t0).count(); }

std::function<DeviceRating::Result()>& Measurer() {
    static std::function<DeviceRating::Result()> m;
    return m;
}

// A machine that does the reference work in this time scores 5 on that half; twice as
// fast scores 10 (the most), half as fast 2.5.
constexpr double kReferencePhysicsStepMs = 1.0;
constexpr double kReferenceDrawMs = 3.0;

float Points(double referenceMs, double measuredMs) {
    if (!(measuredMs > 0)) return 10.0f;
    return static_cast<float>(std::clamp(5.0 * referenceMs / measuredMs, 0.0, 10.0));
}

// A fixed world of its own: a floor and a pile of boxes dropped on it, stepped
// at 50 Hz. While it lives it is the current physics world, so the boxes join it and not
// the scene's; the scene's world is not stepped and gets its place back at the end.
float MeasurePhysics(double& stepMs) {
    constexpr int kBoxes = 180; // a 6 x 6 x 5 pile
    auto world = std::make_unique<PhysicsWorld>();
    SceneObject* root = SceneObject::Create("DeviceRatingWorld");
    RemoveAfter remove{root};
    root->transform().SetPosition(Vector3(0, -9000, 0));
    SceneObject* floor = SceneObject::Create("Floor", &root->transform());
    floor->AddComponent<BoxCollider>()->size = Vector3(40, 1, 40);
    for (int i = 0; i < kBoxes; ++i) {
        SceneObject* box = SceneObject::Create("Box", &root->transform());
        box->transform().SetLocalPosition(
            Vector3((i % 6) * 1.1f - 3.0f, 1.0f + ((i / 6) % 6) * 1.05f, (i / 36) * 1.2f - 3.0f + (i % 3) * 0.2f));
        box->transform().SetRotation(Euler(Vector3(i * 7.0f, i * 13.0f, 0)));
        box->AddComponent<BoxCollider>();
        box->AddComponent<Rigidbody>();
    }
    constexpr int kWarmup = 5, kSteps = 150;
    constexpr double kLimitMs = 150;
    for (int i = 0; i < kWarmup; ++i) world->FixedStep(0.02f);
    const auto t0 = Clock::now();
    int steps = 0;
    while (steps < kSteps && MsSince(t0) < kLimitMs) {
        world->FixedStep(0.02f);
        ++steps;
    }
    const double ms = MsSince(t0);
    remove.root = nullptr;
    DestroyImmediate(root); // while its world is still the current one
    world.reset();
    stepMs = ms / std::max(steps, 1);
    return Points(kReferencePhysicsStepMs, stepMs);
}

// A fixed scene (256 lit boxes, a picture of 1024 x 576) drawn off-screen on a layer of its own, out of every other
// camera's way far below the world, then removed before the frame goes on.
bool MeasureRender(float& points, double& drawMs) {
    RenderSystem* rs = RenderSystem::Current();
    if (!rs || !rs->backend()) return false;
    int layer = Layers::NameToLayer("Upgrade");
    if (layer < 0) layer = 31;
    const Vector3 at(0, -5000, 0);
    SceneObject* stage = SceneObject::Create("DeviceRatingStage");
    RemoveAfter remove{stage};
    stage->transform().SetPosition(at);
    stage->SetLayer(layer);
    auto cube = Mesh::BuiltIn("Cube");
    auto material = std::make_shared<Material>(Shader::Find("Standard"));
    material->SetColor(Color(0.8f, 0.5f, 0.2f, 1));
    for (int i = 0; i < 256; ++i) {
        SceneObject* box = SceneObject::Create("Box", &stage->transform());
        box->SetLayer(layer);
        box->transform().SetLocalPosition(
            Vector3((i % 16) * 1.2f - 9.0f, ((i / 16) % 8) * 1.2f - 4.2f, 12.0f + (i / 128) * 3.0f + (i % 5)));
        box->transform().SetLocalRotation(Euler(Vector3(i * 11.0f, i * 17.0f, 0)));
        box->AddComponent<MeshFilter>()->mesh = cube;
        box->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    }
    SceneObject* sun = SceneObject::Create("Light", &stage->transform());
    sun->SetLayer(layer);
    sun->transform().SetRotation(Euler(Vector3(50, 30, 0)));
    sun->AddComponent<Light>();
    auto target = std::make_shared<RenderTexture>(1024, 576);
    SceneObject* eye = SceneObject::Create("Camera", &stage->transform());
    eye->SetLayer(layer);
    Camera* cam = eye->AddComponent<Camera>();
    cam->SetEnabled(false);
    cam->cullingMask = LayerMask(1u << layer);
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->farClipPlane = 60;
    cam->targetTexture = target;
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    cam->Render(); // first draw builds the GPU's copies; not counted
    rs->ReadPixels(target.get(), 0, pixels, w, h);
    constexpr int kDraws = 40;
    constexpr double kLimitMs = 200;
    const auto t0 = Clock::now();
    int draws = 0;
    while (draws < kDraws && MsSince(t0) < kLimitMs) {
        stage->transform().Find("Camera")->SetLocalRotation(Euler(Vector3(0, draws * 0.5f, 0)));
        cam->Render();
        ++draws;
        // Reading back waits for the GPU, so what is timed is drawn, not queued.
        if (draws % 10 == 0) rs->ReadPixels(target.get(), 0, pixels, w, h);
    }
    rs->ReadPixels(target.get(), 0, pixels, w, h);
    drawMs = MsSince(t0) / std::max(draws, 1);
    points = Points(kReferenceDrawMs, drawMs);
    return true;
}

DeviceRating::Result MeasureNow() {
    DeviceRating::Result r;
    const auto t0 = Clock::now();
    r.cpu = MeasurePhysics(r.physicsStepMs);
    r.gpuMeasured = MeasureRender(r.gpu, r.drawMs);
    if (!r.gpuMeasured) r.gpu = r.cpu;
    r.milliseconds = MsSince(t0);
    return r;
}

} // namespace

DeviceRating::Result DeviceRating::Measure() { return Measurer() ? Measurer()() : MeasureNow(); }

void DeviceRating::SetMeasurer(std::function<Result()> measurer) { Measurer() = std::move(measurer); }

float DeviceRating::TotalScore() {
    PlainStore& store = Stores::Plain();
    if (store.HasKey(kScoreKey)) {
        const float kept = store.GetFloat(kScoreKey, -1.0f);
        if (std::isfinite(kept) && kept >= 0 && kept <= kMaxScore) return kept;
        Log::Warning("device rating: the kept score is not a usable number; measuring again");
    }
    const Result r = Measure();
    float total = r.total();
    if (!std::isfinite(total)) throw std::runtime_error("device rating: the measurement gave no number");
    total = std::clamp(total, 0.0f, kMaxScore);
    Log::Info("device rating: ", total, " (cpu ", r.cpu, " at ", r.physicsStepMs, " ms a step, gpu ", r.gpu,
              r.gpuMeasured ? "" : " assumed, no GPU", r.gpuMeasured ? " at " : "",
              r.gpuMeasured ? std::to_string(r.drawMs) : "", r.gpuMeasured ? " ms a picture" : "", ") in ",
              static_cast<int>(r.milliseconds), " ms");
    store.SetFloat(kScoreKey, total);
    return total;
}

DeviceRating::Class DeviceRating::Classify(float score) {
    if (score <= 12.0f) return Class::Low;
    if (score >= 16.0f) return Class::High;
    return Class::Medium;
}

} // namespace platform
