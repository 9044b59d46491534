/*
 * Opens one desktop window per test suite and gives every test that runs a fresh Runtime, with a
 * renderer created by that window. The global render and quality settings are reset before the
 * runtime is made and again after it is destroyed, so nothing a test changes there reaches the
 * next one. The window outlives these runtimes and is closed when the suite ends. A test builds
 * its scene with the Make helpers, steps it with Frame, then checks colours in the returned
 * Pixels.
 */
#pragma once
// A hidden 1280x720 window shared by the render tests of one suite, and helpers to
// build small scenes and read pixels. Without a display the tests skip, saying why.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "sdl/Desktop.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"

namespace rendertest {

using namespace platform;

struct Rgba {
    int r, g, b, a;
};

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels; // bottom row first
    // Coordinates outside the image read the nearest edge pixel. The image must hold at least one
    // pixel, since the upper bounds are width - 1 and height - 1. In an image 4 wide, (1, 2)
    // starts at byte (2 * 4 + 1) * 4 = 36.
    Rgba At(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        const uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // Drops the fraction and ignores z, so a point with its depth, as WorldToScreenPoint gives it,
    // can be passed as it is.
    Rgba At(const Vector3& screen) const { return At(static_cast<int>(screen.x), static_cast<int>(screen.y)); }
};

// Alpha is not compared. The tolerance is inclusive per channel: with 12, a wanted 255 accepts 243
// but not 242.
inline bool Near(const Rgba& p, int r, int g, int b, int tol = 12) {
    return std::abs(p.r - r) <= tol && std::abs(p.g - g) <= tol && std::abs(p.b - b) <= tol;
}

inline std::string Show(const Rgba& p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

class GlWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        DesktopOptions o;
        o.hidden = true;
        o.vsync = false;
        o.frameCap = 0;
        std::string error;
        // The static holds the window as a raw owning pointer, so TearDownTestSuite has to delete
        // it.
        window_ = Desktop::Open(o, error).release();
        if (!window_) error_ = error;
    }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }

    void SetUp() override {
        // Skipping returns from SetUp at once, leaving runtime and renderer null. TearDown still
        // runs afterwards and copes, as resetting an empty pointer does nothing.
        if (!window_) GTEST_SKIP() << "render tests need a display: " << error_;
        window_->SetRenderScale(1);
        RenderSettings::Reset();
        QualitySettings::Reset();
        runtime = std::make_unique<Runtime>();
        // The runtime takes over the renderer. The raw pointer kept here is good only until
        // TearDown resets the runtime.
        renderer = runtime->AddSystem(window_->CreateRenderer());
    }
    void TearDown() override {
        runtime.reset();
        RenderSettings::Reset();
        QualitySettings::Reset();
    }

    Desktop& window() { return *window_; }

    Camera* MakeCamera(const Vector3& pos, const Vector3& lookAt, const char* name = "Camera") {
        SceneObject* o = SceneObject::Create(name);
        o->transform().SetPosition(pos);
        o->transform().LookAt(lookAt);
        auto* cam = o->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color(0, 0, 0, 1);
        return cam;
    }

    Light* MakeSun(const Vector3& euler, LightShadows shadows = LightShadows::None) {
        SceneObject* o = SceneObject::Create("Sun");
        o->transform().SetEulerAngles(euler);
        auto* l = o->AddComponent<Light>();
        l->type = LightType::Directional;
        l->shadows = shadows;
        return l;
    }

    static MaterialRef MakeMaterial(const Color& c, const char* shader = "Standard") {
        auto m = std::make_shared<Material>(Shader::Find(shader));
        m->SetColor(c);
        m->SetFloat("_Glossiness", 0.0f); // no highlights or reflections in the way of colour checks
        return m;
    }

    SceneObject* MakeBox(const Vector3& pos, const Vector3& size, const MaterialRef& m, int layer = 0) {
        SceneObject* o = SceneObject::Create("Box");
        o->SetLayer(layer);
        o->transform().SetPosition(pos);
        MeshDescription d;
        d.kind = "box";
        d.size = size;
        std::string error;
        // Boxes of equal size get the same shared mesh, so with the same material they can be
        // drawn as one batch.
        o->AddComponent<MeshFilter>()->mesh = Mesh::Shared(d, error);
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
        return o;
    }

    // One frame through the renderer, then the frame as the window shows it.
    Pixels Frame() {
        runtime->Frame(1.0 / 60.0);
        Pixels img;
        EXPECT_TRUE(window_->ReadFrame(img.pixels, img.width, img.height));
        return img;
    }

    Pixels ReadTexture(const RenderTexture* rt, int face = -1) {
        Pixels img;
        EXPECT_TRUE(renderer->ReadPixels(rt, face, img.pixels, img.width, img.height));
        return img;
    }

    std::unique_ptr<Runtime> runtime;
    RenderSystem* renderer = nullptr;

private:
    static inline Desktop* window_ = nullptr;
    static inline std::string error_;
};

} // namespace rendertest
