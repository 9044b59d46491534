// Render tests: small scenes drawn through a real (hidden) window with Mesa's software
// renderer, checked by the colours of the pixels where each thing must appear.
#include <chrono>
#include <filesystem>
#include <fstream>

#include "GlTestWindow.h"
#include "TempFolder.h"
#include "app/PlayScript.h"
#include "app/RenderCommands.h"
#include "platform/render/Font.h"
#include "platform/render/Png.h"
#include "platform/render/UiBatcher.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace platform;
using namespace rendertest;

namespace {

class GlRender : public GlWindowTest {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        if (IsSkipped()) return;
        canvasObj = SceneObject::Create("UI");
        canvasObj->AddComponent<Canvas>();
        canvasObj->AddComponent<RectTransform>();
    }

    template <typename G> G* Ui(const char* name, Vector2 anchor, Vector2 pos, Vector2 size, Transform* parent = nullptr) {
        auto* o = SceneObject::Create(name, parent ? parent : &canvasObj->transform());
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->anchoredPosition = pos;
        rt->SetSizeDelta(size);
        return o->AddComponent<G>();
    }

    SceneObject* canvasObj = nullptr;
};

} // namespace

// The scene the renderer must get right together: a lit box, fog, a radial fill at
// half, a text, and a camera's render texture shown in the UI.
TEST_F(GlRender, SceneWithFogFillTextAndRenderTextureLooksRight) {
    Camera* cam = MakeCamera({0, 2, -10}, {0, 1, 0}, "Main Camera");
    cam->gameObject().SetTag("MainCamera");
    cam->clearFlags = CameraClearFlags::Skybox;
    RenderSettings::skyboxColor = Color(0.2f, 0.3f, 0.8f, 1);
    RenderSettings::SetAmbientLight(Color(0.2f, 0.2f, 0.2f, 1));
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogColor = Color(0.8f, 0.8f, 0.8f, 1);
    RenderSettings::fogStartDistance = 30;
    RenderSettings::fogEndDistance = 60;
    MakeSun({40, 20, 0});

    MakeBox({0, 1, 0}, {2, 2, 2}, MakeMaterial(Color(0.9f, 0.1f, 0.1f)));
    MakeBox({-6, 1, 2}, {2, 2, 2}, MakeMaterial(Color(0.1f, 0.8f, 0.1f)));   // near: green
    MakeBox({14, 1, 90}, {8, 8, 8}, MakeMaterial(Color(0.1f, 0.8f, 0.1f)));  // far: lost in the fog

    // A second camera looks at a blue box far off, on a layer the main camera skips.
    constexpr int kRtLayer = 8;
    cam->cullingMask = LayerMask(~(1u << kRtLayer));
    auto rtex = std::make_shared<RenderTexture>(128, 128);
    MakeBox({200, 0, 200}, {2, 2, 2}, MakeMaterial(Color(0.1f, 0.1f, 0.9f), "Unlit/Color"), kRtLayer);
    Camera* side = MakeCamera({200, 0, 195}, {200, 0, 200}, "Side Camera");
    side->cullingMask = LayerMask(1u << kRtLayer);
    side->backgroundColor = Color(1, 0, 1, 1);
    side->targetTexture = rtex;
    side->depth = -1; // drawn before the main camera uses it

    auto* fill = Ui<Image>("Gauge", {0, 1}, {150, -150}, {200, 200});
    fill->color = Color(1, 1, 0, 1);
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Radial360;
    fill->fillOrigin = 0;
    fill->fillAmount = 0.5f;
    auto* label = Ui<Text>("Label", {1, 1}, {-200, -60}, {360, 80});
    label->text = "<color=#00FF00>GREEN</color> text";
    label->fontSize = 48;
    auto* raw = Ui<RawImage>("Map", {1, 0}, {-110, 110}, {200, 200});
    raw->textureObject = rtex;

    runtime->Frame(1.0 / 60.0);
    testsupport::TempFolder tmp("gl");
    std::string shot = (tmp / "gl_scene.png").string();
    std::string error;
    ASSERT_TRUE(window().Screenshot(shot, error)) << error;
    Pixels img;
    ASSERT_TRUE(ReadPng(shot, img.width, img.height, img.pixels, error)) << error;
    ASSERT_EQ(img.width, 1280);
    ASSERT_EQ(img.height, 720);

    // The box is red and lit: brighter than its ambient share alone.
    Rgba box = img.At(cam->WorldToScreenPoint({0, 1, -1.01f}));
    EXPECT_GT(box.r, 120) << Show(box);
    EXPECT_LT(box.g, 40) << Show(box);
    EXPECT_GT(box.r, 0.9 * 0.2 * 255 + 20) << "only ambient light reaches the box: " << Show(box);
    // Fog: the near box keeps its colour, the far one is the fog's colour.
    Rgba nearBox = img.At(cam->WorldToScreenPoint({-6, 1, 1}));
    EXPECT_GT(nearBox.g, 2 * nearBox.r) << Show(nearBox);
    Rgba farBox = img.At(cam->WorldToScreenPoint({14, 1, 86}));
    EXPECT_TRUE(Near(farBox, 204, 204, 204, 6)) << Show(farBox);
    // The sky behind everything is the skybox colour (fog does not touch the clear).
    Rgba sky = img.At(640, 700);
    EXPECT_TRUE(Near(sky, 51, 77, 204, 3)) << Show(sky);

    // The radial fill from the bottom, clockwise, at one half covers the left half.
    Rect g = fill->rectTransform()->ScreenRect();
    EXPECT_TRUE(Near(img.At(static_cast<int>(g.x + g.width * 0.25f), static_cast<int>(g.y + g.height * 0.5f)), 255, 255, 0))
        << Show(img.At(static_cast<int>(g.x + g.width * 0.25f), static_cast<int>(g.y + g.height * 0.5f)));
    EXPECT_FALSE(Near(img.At(static_cast<int>(g.x + g.width * 0.75f), static_cast<int>(g.y + g.height * 0.5f)), 255, 255, 0));

    // The text's tagged word is drawn in green; the untagged rest in the text's colour (white).
    Rect t = label->rectTransform()->ScreenRect();
    int green = 0, white = 0;
    for (int y = static_cast<int>(t.y); y < t.y + t.height; ++y)
        for (int x = static_cast<int>(t.x); x < t.x + t.width; ++x) {
            Rgba p = img.At(x, y);
            if (p.g > 200 && p.r < 60 && p.b < 60) ++green;
            if (p.r > 220 && p.g > 220 && p.b > 220) ++white;
        }
    EXPECT_GT(green, 200) << "green text pixels";
    EXPECT_GT(white, 100) << "white text pixels";

    // The raw image shows the side camera's view: the blue box in the middle of magenta.
    Rect m = raw->rectTransform()->ScreenRect();
    Rgba mid = img.At(static_cast<int>(m.x + m.width / 2), static_cast<int>(m.y + m.height / 2));
    EXPECT_TRUE(Near(mid, 26, 26, 230, 6)) << Show(mid);
    Rgba edge = img.At(static_cast<int>(m.x + 4), static_cast<int>(m.y + 4));
    EXPECT_TRUE(Near(edge, 255, 0, 255, 6)) << Show(edge);
}

// A road a few centimetres over the paving, far off, where the depth buffer alone no longer
// tells them apart: the paving (a ground layer, drawn after the road) must not show through.
TEST_F(GlRender, AFarRoadStaysOverThePavingUnderIt) {
    Camera* cam = MakeCamera({0, 200, 0}, {0, 0, 1500});
    cam->farClipPlane = 3000;
    auto paving = MakeMaterial(Color(1, 0, 0), "Unlit/Color");
    paving->renderQueue = 2010;
    MakeBox({0, 0.05f, 1500}, {1200, 0.1f, 1200}, paving);                                 // top at 0.10
    MakeBox({0, 0.11f, 1500}, {200, 0.08f, 300}, MakeMaterial(Color(0, 0, 1), "Unlit/Color")); // top at 0.15
    Pixels img = Frame();
    int red = 0, blue = 0;
    for (float z = 1400; z <= 1600; z += 5)
        for (float x = -80; x <= 80; x += 10) {
            Vector3 p = cam->WorldToScreenPoint({x, 0.15f, z});
            Rgba c = img.At(static_cast<int>(p.x), static_cast<int>(p.y));
            red += c.r > 128 && c.b < 64;
            blue += c.b > 128 && c.r < 64;
        }
    EXPECT_GT(blue, 600) << "the road is not seen";
    EXPECT_EQ(red, 0) << "the paving shows through the road";
}

TEST_F(GlRender, CullingMaskHidesTheObjectsOfExcludedLayers) {
    Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    MakeBox({0, 0, 0}, {2, 2, 2}, MakeMaterial(Color(1, 0, 0), "Unlit/Color"), 9);
    Vector3 centre = cam->WorldToScreenPoint({0, 0, -1});
    EXPECT_TRUE(Near(Frame().At(centre), 255, 0, 0, 2));
    cam->cullingMask = LayerMask(~(1u << 9));
    EXPECT_TRUE(Near(Frame().At(centre), 0, 0, 0, 2));
    EXPECT_EQ(renderer->lastFrameStats().visibleObjects, 0);
}

TEST_F(GlRender, CameraRenderedIntoATextureSeesFromItsOwnPosition) {
    MakeCamera({0, 0, -5}, {0, 0, 0}, "Main"); // the screen's view, facing the other way from the box
    MakeBox({0, 0, -20}, {2, 2, 2}, MakeMaterial(Color(0, 1, 0), "Unlit/Color"));
    auto rtex = std::make_shared<RenderTexture>(64, 64);
    Camera* probe = MakeCamera({0, 0, -14}, {0, 0, -20}, "Probe");
    probe->targetTexture = rtex;
    probe->SetEnabled(false); // on demand only
    probe->backgroundColor = Color(0, 0, 1, 1);

    probe->Render();
    Pixels seen = ReadTexture(rtex.get());
    EXPECT_TRUE(Near(seen.At(32, 32), 0, 255, 0, 2)) << Show(seen.At(32, 32));
    // Off-centre the box is to the left when the probe stands to the right of it.
    probe->transform().SetPosition({1.5f, 0, -14});
    probe->transform().SetRotation(Euler(0, 180, 0)); // looks down -Z, so +X is on the left of its picture
    probe->Render();
    seen = ReadTexture(rtex.get());
    EXPECT_TRUE(Near(seen.At(48, 32), 0, 255, 0, 2)) << "box right of centre: " << Show(seen.At(48, 32));
    EXPECT_TRUE(Near(seen.At(8, 32), 0, 0, 255, 2)) << Show(seen.At(8, 32));
    // The main view never sees the box behind it.
    EXPECT_TRUE(Near(Frame().At(640, 360), 0, 0, 0, 2));
}

TEST_F(GlRender, CubeMapFacesLookAlongTheAxes) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 1});
    cam->SetEnabled(false);
    cam->backgroundColor = Color(0.5f, 0.5f, 0.5f, 1);
    MakeBox({6, 0, 0}, {3, 3, 3}, MakeMaterial(Color(1, 0, 0), "Unlit/Color"));
    MakeBox({0, 0, 6}, {3, 3, 3}, MakeMaterial(Color(0, 1, 0), "Unlit/Color"));
    MakeBox({0, 6, 0}, {3, 3, 3}, MakeMaterial(Color(0, 0, 1), "Unlit/Color"));
    RenderTexture cube(32, 32, 24, RenderTexture::Dimension::Cube);
    ASSERT_TRUE(cam->RenderToCubemap(cube));
    struct Face {
        int face;
        Rgba want;
    } faces[] = {{0, {255, 0, 0, 255}}, {1, {128, 128, 128, 255}}, {2, {0, 0, 255, 255}},
                 {3, {128, 128, 128, 255}}, {4, {0, 255, 0, 255}}, {5, {128, 128, 128, 255}}};
    for (const Face& f : faces) {
        Rgba p = ReadTexture(&cube, f.face).At(16, 16);
        EXPECT_TRUE(Near(p, f.want.r, f.want.g, f.want.b, 2)) << "face " << f.face << ": " << Show(p);
    }
    // A flat 2D texture is no cube map.
    RenderTexture flat(32, 32);
    EXPECT_FALSE(cam->RenderToCubemap(flat));
}

TEST_F(GlRender, SunShadowsDarkenTheGroundUnderABoxOnlyWhenSwitchedOn) {
    Camera* cam = MakeCamera({0, 12, -12}, {0, 0, 0});
    Light* sun = MakeSun({90, 0, 0}, LightShadows::Hard); // straight down
    RenderSettings::SetAmbientLight(Color(0.1f, 0.1f, 0.1f, 1));
    MakeBox({0, -0.05f, 0}, {40, 0.1f, 40}, MakeMaterial(Color(0.8f, 0.8f, 0.8f), "Legacy Shaders/Diffuse"));
    MakeBox({0, 3, 0}, {2, 0.5f, 2}, MakeMaterial(Color(0.8f, 0.8f, 0.8f), "Legacy Shaders/Diffuse"));
    // Beside the floating slab we see the ground directly below it and some open ground.
    Vector3 under = cam->WorldToScreenPoint({0, 0, -0.6f});
    Vector3 open = cam->WorldToScreenPoint({5, 0, -0.6f});

    Pixels lit = Frame();
    EXPECT_GT(renderer->lastFrameStats().shadowCasters, 0);
    int shadowed = lit.At(under).r, bright = lit.At(open).r;
    EXPECT_LT(shadowed, bright / 2) << "under the slab " << shadowed << ", open ground " << bright;

    sun->shadows = LightShadows::None;
    Pixels plain = Frame();
    EXPECT_NEAR(plain.At(under).r, plain.At(open).r, 3);

    // The quality level can take shadows away too.
    sun->shadows = LightShadows::Hard;
    ASSERT_TRUE(QualitySettings::SetQualityLevel("Low"));
    Pixels low = Frame();
    EXPECT_NEAR(low.At(under).r, low.At(open).r, 3);
}

// Fine stripes far off: the mip chain averages them to grey where sampling the full image
// alone would show black or white speckle. A façade's windows glow only at night.
TEST_F(GlRender, SurfacesAreMipmappedAndTheirWindowsLightUpOnlyAtNight) {
    Camera* cam = MakeCamera({0, 0, -60}, {0, 0, 0});
    TextureDescription d;
    d.kind = "stripes";
    d.width = d.height = 256;
    d.count = 64;
    d.vertical = true;
    std::string error;
    auto stripes = Texture::Generate(d, error);
    ASSERT_TRUE(stripes) << error;
    auto flat = MakeMaterial(Color::White(), "Unlit/Texture");
    flat->SetMainTexture(stripes);
    SceneObject* board = MakeBox({0, 0, 0}, {3, 3, 0.1f}, flat);
    Vector3 lo = cam->WorldToScreenPoint({-1.2f, -1.2f, -0.05f}), hi = cam->WorldToScreenPoint({1.2f, 1.2f, -0.05f});
    auto spread = [&](const Pixels& img) {
        int least = 255, most = 0;
        for (int y = static_cast<int>(lo.y); y <= static_cast<int>(hi.y); ++y)
            for (int x = static_cast<int>(lo.x); x <= static_cast<int>(hi.x); ++x)
                least = std::min(least, img.At(x, y).r), most = std::max(most, img.At(x, y).r);
        return std::pair{least, most};
    };
    auto [least, most] = spread(Frame());
    EXPECT_GT(least, 40);
    EXPECT_LT(most, 215);
    stripes->filterMode = FilterMode::Point;
    stripes->Apply();
    auto [pointLeast, pointMost] = spread(Frame());
    EXPECT_GT(pointMost - pointLeast, 200) << "without mips the stripes alias";
    board->SetActive(false);

    cam->transform().SetPosition({0, 0, -6});
    RenderSettings::SetAmbientLight(Color(0.05f, 0.05f, 0.06f, 1));
    d = TextureDescription();
    d.kind = "facade";
    d.width = d.height = 256;
    d.color = Color(0.8f, 0.75f, 0.65f, 1);
    d.color2 = Color(0.12f, 0.15f, 0.2f, 1);
    auto facade = MakeMaterial(Color::White(), "Legacy Shaders/Diffuse");
    facade->SetMainTexture(Texture::Generate(d, error));
    facade->SetColor("_EmissionColor", Color(1.0f, 0.8f, 0.5f, 1));
    facade->EnableKeyword("_NIGHT_EMISSION");
    MakeBox({0, 0, 0}, {12, 12, 0.2f}, facade);
    auto glowing = [](const Pixels& img) {
        int n = 0;
        for (int y = 0; y < img.height; y += 4)
            for (int x = 0; x < img.width; x += 4) {
                Rgba p = img.At(x, y);
                n += p.r > 150 && p.r > p.b + 40 && p.a == 255 ? 1 : 0;
            }
        return n;
    };
    RenderSettings::nightLight = 0;
    EXPECT_EQ(glowing(Frame()), 0) << "windows glow by day";
    RenderSettings::nightLight = 1;
    int night = glowing(Frame());
    EXPECT_GT(night, 200) << "too few lit windows at night";
    EXPECT_LT(night, 320 * 180 / 2) << "the whole wall glows";
}

TEST_F(GlRender, MaskClipsItsChildrenToItsGraphic) {
    auto* maskImage = Ui<Image>("Mask", {0.5f, 0.5f}, {0, 0}, {100, 100});
    maskImage->color = Color(0, 0, 1, 1);
    auto* mask = maskImage->gameObject().AddComponent<Mask>();
    mask->showMaskGraphic = false;
    auto* child = Ui<Image>("Inside", {0.5f, 0.5f}, {0, 0}, {400, 400}, &maskImage->transform());
    child->color = Color(1, 0, 0, 1);
    Pixels img = Frame();
    EXPECT_TRUE(Near(img.At(640, 360), 255, 0, 0, 2)) << Show(img.At(640, 360));
    EXPECT_TRUE(Near(img.At(640 + 120, 360), 0, 0, 0, 2)) << "clipped: " << Show(img.At(640 + 120, 360));
}

TEST_F(GlRender, ReplacementShaderByTagDrawsFlatAndSkipsOtherTags) {
    Camera* cam = MakeCamera({0, 0, -6}, {0, 0, 0});
    MakeSun({30, 30, 0});
    MakeBox({-1.5f, 0, 0}, {2, 2, 2}, MakeMaterial(Color(0.2f, 0.6f, 0.4f)));
    auto glass = MakeMaterial(Color(1, 1, 1, 0.5f), "Unlit/Transparent");
    MakeBox({1.5f, 0, 0}, {2, 2, 2}, glass);
    Vector3 left = cam->WorldToScreenPoint({-1.5f, 0, -1}), right = cam->WorldToScreenPoint({1.5f, 0, -1});

    Pixels normal = Frame();
    EXPECT_FALSE(Near(normal.At(left), 51, 153, 102, 3)) << "lit, not flat: " << Show(normal.At(left));
    EXPECT_FALSE(Near(normal.At(right), 0, 0, 0, 3));

    cam->SetReplacementShader(Shader::Find("Unlit/Flat"), "RenderType");
    Pixels flat = Frame();
    EXPECT_TRUE(Near(flat.At(left), 51, 153, 102, 2)) << Show(flat.At(left));
    EXPECT_TRUE(Near(flat.At(right), 0, 0, 0, 2)) << "transparent objects are not opaque: " << Show(flat.At(right));
}

TEST_F(GlRender, RenderScaleDrawsSmallerAndShowsTheFrameAtWindowSize) {
    Camera* cam = MakeCamera({0, 0, -5}, {0, 0, 0});
    MakeBox({0, 0, 0}, {2, 2, 2}, MakeMaterial(Color(1, 0, 0), "Unlit/Color"));
    auto* corner = Ui<Image>("Corner", {1, 1}, {-50, -50}, {100, 100});
    corner->color = Color(0, 1, 0, 1);
    // What the game's resolution setting asks: half the native size.
    Screen::SetResolution(640, 360, true);
    EXPECT_EQ(Screen::width(), 640);
    EXPECT_EQ(Screen::height(), 360);
    runtime->Frame(1.0 / 60.0); // canvases lay out for the new size
    Pixels img = Frame();
    EXPECT_EQ(img.width, 1280);
    EXPECT_EQ(img.height, 720);
    Vector3 c = cam->WorldToScreenPoint({0, 0, -1}) * 2.0f;
    EXPECT_TRUE(Near(img.At(c), 255, 0, 0, 2)) << Show(img.At(c));
    // The UI scaled with the screen: the corner image still sits in the window's corner.
    EXPECT_TRUE(Near(img.At(1280 - 50, 720 - 50), 0, 255, 0, 2)) << Show(img.At(1280 - 50, 720 - 50));
    window().SetRenderScale(1);
}

TEST_F(GlRender, ScreenshotCommandWritesTheFrameAsTheWindowShowsIt) {
    MakeCamera({0, 0, -5}, {0, 0, 0});
    MakeBox({0, 0, 0}, {3, 3, 3}, MakeMaterial(Color(1, 0, 0), "Unlit/Color"));
    app::RegisterRenderCommands(&window());
    testsupport::TempFolder dir("gl");
    auto script = dir / "shot.play";
    std::ofstream(script) << "frames 2\nscreenshot shot.png\n";
    app::ScriptContext ctx{*runtime, [&](int n, double s) { runtime->Frames(n, s); }, false, {}, {}, {}};
    EXPECT_EQ(app::RunPlayScript(script.string(), ctx), 0) << ctx.error;
    Pixels img;
    std::string error;
    ASSERT_TRUE(ReadPng((dir / "shot.png").string(), img.width, img.height, img.pixels, error)) << error;
    EXPECT_EQ(img.width, 1280);
    EXPECT_TRUE(Near(img.At(640, 360), 255, 0, 0, 2)) << Show(img.At(640, 360));

    std::ofstream(script) << "screenshot /nonexistent-folder/shot.png\n";
    EXPECT_EQ(app::RunPlayScript(script.string(), ctx), 1);
    EXPECT_NE(ctx.error.find("cannot write '/nonexistent-folder/shot.png'"), std::string::npos) << ctx.error;
    app::RegisterRenderCommands(nullptr); // the window goes with this suite
}

TEST_F(GlRender, FramesAreCappedWhereVsyncDoesNotPaceThem) {
    // Only a lower bound is checked: a busy machine makes frames slower, never faster.
    window().SetVsync(false);
    window().SetFrameCap(100);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 30; ++i) window().Present();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 29 / 100.0 * 0.95);
    // Asked for vsync where it does not wait (Xvfb), the cap takes over once measured.
    window().SetVsync(true);
    for (int i = 0; i < 40; ++i) window().Present();
    if (!window().vsyncActive()) {
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < 20; ++i) window().Present();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_GE(seconds, 19 / 100.0 * 0.95);
    }
    window().SetVsync(false);
    window().SetFrameCap(0);
}

// A text's layout is kept between frames: a changed string, size or colour is laid out
// anew, and a text made where a removed one was draws its own string. (Beside the window
// tests: it needs the UI font, which the system's font library keeps for good.)
TEST(RenderUiText, KeptLayoutsFollowEveryChangeOfTheirText) {
    if (!Font::Default(false)) GTEST_SKIP() << "no UI font on this machine";
    Runtime rt;
    SceneObject* canvas = SceneObject::Create("Canvas");
    canvas->AddComponent<Canvas>()->scaleWithScreenSize = false;
    canvas->AddComponent<RectTransform>();
    auto text = [&](const char* name, const char* s) {
        SceneObject* o = SceneObject::Create(name, &canvas->transform());
        auto* rect = o->AddComponent<RectTransform>();
        rect->sizeDelta = {400, 60};
        auto* t = o->AddComponent<Text>();
        t->text = s;
        t->fontSize = 24;
        return t;
    };
    UiBatcher batcher;
    auto vertices = [&] {
        rt.Frame(1.0 / 60);
        return batcher.Build(1280, 720).vertices.size();
    };
    Text* t = text("T", "AB");
    EXPECT_EQ(vertices(), 12u); // two glyphs, two triangles each
    EXPECT_EQ(vertices(), 12u);
    t->text = "ABC";
    EXPECT_EQ(vertices(), 18u);
    t->text = "AB";
    const auto first = batcher.Build(1280, 720).vertices;
    t->fontSize = 48;
    vertices();
    EXPECT_GT(batcher.Build(1280, 720).vertices[1].x - batcher.Build(1280, 720).vertices[0].x,
              first[1].x - first[0].x) << "a larger size is laid out again";
    t->fontSize = 24;
    t->color = Color(1, 0, 0, 1);
    vertices();
    EXPECT_EQ(batcher.Build(1280, 720).vertices[0].g, 0) << "a new colour is drawn";
    DestroyImmediate(&t->gameObject());
    text("U", "ABCD");
    EXPECT_EQ(vertices(), 24u);
}
