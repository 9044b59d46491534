// The world's procedural surfaces: the same image for the same description, the sizes asked
// for, a façade that is a grid of windows (with some lit for the night) on a wall, and bad
// styles refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/content/Content.h"
#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/SurfaceTextures.h"
#include "platform/render/Texture.h"

using namespace platform;

namespace {

TextureDescription Surface(const char* kind, const char* style, int w, int h, int seed = 3) {
    TextureDescription d;
    d.kind = kind;
    d.style = style;
    d.width = w;
    d.height = h;
    d.color = Color(0.80f, 0.72f, 0.60f, 1);  // a light wall
    d.color2 = Color(0.10f, 0.13f, 0.18f, 1); // dark glass
    d.seed = seed;
    return d;
}

float Luma(const Color& c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

} // namespace

TEST(SurfaceTextures, EachKindIsTheSameForItsDescriptionOnlyAndAsLargeAsAsked) {
    const struct {
        const char* kind;
        const char* style;
    } kinds[] = {{"facade", "plaster"}, {"facade", "brick"},    {"facade", "stone"}, {"facade", "panel"},
                 {"facade", "glass"},   {"facade", "shutters"}, {"roof", "tiles"},   {"roof", "slate"},
                 {"roof", "flat"},      {"paving", ""},         {"asphalt", ""},     {"grass", ""},
                 {"earth", "furrows"},  {"rock", ""},           {"concrete", ""}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(std::string(k.kind) + " " + k.style);
        std::string error;
        auto a = Texture::Generate(Surface(k.kind, k.style, 96, 120), error);
        ASSERT_TRUE(a) << error;
        auto b = Texture::Generate(Surface(k.kind, k.style, 96, 120), error);
        auto other = Texture::Generate(Surface(k.kind, k.style, 96, 120, 4), error);
        EXPECT_EQ(a->width(), 96);
        EXPECT_EQ(a->height(), 120);
        EXPECT_EQ(a->pixels(), b->pixels()) << "drawn twice from one description, the images differ";
        EXPECT_NE(a->pixels(), other->pixels()) << "another seed draws the same image";
        // Filtered down a mip chain by default, and never one flat colour.
        EXPECT_EQ(a->filterMode, FilterMode::Trilinear);
        float lo = 1, hi = 0;
        for (int y = 0; y < a->height(); y += 3)
            for (int x = 0; x < a->width(); x += 3)
                lo = std::min(lo, Luma(a->GetPixel(x, y))), hi = std::max(hi, Luma(a->GetPixel(x, y)));
        EXPECT_GT(hi - lo, 0.1f);
    }
}

TEST(SurfaceTextures, AFacadeIsAGridOfWindowsOnItsWallWithSomeLitAndNoneInThePlainTexel) {
    std::string error;
    auto t = Texture::Generate(Surface("facade", "plaster", 256, 256), error);
    ASSERT_TRUE(t) << error;
    const float cellW = 256.0f / kFacadeBays, cellH = 256.0f / kFacadeRows;
    auto at = [&](float x, float y) { return t->GetPixel(static_cast<int>(x), static_cast<int>(y)); };
    const Color wall(0.80f, 0.72f, 0.60f, 1);
    int lit = 0;
    for (int row = 1; row < kFacadeRows; ++row)
        for (int bay = 0; bay < kFacadeBays; ++bay) {
            SCOPED_TRACE("bay " + std::to_string(bay) + ", storey " + std::to_string(row));
            // Mid-pane (clear of the glazing bars) is glass, well darker than the wall even with
            // a curtain behind it; the pier beside the window is wall.
            Color glass = at(bay * cellW + cellW * 0.4f, row * cellH + cellH / 2);
            Color pier = at(bay * cellW + cellW / 10, row * cellH + cellH / 2);
            EXPECT_LT(Luma(glass), Luma(wall) - 0.3f);
            EXPECT_NEAR(Luma(pier), Luma(wall), 0.12f);
            EXPECT_EQ(pier.a, 0.0f) << "only glass lights up at night";
            lit += glass.a > 0.5f ? 1 : 0;
        }
    EXPECT_GT(lit, 0) << "no upper window is lit at night";
    EXPECT_LT(lit, kFacadeBays * kFacadeUpperStoreys) << "every upper window is lit at night";
    // The ground storey has a door: a bay whose middle, low down, is neither glass nor wall.
    int doors = 0;
    for (int bay = 0; bay < kFacadeBays; ++bay) {
        Color c = at(bay * cellW + cellW / 2 - 4, cellH / 4);
        doors += c.r > c.b * 1.5f && Luma(c) < 0.4f ? 1 : 0; // wood
    }
    EXPECT_EQ(doors, 1);

    // The building mesh puts whole bays on its walls and a plain bit of wall on its roof.
    MeshDescription d;
    d.kind = "building";
    d.size = {16, 19.2f, 9.6f};
    d.floors = 6; // 3.2 m storeys: 5 bays by 3
    auto m = Mesh::Build(d, error);
    ASSERT_TRUE(m) << error;
    float maxU = 0, maxV = 0;
    for (const auto& uv : m->uv) maxU = std::max(maxU, uv.x), maxV = std::max(maxV, uv.y);
    EXPECT_FLOAT_EQ(maxU, 5.0f / kFacadeBays);
    EXPECT_FLOAT_EQ(maxV, 1.0f) << "the upper storeys stay within the texture";
    const Vector2 plain = m->uv.back();
    Color roof = at(plain.x * 256, plain.y * 256);
    EXPECT_NEAR(Luma(roof), Luma(wall), 0.12f);
}

TEST(SurfaceTextures, AStyleAKindDoesNotKnowIsRefusedNamingTheStylesItKnows) {
    for (const char* kind : {"facade", "roof", "earth"}) {
        std::string error;
        EXPECT_FALSE(Texture::Generate(Surface(kind, "gothic", 16, 16), error));
        EXPECT_NE(error.find("unknown " + std::string(kind) + " style 'gothic'"), std::string::npos) << error;
        EXPECT_NE(error.find(SurfaceStyles(kind)), std::string::npos) << error;
    }
}

// While a scene is built, the first surface or sign it asks for in a folder sets the
// others of that folder drawing on a helper thread. Whoever draws one, it is the texture its
// file describes, named after its path; a file changed since is drawn from the new
// description, and what is not a surface (or does not draw) loads as it always did.
TEST(SurfaceTextures, SurfacesDrawnMeanwhileAreTheOnesTheirFilesDescribe) {
    testsupport::TempFolder tmp("surfaces");
    const std::filesystem::path dir = tmp.Path();
    std::filesystem::create_directories(dir / "scenes");
    std::filesystem::create_directories(dir / "resources" / "Textures" / "City" / "Ulm");
    std::ofstream(dir / "project.json") << R"({"buildList": ["S"]})";
    std::filesystem::create_directories(dir / "resources" / "Materials");
    // One object a texture, through a material of its own (read as the scene is built).
    auto scene = [&](const std::vector<std::string>& textures) {
        std::string objects;
        for (size_t i = 0; i < textures.size(); ++i) {
            const std::string material = "Materials/M" + std::to_string(i);
            std::ofstream(dir / "resources" / (material + ".json"))
                << R"({"asset": "Material", "shader": "Legacy Shaders/Diffuse", "texture": ")" + textures[i] + R"("})";
            objects += std::string(i ? ", " : "") + R"({"name": "P)" + std::to_string(i) +
                       R"(", "components": [{"type": "Projector", "material": ")" + material + R"("}]})";
        }
        std::ofstream(dir / "scenes" / "S.json") << R"({"objects": [)" + objects + "]}";
    };
    scene({});
    auto write = [&](const std::string& path, const std::string& text) {
        std::ofstream(dir / "resources" / (path + ".json")) << text;
    };
    const std::string roof = R"({"asset": "Texture", "kind": "roof", "width": 64, "height": 64, "seed": 3})";
    const std::string grass = R"({"asset": "Texture", "kind": "grass", "width": 32, "height": 32, "seed": 7})";
    const std::string sign = R"({"asset": "Texture", "kind": "sign", "width": 128, "height": 64, "color": "#1F5FB4",
                                 "color2": "#FFFFFF", "lines": ["Ulm\t9 km"]})";
    write("Textures/Asphalt", R"({"asset": "Texture", "kind": "asphalt", "width": 32, "height": 32})");
    write("Textures/City/Ulm/Roof", roof);
    write("Textures/City/Ulm/Sign", sign);
    write("Textures/Grass", grass);
    write("Textures/Checker", R"({"asset": "Texture", "kind": "checker", "width": 8, "height": 8})");
    write("Textures/Bad", R"({"asset": "Texture", "kind": "grass", "width": 0})");
    auto direct = [](const std::string& text) {
        TextureDescription d;
        Json body = Json::parse(text);
        body.erase("asset");
        LoadContext ctx("test");
        ReadStruct(&d, StructInfo<TextureDescription>(), body, ctx);
        std::string error;
        return Texture::Generate(d, error);
    };
    {
        Runtime rt;
        Content::Open(dir, rt);
        scene({"Textures/Asphalt", "Textures/City/Ulm/Roof", "Textures/Grass", "Textures/City/Ulm/Sign", "Textures/Checker"});
        rt.scenes().LoadSceneImmediate("S");
        auto r = LoadTexture("Textures/City/Ulm/Roof");
        auto g = LoadTexture("Textures/Grass");
        auto face = LoadTexture("Textures/City/Ulm/Sign");
        ASSERT_TRUE(r && g && face);
        EXPECT_EQ(r->pixels(), direct(roof)->pixels());
        EXPECT_EQ(g->pixels(), direct(grass)->pixels());
        EXPECT_EQ(face->pixels(), direct(sign)->pixels());
        EXPECT_EQ(r->resourcePath, "Textures/City/Ulm/Roof");
        EXPECT_EQ(r->name, "Textures/City/Ulm/Roof");
        EXPECT_TRUE(LoadTexture("Textures/Checker"));
        Content::Close();
    }
    const std::string grass2 = R"({"asset": "Texture", "kind": "grass", "width": 32, "height": 32, "seed": 8})";
    write("Textures/Grass", grass2);
    {
        Runtime rt;
        Content::Open(dir, rt);
        scene({"Textures/Asphalt", "Textures/Grass"});
        rt.scenes().LoadSceneImmediate("S");
        auto g = LoadTexture("Textures/Grass");
        ASSERT_TRUE(g);
        EXPECT_EQ(g->pixels(), direct(grass2)->pixels());
        EXPECT_NE(g->pixels(), direct(grass)->pixels());
        Content::Close();
    }
    {
        Runtime rt;
        Content::Open(dir, rt);
        scene({"Textures/Asphalt", "Textures/Bad"});
        std::string error;
        auto before = Log::SetSink([&](LogLevel, std::string_view line) { error += std::string(line) + "\n"; });
        try {
            rt.scenes().LoadSceneImmediate("S");
        } catch (const ContentError& e) {
            error += e.what();
        }
        Log::SetSink(before);
        EXPECT_NE(error.find("texture size 0x64 is outside"), std::string::npos) << error;
        Content::Close();
    }
}
