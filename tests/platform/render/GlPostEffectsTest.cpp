// The picture effects drawn through a real (hidden) window: bloom spreads what is bright,
// grading turns each colour into its grade, and grass grows only within its distance.
#include "GlTestWindow.h"
#include "gl/GlBackend.h"
#include "platform/render/ColorGrade.h"
#include "platform/render/GrassField.h"
#include "platform/render/PostEffects.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"

using namespace platform;
using namespace rendertest;

namespace {

class GlPostEffects : public GlWindowTest {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        Defaults();
    }
    void TearDown() override {
        Defaults();
        GlWindowTest::TearDown();
    }
    static void Defaults() {
        PostEffects::SetBloom(false);
        PostEffects::SetColorGrading(false);
        PostEffects::SetGrass(true);
        ColorGrade::Reset();
    }
    // A UI image of `size` pixels at `pos` from the screen's centre, under `parent` (or a canvas).
    Image* UiImage(const char* name, Vector2 pos, Vector2 size, const Color& c, Transform* parent = nullptr) {
        if (!parent) {
            SceneObject* canvas = SceneObject::Create("UI");
            canvas->AddComponent<Canvas>();
            canvas->AddComponent<RectTransform>();
            parent = &canvas->transform();
        }
        auto* o = SceneObject::Create(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = Vector2(0.5f, 0.5f);
        rt->anchoredPosition = pos;
        rt->SetSizeDelta(size);
        auto* img = o->AddComponent<Image>();
        img->color = c;
        return img;
    }
    // A flat, unlit square of `size` metres facing the camera at the origin.
    SceneObject* Square(const Vector3& pos, float size, const Color& c) {
        return MakeBox(pos, {size, size, 0.1f}, MakeMaterial(c, "Unlit/Color"));
    }
};

// How much brighter than black the frame is around a pixel (the brightest channel).
int Glow(const Pixels& img, int x, int y) {
    Rgba p = img.At(x, y);
    return std::max(p.r, std::max(p.g, p.b));
}

TEST_F(GlPostEffects, BloomSpreadsABrightSpotOnlyWhenOn) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    Square({0, 0, 0}, 1.0f, Color(1, 1, 1));             // about 60 pixels across
    Square({4, 0, 0}, 1.0f, Color(0.35f, 0.35f, 0.35f)); // grey: under the threshold
    Vector3 c = cam->WorldToScreenPoint({0, 0, 0});
    Vector3 g = cam->WorldToScreenPoint({4, 0, 0});
    const int cx = static_cast<int>(c.x), cy = static_cast<int>(c.y);
    const int gx = static_cast<int>(g.x), gy = static_cast<int>(g.y);

    Pixels off = Frame();
    PostEffects::SetBloom(true);
    Pixels on = Frame();

    // The spot itself stays white either way.
    EXPECT_TRUE(Near(off.At(cx, cy), 255, 255, 255, 2)) << Show(off.At(cx, cy));
    EXPECT_TRUE(Near(on.At(cx, cy), 255, 255, 255, 2)) << Show(on.At(cx, cy));
    for (int d : {42, 60}) {
        SCOPED_TRACE("pixels from the centre: " + std::to_string(d));
        EXPECT_EQ(Glow(off, cx + d, cy), 0);
        EXPECT_GT(Glow(on, cx + d, cy), 10) << "no glow beside the bright spot";
        EXPECT_GT(Glow(on, cx, cy - d), 10) << "the glow is not round";
    }
    // It falls off: nothing far away, and less farther out than near.
    EXPECT_LT(Glow(on, cx + 250, cy + 200), 3);
    EXPECT_GT(Glow(on, cx + 40, cy), Glow(on, cx + 80, cy));
    // What is not bright does not bloom.
    EXPECT_LE(Glow(on, gx, gy + 45), 2);
}

// A software renderer works most of the bloom out on the CPU, a GPU in its passes: the two
// give the same picture, at a frame size the small images divide evenly and at one they
// do not, with lamps at the frame's edges where the taps are clamped.
TEST_F(GlPostEffects, TheBloomWorkedOutOnTheCpuMatchesItsPasses) {
    gl::GlBackend& backend = window().backend();
    const bool wasOnCpu = backend.bloomOnCpu();
    MakeCamera({0, 0, -10}, {0, 0, 0});
    Square({0, 0, 0}, 1.0f, Color(1, 1, 1));
    Square({-3, 1.5f, 0}, 0.3f, Color(1, 0.9f, 0.2f));   // a small yellow lamp
    Square({7.6f, -4.1f, 0}, 0.6f, Color(0.9f, 0.95f, 1)); // in a corner
    Square({-7.6f, 0, 0}, 0.4f, Color(1, 1, 1));           // at the left edge
    Square({3, 0, 0}, 1.0f, Color(0.5f, 0.5f, 0.5f));     // under the threshold
    PostEffects::SetBloom(true);
    for (float scale : {1.0f, 1.5f}) {
        SCOPED_TRACE("render scale " + std::to_string(scale));
        window().SetRenderScale(scale);
        backend.SetBloomOnCpu(false);
        Pixels passes = Frame();
        backend.SetBloomOnCpu(true);
        Pixels cpu = Frame();
        ASSERT_EQ(passes.pixels.size(), cpu.pixels.size());
        int worst = 0, glowing = 0;
        double total = 0;
        for (size_t i = 0; i < cpu.pixels.size(); i += 4) {
            for (size_t k = 0; k < 3; ++k) {
                const int d = std::abs(cpu.pixels[i + k] - passes.pixels[i + k]);
                worst = std::max(worst, d);
                total += d;
            }
            if (cpu.pixels[i] > 10 && cpu.pixels[i] < 245) ++glowing;
        }
        ASSERT_GT(glowing, 5000) << "too little glow to compare";
        // Where the small images do not divide the frame evenly, the passes' taps drift
        // against the quarter's texels by up to half a texel of the eighth across the frame.
        EXPECT_LE(worst, scale == 1.0f ? 4 : 16) << "the CPU's bloom differs from the passes'";
        EXPECT_LE(total / (3.0 * glowing), 3.0) << "the CPU's bloom differs from the passes' on average";
    }
    backend.SetBloomOnCpu(wasOnCpu);
}

TEST_F(GlPostEffects, GradingTurnsEachColourIntoItsGrade) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    const Color colours[] = {{0.6f, 0.3f, 0.2f},  {0.1f, 0.15f, 0.3f}, {0.5f, 0.5f, 0.5f},
                             {0.2f, 0.7f, 0.25f}, {0.95f, 0.9f, 0.8f}, {0.02f, 0.02f, 0.02f}};
    std::vector<Vector3> at;
    for (size_t i = 0; i < std::size(colours); ++i) {
        Vector3 p(-5.0f + 2.0f * static_cast<float>(i), 0, 0);
        Square(p, 1.5f, colours[i]);
        at.push_back(cam->WorldToScreenPoint(p));
    }
    Pixels plain = Frame();
    PostEffects::SetColorGrading(true);
    Pixels graded = Frame();
    // And a grade of its own: a new table reaches the frame the next time it is drawn.
    ColorGrade mono;
    mono.saturation = 0;
    ColorGrade::Set(mono);
    Pixels grey = Frame();
    // One that takes bright colours past white before it lifts and mixes them.
    ColorGrade strong;
    strong.exposure = 1.6f, strong.lift = {0.3f, 0.1f, 0.0f}, strong.gain = {0.8f, 1.2f, 1.0f};
    strong.contrast = 1.3f, strong.saturation = 1.5f;
    ColorGrade::Set(strong);
    Pixels bold = Frame();

    for (size_t i = 0; i < std::size(colours); ++i) {
        const Color& c = colours[i];
        SCOPED_TRACE("colour " + std::to_string(i));
        auto byte = [](float v) { return static_cast<int>(std::lround(v * 255)); };
        EXPECT_TRUE(Near(plain.At(at[i]), byte(c.r), byte(c.g), byte(c.b), 2)) << Show(plain.At(at[i]));
        Vector3 want = ColorGrade().Apply({c.r, c.g, c.b});
        EXPECT_TRUE(Near(graded.At(at[i]), byte(want.x), byte(want.y), byte(want.z), 3))
            << Show(graded.At(at[i])) << " wanted " << byte(want.x) << ", " << byte(want.y) << ", " << byte(want.z);
        Rgba m = grey.At(at[i]);
        EXPECT_LE(std::max({m.r, m.g, m.b}) - std::min({m.r, m.g, m.b}), 2) << Show(m);
        Vector3 bolder = strong.Apply({c.r, c.g, c.b});
        EXPECT_TRUE(Near(bold.At(at[i]), byte(bolder.x), byte(bolder.y), byte(bolder.z), 3))
            << Show(bold.At(at[i])) << " wanted " << byte(bolder.x) << ", " << byte(bolder.y) << ", " << byte(bolder.z);
    }
    // The game's grade is not the identity: it changes what it is given.
    Rgba a = plain.At(at[0]), b = graded.At(at[0]);
    EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 12) << Show(a) << " " << Show(b);
}

// The UI lies over the bloom and the grade and takes neither: an opaque image beside a
// bright spot shows its own colour, a half-transparent one shows half of the graded frame
// under it. The UI with a mask in it takes another way to the screen; both must agree.
TEST_F(GlPostEffects, TheUiLiesOverTheEffectsAndTakesNeither) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    Square({0, 0, 0}, 1.0f, Color(1, 1, 1));
    Square({4, 0, 0}, 1.5f, Color(0.5f, 0.5f, 0.5f));
    const Vector3 c = cam->WorldToScreenPoint({0, 0, 0}), g = cam->WorldToScreenPoint({4, 0, 0});
    const int ox = static_cast<int>(c.x) + 45, oy = static_cast<int>(c.y);
    const int gx = static_cast<int>(g.x), gy = static_cast<int>(g.y);
    const Vector2 centre(640, 360);
    // Opaque, where the glow would be; and half-transparent black over the grey square.
    Image* opaque = UiImage("Opaque", Vector2(static_cast<float>(ox), static_cast<float>(oy)) - centre, {16, 16},
                            Color(0.6f, 0.3f, 0.2f, 1));
    Transform* canvas = opaque->transform().parent();
    UiImage("Veil", Vector2(static_cast<float>(gx), static_cast<float>(gy)) - centre, {30, 30}, Color(0, 0, 0, 0.5f),
            canvas);
    Vector3 graded = ColorGrade().Apply({0.5f, 0.5f, 0.5f}) * 0.5f;
    auto byte = [](float v) { return static_cast<int>(std::lround(v * 255)); };

    for (bool withMask : {false, true}) {
        SCOPED_TRACE(withMask ? "UI with a mask" : "UI without masks");
        if (withMask) UiImage("Masked", {-500, -300}, {40, 40}, Color(0, 0, 1, 1), canvas)->gameObject().AddComponent<Mask>();
        PostEffects::SetBloom(false);
        PostEffects::SetColorGrading(false);
        Pixels plain = Frame();
        PostEffects::SetBloom(true);
        PostEffects::SetColorGrading(true);
        Pixels on = Frame();
        EXPECT_TRUE(Near(plain.At(ox, oy), 153, 77, 51, 2)) << Show(plain.At(ox, oy));
        EXPECT_TRUE(Near(on.At(ox, oy), 153, 77, 51, 2)) << "the UI took the effects: " << Show(on.At(ox, oy));
        EXPECT_GT(Glow(on, ox + 16, oy), 10) << "no glow beside the UI";
        EXPECT_TRUE(Near(plain.At(gx, gy), 64, 64, 64, 2)) << Show(plain.At(gx, gy));
        EXPECT_TRUE(Near(on.At(gx, gy), byte(graded.x), byte(graded.y), byte(graded.z), 3))
            << Show(on.At(gx, gy)) << " wanted half the graded grey";
    }
}

// High smooths the frame's edges in a pass over it (in place of multisampling): a tilted
// white square on black gains in-between pixels along its edges, while its inside, the
// background and the UI drawn over the frame keep their exact colours.
TEST_F(GlPostEffects, HighSmoothsTheSceneEdgesAndNothingElse) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    Square({0, 0, 0}, 3.0f, Color(1, 1, 1))->transform().SetEulerAngles({0, 0, 20});
    const Vector3 c = cam->WorldToScreenPoint({0, 0, 0});
    const int cx = static_cast<int>(c.x), cy = static_cast<int>(c.y);
    Image* ui = UiImage("Panel", {-400, -200}, {40, 40}, Color(0.6f, 0.3f, 0.2f, 1));
    ui->transform().SetLocalEulerAngles({0, 0, 20});
    // Pixels that are neither black nor white, in a box round the square and round the panel.
    auto between = [](const Pixels& img, int x0, int y0, int half) {
        int n = 0;
        for (int y = y0 - half; y <= y0 + half; ++y)
            for (int x = x0 - half; x <= x0 + half; ++x) {
                Rgba p = img.At(x, y);
                if (p.r > 8 && p.r < 247) ++n;
            }
        return n;
    };
    struct Case {
        const char* level;
        bool smooth;
    } cases[] = {{"Low", false}, {"Medium", false}, {"High", true}};
    std::vector<Pixels> frames;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.level);
        ASSERT_TRUE(QualitySettings::SetQualityLevel(k.level));
        EXPECT_EQ(QualitySettings::current().smoothEdges, k.smooth);
        Pixels img = Frame();
        const int edge = between(img, cx, cy, 150);
        if (k.smooth) EXPECT_GT(edge, 600) << "the square's edges are not smoothed";
        else EXPECT_LT(edge, 200) << "hard edges expected without smoothing";
        EXPECT_TRUE(Near(img.At(cx, cy), 255, 255, 255, 1)) << Show(img.At(cx, cy));
        EXPECT_TRUE(Near(img.At(cx + 300, cy), 0, 0, 0, 1)) << Show(img.At(cx + 300, cy));
        EXPECT_TRUE(Near(img.At(640 - 400, 360 - 200), 153, 77, 51, 2)) << Show(img.At(640 - 400, 360 - 200));
        frames.push_back(std::move(img));
    }
    // The UI is laid over the smoothed frame: its tilted edges stay exactly as drawn.
    int differ = 0;
    for (int y = 360 - 200 - 35; y <= 360 - 200 + 35; ++y)
        for (int x = 640 - 400 - 35; x <= 640 - 400 + 35; ++x)
            if (Rgba a = frames[1].At(x, y), b = frames[2].At(x, y); !Near(a, b.r, b.g, b.b, 1)) ++differ;
    EXPECT_EQ(differ, 0) << "the UI was smoothed with the scene";
}

// Green enough to be grass, against the grey ground.
int GrassPixels(const Pixels& img, const Vector3& centre, int halfW, int halfH) {
    int n = 0;
    for (int y = static_cast<int>(centre.y) - halfH; y <= static_cast<int>(centre.y) + halfH; ++y)
        for (int x = static_cast<int>(centre.x) - halfW; x <= static_cast<int>(centre.x) + halfW; ++x) {
            Rgba p = img.At(x, y);
            if (p.g > p.r + 15 && p.g > p.b + 30) ++n;
        }
    return n;
}

TEST_F(GlPostEffects, GrassGrowsWithinItsDistanceInMediumAndHighOnly) {
    Camera* cam = MakeCamera({0, 1.4f, 0}, {0, 0.3f, 30});
    cam->farClipPlane = 500;
    MakeSun({50, 30, 0});
    RenderSettings::SetAmbientLight(Color(0.4f, 0.4f, 0.4f, 1));
    MakeBox({0, -0.05f, 150}, {40, 0.1f, 320}, MakeMaterial(Color(0.4f, 0.4f, 0.4f), "Unlit/Color"));
    SceneObject* grass = SceneObject::Create("Grass");
    auto* field = grass->AddComponent<GrassField>();
    // Grass near the camera, and a stretch of it beyond the farthest distance drawn.
    field->strips = {Vector4(0, -5, 0, 20), Vector4(0, 90, 0, 120)};
    field->across = {Vector2(-4, 4), Vector2(-4, 4)};
    field->spacing = 0.8f;

    const Vector3 near = cam->WorldToScreenPoint({0, 0.3f, 10});
    const Vector3 far = cam->WorldToScreenPoint({0, 0.3f, 105}); // beyond Medium's and High's reach
    struct Case {
        const char* what;
        const char* quality;
        bool grassOn, fieldActive, wantNear;
    } cases[] = {
        {"medium", "Medium", true, true, true},         {"high", "High", true, true, true},
        {"low draws none", "Low", true, true, false},   {"switched off", "Medium", false, true, false},
        {"field hidden", "Medium", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QualitySettings::SetQualityLevel(c.quality));
        PostEffects::SetGrass(c.grassOn);
        grass->SetActive(c.fieldActive);
        Pixels img = Frame();
        int n = GrassPixels(img, near, 120, 25), f = GrassPixels(img, far, 60, 12);
        if (c.wantNear) EXPECT_GT(n, 400) << "too little grass near the camera";
        else EXPECT_EQ(n, 0);
        EXPECT_EQ(f, 0) << "grass beyond its distance";
    }
}

} // namespace
