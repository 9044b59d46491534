// The renderer's model without a GPU: shaders and materials, procedural meshes,
// content descriptions, what a camera would draw (culling, batching, lights), camera
// hooks, UI fills, quality levels, and the window's failure when there is no display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "TempFolder.h"
#include "app/PlayScript.h"
#include "app/RenderCommands.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Content.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "sdl/Desktop.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderResources.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/UiBatcher.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

namespace {

// Goes through Mesh::Shared rather than Mesh::Build, so two calls with an equal size give the same
// mesh. The batching tests below depend on that.
MeshRef BoxMesh(Vector3 size = {1, 1, 1}) {
    MeshDescription d;
    d.size = size;
    std::string error;
    return Mesh::Shared(d, error);
}

// Callers have a Runtime in place before they use this. The material is assigned as shared, so
// boxes given the same one stay candidates for a single batch.
SceneObject* Box(const Vector3& pos, const MaterialRef& m, int layer = 0) {
    SceneObject* o = SceneObject::Create("Box");
    o->SetLayer(layer);
    o->transform().SetPosition(pos);
    o->AddComponent<MeshFilter>()->mesh = BoxMesh();
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
    return o;
}

// The camera is not rotated and so looks along +z: a box at z = 10 is in front of one at the
// origin, a box at z = -10 behind it.
Camera* LookingForward(const Vector3& pos = {0, 0, 0}) {
    SceneObject* o = SceneObject::Create("Camera");
    o->transform().SetPosition(pos);
    return o->AddComponent<Camera>();
}

// Counts drawn objects rather than draws, so a test need not know how far the boxes were merged
// into batches.
int Instances(const std::vector<DrawBatch>& batches) {
    int n = 0;
    for (const auto& b : batches) n += static_cast<int>(b.instanceCount);
    return n;
}

} // namespace

// ---------------------------------------------------------------- shaders and materials

TEST(RenderMaterial, ShaderNamesMapOntoProgramsOfIncreasingCost) {
    struct Case {
        const char* name;
        ShaderProgram program;
    } cases[] = {{"Mobile/Diffuse", ShaderProgram::VertexLit},
                 {"Legacy Shaders/Diffuse", ShaderProgram::Diffuse},
                 {"Standard", ShaderProgram::Standard},
                 {"Standard (Specular setup)", ShaderProgram::Standard},
                 {"Unlit/Color", ShaderProgram::Unlit}};
    for (const auto& c : cases) {
        const Shader* s = Shader::Find(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(s->program, c.program) << c.name;
    }
    // Both Standard names share one program, so this flag is what marks the specular variant.
    EXPECT_TRUE(Shader::Find("Standard (Specular setup)")->specularSetup);
    // The two strict comparisons chain into vertex-lit < diffuse < standard.
    EXPECT_LT(Shader::Find("Mobile/Diffuse")->cost(), Shader::Find("Legacy Shaders/Diffuse")->cost());
    EXPECT_LT(Shader::Find("Legacy Shaders/Diffuse")->cost(), Shader::Find("Standard")->cost());
    // An unknown name gives null, not a substitute shader. The next test passes such a null
    // straight on to SetShader.
    EXPECT_EQ(Shader::Find("standard"), nullptr) << "names are exact";
    EXPECT_EQ(Shader::Find("Mobile/Bumped Diffuse"), nullptr);
}

TEST(RenderMaterial, AShaderThatDoesNotExistLeavesTheMaterialUnchanged) {
    Material m(Shader::Find("Standard (Specular setup)"));
    m.SetColor(Color(0.5f, 0.5f, 0.5f, 1));
    // Read after the colour is set, so the later comparison covers nothing but the refused
    // SetShader call.
    uint64_t version = m.version();
    // Find returns null here, and SetShader must treat that as no change: same shader, and a
    // version that has not moved.
    m.SetShader(Shader::Find("Legacy Shaders/Bumped Nothing"));
    EXPECT_EQ(m.shader()->name, "Standard (Specular setup)");
    EXPECT_EQ(m.version(), version);
    m.SetShader(Shader::Find("Mobile/Diffuse"));
    EXPECT_EQ(m.shader()->name, "Mobile/Diffuse");
    EXPECT_EQ(m.color(), Color(0.5f, 0.5f, 0.5f, 1)) << "properties survive a shader change";
}

// Calling material() is what makes the private copy; sharedMaterial() just reports what is
// assigned. A change through the copy must reach neither the shared material nor the other
// renderer.
TEST(RenderMaterial, RendererMakesItsOwnCopyOnFirstUseOnly) {
    Runtime rt;
    auto shared = std::make_shared<Material>();
    shared->SetColor(Color::Red());
    auto* a = Box({0, 0, 5}, shared)->GetComponent<MeshRenderer>();
    auto* b = Box({0, 0, 6}, shared)->GetComponent<MeshRenderer>();
    Material* own = a->material();
    EXPECT_NE(own, shared.get());
    EXPECT_EQ(a->material(), own) << "one copy, kept";
    own->SetColor(Color::Blue());
    EXPECT_EQ(shared->color(), Color::Red());
    // The second renderer is the witness: it was never asked for a copy, so it still points at the
    // shared material.
    EXPECT_EQ(b->sharedMaterial(), shared.get());
    // Assigning a shared material again drops the copy.
    a->SetSharedMaterial(shared);
    EXPECT_EQ(a->sharedMaterial(), shared.get());
    // Asking again makes a new copy. It is compared with the shared material and not with the old
    // copy, whose pointer may no longer be valid after the assignment.
    EXPECT_NE(a->material(), shared.get());
}

// ---------------------------------------------------------------- meshes

TEST(RenderMesh, PrimitivesFaceOutwardsAndWindAsFrontFaces) {
    struct Case {
        const char* json;
        bool closed; // normals point away from the centre; otherwise up
    } cases[] = {
        {R"({"kind": "box", "size": [2, 1, 3]})", true},
        {R"({"kind": "sphere", "radius": 2})", true},
        {R"({"kind": "cylinder", "radius": 1, "height": 3})", true},
        {R"({"kind": "building", "size": [10, 30, 12], "floors": 10})", true},
        {R"({"kind": "house", "size": [10, 9, 14], "floors": 3, "height": 4})", true},
        {R"({"kind": "plane", "size": [10, 0, 10], "subdivisions": 4})", false},
        {R"({"kind": "plane", "size": [10, 0, 10], "holes": [[-2, -1, 3, 4]]})", false},
        {R"({"kind": "road", "points": [[0, 0, 0], [0, 1, 20], [10, 2, 40]], "width": 7})", false},
        {R"({"kind": "wall", "points": [[0, 0, 0], [0, 0, 20]], "width": 0.5, "height": 0.8})", true},
        {R"({"kind": "terrain", "size": [100, 0, 100], "subdivisions": 16, "amplitude": 5, "seed": 3})", false},
        {R"({"kind": "surface", "points": [[0, 0, 0], [0, 0, 10], [10, 0, 0], [10, 0, 0], [0, 0, 10], [10, 0, 10]]})", false},
        {R"({"kind": "surface", "rings": 4, "points": [[0, 0, 0], [0, 0, 10], [10, 0, 10], [10, 0, 0]]})", false},
    };
    // The descriptions are read from JSON through the same field table that ReadStruct uses for
    // content. ctx.ok() is asserted before building, so a row that cannot be read is not mistaken
    // for a mesh that cannot be built.
    for (const auto& c : cases) {
        LoadContext ctx("test");
        MeshDescription d;
        ReadStruct(&d, StructInfo<MeshDescription>(), Json::parse(c.json), ctx);
        ASSERT_TRUE(ctx.ok()) << c.json;
        std::string error;
        auto m = Mesh::Build(d, error);
        ASSERT_TRUE(m) << c.json << ": " << error;
        // Without this, an empty mesh would pass, because the loops below would have nothing to
        // check.
        ASSERT_FALSE(m->indices.empty());
        Vector3 centre = m->bounds().center;
        for (size_t i = 0; i < m->vertices.size(); ++i) {
            if (c.closed) {
                // This suits shapes that bulge out around the centre of their bounds. A thin
                // L-shaped mesh would fail even if correct, since its inner faces point back
                // towards that centre.
                Vector3 out = m->vertices[i] - centre;
                // Cap centres of a cylinder sit on the axis: only their direction along Y counts.
                EXPECT_GE(glm::dot(m->normals[i], out), -1e-4f) << c.json << " vertex " << i;
            } else {
                EXPECT_GT(m->normals[i].y, 0.0f) << c.json << " vertex " << i;
            }
        }
        // A front face winds clockwise by the right-hand rule in our left-handed world.
        for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
            const Vector3 &a = m->vertices[m->indices[i]], &b = m->vertices[m->indices[i + 1]],
                          &cc = m->vertices[m->indices[i + 2]];
            // The cross product is negated to get the side a clockwise triangle shows. For (0, 0,
            // 0), (1, 0, 0), (0, 0, 1) the product is (0, -1, 0), so the front is +y and the
            // triangle is seen from above.
            Vector3 front = -glm::cross(b - a, cc - a);
            // A triangle whose corners coincide or lie on one line has no direction to compare.
            if (glm::length(front) < 1e-8f) continue;
            EXPECT_GT(glm::dot(front, m->normals[m->indices[i]]), 0.0f) << c.json << " triangle " << i / 3;
        }
    }
}

// A kerb is a surface too: its flat top faces up whichever way its points go round, and its
// steep sides face the side their points go round anticlockwise, as front faces.
TEST(RenderMesh, ASurfacesSteepFacesFaceTheWayTheirPointsGoRound) {
    MeshDescription d;
    d.kind = "surface";
    // With rings of 4, every four points make one quad, so the twelve points below are three
    // quads.
    d.rings = 4;
    d.points = {{0, 1, 0}, {10, 1, 0}, {10, 1, 1}, {0, 1, 1},   // flat, wound downwards
                {0, 0, 0}, {10, 0, 0}, {10, 1, 0}, {0, 1, 0},   // a side facing +z
                {0, 0, 1}, {0, 1, 1}, {10, 1, 1}, {10, 0, 1}};  // a side facing -z
    std::string error;
    auto m = Mesh::Build(d, error);
    ASSERT_TRUE(m) << error;
    ASSERT_EQ(m->vertices.size(), 12u);
    // Vertices keep the order of the points, so i / 4 picks the quad: 0 to 3 the top, 4 to 7 the
    // +z side, 8 to 11 the -z side. By the right-hand rule the top's points give -y, yet +y is
    // wanted, because flat faces are turned upwards.
    const Vector3 want[3] = {{0, 1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (size_t i = 0; i < 12; ++i)
        EXPECT_NEAR(glm::distance(m->normals[i], want[i / 4]), 0.0f, 1e-5f) << "vertex " << i;
    for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
        const Vector3 &a = m->vertices[m->indices[i]], &b = m->vertices[m->indices[i + 1]],
                      &c = m->vertices[m->indices[i + 2]];
        // For the steep sides the indices have to run against the order of the points. Taken in
        // point order, the second quad's cross product is +z, and its negation would face away
        // from the normal.
        EXPECT_GT(glm::dot(-glm::cross(b - a, c - a), m->normals[m->indices[i]]), 0.0f) << "triangle " << i / 3;
    }
}

// Ground under a city's pavement is never seen: its plane leaves that part open and keeps
// the texture of the rest where the whole plane had it.
TEST(RenderMesh, APlaneLeavesItsHolesOpenAndTexturesTheRestAsAWhole) {
    MeshDescription d;
    d.kind = "plane";
    d.size = {100, 0, 80};
    d.uvScale = 4;
    // A hole is given as min x, min z, max x, max z. The plane spans -50 to 50 in x and -40 to 40
    // in z, so the second hole is cut down to 40..50 by 30..40.
    d.holes = {{-20, -10, 30, 25}, {40, 30, 70, 60}}; // the second one reaches past the edge
    std::string error;
    auto m = Mesh::Build(d, error);
    ASSERT_TRUE(m) << error;
    float area = 0;
    // Tells whether some triangle lies over the point (x, z), seen from above. It says nothing
    // about how many do; the area sum below catches overlaps.
    auto covers = [&](float x, float z) {
        for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
            const Vector3 &a = m->vertices[m->indices[i]], &b = m->vertices[m->indices[i + 1]], &c = m->vertices[m->indices[i + 2]];
            auto side = [](const Vector3& u, const Vector3& v, float px, float pz) {
                return (v.x - u.x) * (pz - u.z) - (v.z - u.z) * (px - u.x);
            };
            const float d1 = side(a, b, x, z), d2 = side(b, c, x, z), d3 = side(c, a, x, z);
            // The point is outside when the three edge tests disagree in sign. Accepting either
            // common sign makes the winding irrelevant, and a zero, a point on an edge, counts as
            // covered.
            if (!((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0))) return true;
        }
        return false;
    };
    for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
        const Vector3 &a = m->vertices[m->indices[i]], &b = m->vertices[m->indices[i + 1]], &c = m->vertices[m->indices[i + 2]];
        area += 0.5f * glm::length(glm::cross(b - a, c - a));
    }
    // 8000 for the whole plane, less 1750 for the first hole and 100 for the part of the second
    // that lies on the plane, leaves 6150. Pieces that overlapped would push the sum above that.
    EXPECT_NEAR(area, 100 * 80 - 50 * 35 - 10 * 10, 1e-2f);
    EXPECT_FALSE(covers(0, 0));
    EXPECT_FALSE(covers(45, 35));
    EXPECT_TRUE(covers(-30, 0));
    EXPECT_TRUE(covers(0, 30));
    EXPECT_TRUE(covers(45, 20));
    // The second hole takes away one corner, but the other three still reach the full extent.
    EXPECT_EQ(m->bounds().size(), Vector3(100, 0, 80));
    for (size_t i = 0; i < m->vertices.size(); ++i) {
        const Vector3& p = m->vertices[i];
        // The coordinates must follow from the position in the whole plane, not in the piece. At x
        // = -20 that is (-0.2 + 0.5) * 4 = 1.2, and at z = 25 it is (0.3125 + 0.5) * 4 = 3.25.
        EXPECT_NEAR(m->uv[i].x, (p.x / 100 + 0.5f) * 4, 1e-4f) << i;
        EXPECT_NEAR(m->uv[i].y, (p.z / 80 + 0.5f) * 4, 1e-4f) << i;
    }
}

// A pitched roof is two slopes meeting at a ridge over its middle; they show from above and
// from below (the eaves). The house under it has the two triangular gable ends in its walls,
// up to the ridge, so no gap shows between wall and roof.
TEST(RenderMesh, AGableRoofHasTwoSlopesOnAHouseWithGableEnds) {
    MeshDescription d;
    d.kind = "gable";
    d.size = {10, 3, 20};
    d.uvScale = 0.5f;
    std::string error;
    auto m = Mesh::Build(d, error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->bounds().size(), Vector3(10, 3, 20));
    int up = 0, down = 0, ends = 0;
    float slopeArea = 0;
    // Triangles are sorted by their first normal into gable ends, upper sides and undersides. The
    // height check follows y = 3 * (1 - |x| / 5), which is 0 at the eaves, x = 5 or -5, and 3 on
    // the ridge at x = 0.
    for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
        const Vector3 &a = m->vertices[m->indices[i]], &b = m->vertices[m->indices[i + 1]], &c = m->vertices[m->indices[i + 2]];
        const Vector3 n = m->normals[m->indices[i]];
        const float area = 0.5f * glm::length(glm::cross(b - a, c - a));
        if (std::abs(n.z) > 0.99f) ++ends;
        else if (n.y > 0) ++up, slopeArea += area;
        else ++down;
        // Nothing rises above the ridge line, and every slope vertex lies on its plane.
        for (const Vector3* p : {&a, &b, &c}) EXPECT_NEAR(p->y, 3.0f * (1.0f - std::abs(p->x) / 5.0f), 1e-4f);
    }
    EXPECT_EQ(up, 4);   // two slopes of two triangles, seen from above
    EXPECT_EQ(down, 4); // and from below
    // The roof brings no end triangles of its own, since the house's walls supply them.
    EXPECT_EQ(ends, 0);
    // Half the width is 5 and the rise 3, so a slope is sqrt(34), about 5.83, from eaves to ridge.
    // Two of them 20 long make about 233.2. Undersides were left out of the sum, or it would be
    // double.
    EXPECT_NEAR(slopeArea, 2 * 20 * std::sqrt(25.0f + 9.0f), 1e-3f);

    MeshDescription h;
    h.kind = "house";
    h.size = {10, 9, 14};
    h.height = 3;
    auto house = Mesh::Build(h, error);
    ASSERT_TRUE(house) << error;
    // The walls are centred on the origin and 9 high, so they end at 4.5. The roof height of 3
    // puts the tips of the gables at 7.5.
    EXPECT_NEAR(house->bounds().max().y, 4.5f + 3.0f, 1e-4f);
    int gables = 0;
    for (size_t i = 0; i + 2 < house->indices.size(); i += 3) {
        const Vector3 &a = house->vertices[house->indices[i]], &b = house->vertices[house->indices[i + 1]],
                      &c = house->vertices[house->indices[i + 2]];
        // Wall triangles stop at 4.5, so a corner above that marks a gable. The small margin keeps
        // rounding at the top of the wall from counting.
        if (std::max({a.y, b.y, c.y}) > 4.5f + 1e-4f) {
            ++gables;
            EXPECT_NEAR(std::abs(a.z), 7.0f, 1e-4f); // in the short walls' planes
            EXPECT_NEAR(0.5f * glm::length(glm::cross(b - a, c - a)), 0.5f * 10 * 3, 1e-3f);
        }
    }
    // One triangle per end. Roof slopes in this mesh would raise the count and fail the |z| = 7
    // check, since the house brings just its walls up to the ridge.
    EXPECT_EQ(gables, 2);
}

// These descriptions are readable JSON whose values make no sense, so the refusal has to come from
// Mesh::Build: a null mesh and an error that names the problem. Messages are matched by a
// fragment, leaving the rest of the wording free.
TEST(RenderMesh, BadDescriptionsSayWhatIsWrong) {
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"kind": "pyramid"})", "unknown mesh kind 'pyramid'"},
        {R"({"kind": "box", "size": [1, 0, 1]})", "positive size"},
        {R"({"kind": "sphere", "radius": -1})", "positive radius"},
        {R"({"kind": "road", "points": [[0, 0, 0]]})", "at least 2 points"},
        {R"({"kind": "wall", "points": [[0, 0, 0]], "height": 1})", "at least 2 points"},
        {R"({"kind": "surface", "points": [[0, 0, 0], [0, 0, 1], [1, 0, 0], [1, 0, 1]]})", "points in threes"},
        {R"({"kind": "surface", "rings": 4, "points": [[0, 0, 0], [0, 0, 1], [1, 0, 0]]})", "points in fours"},
        {R"({"kind": "house", "size": [10, 9, 14], "height": 0})", "positive height"},
    };
    for (const auto& c : cases) {
        LoadContext ctx("test");
        MeshDescription d;
        ReadStruct(&d, StructInfo<MeshDescription>(), Json::parse(c.json), ctx);
        // A new string for each row, so a message left by an earlier row cannot satisfy this one.
        std::string error;
        EXPECT_EQ(Mesh::Build(d, error), nullptr) << c.json;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << ": " << error;
    }
    // Equal descriptions share one mesh, so equal objects batch.
    EXPECT_EQ(BoxMesh({2, 2, 2}), BoxMesh({2, 2, 2}));
    EXPECT_NE(BoxMesh({2, 2, 2}), BoxMesh({2, 2, 3}));
}

// Shared meshes live in a static cache and are destroyed at exit, after statics made later
// than the cache. Their releases on the way out must still find the queue they report to
// (a window kept open to the end keeps the queue listening).
TEST(RenderMeshDeathTest, MeshesReleasedDuringExitFindTheReleaseQueue) {
    // In this style the child process starts the test program afresh and runs just this test. The
    // order in which the statics are first made is then the one written below, whatever other
    // tests did before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Statics are destroyed in reverse order of creation, so the queue made second goes before the
    // cache made first, and the cached mesh is released after that. std::exit runs those
    // destructors; a crash in them would end the child with something other than code 0.
    EXPECT_EXIT(
        {
            MeshRef kept = BoxMesh({4, 5, 6}); // the cache is made before the queue
            RenderResources::SetTracking(true);
            RenderResources::Release(RenderResources::Kind::Texture, 1);
            kept.reset();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(RenderMesh, ProceduralTexturesAndTheirErrors) {
    TextureDescription d;
    d.kind = "checker";
    d.width = d.height = 8;
    d.cells = 2;
    d.color = Color::White();
    d.color2 = Color::Black();
    std::string error;
    auto t = Texture::Generate(d, error);
    ASSERT_TRUE(t) << error;
    // Two cells over 8 pixels are 4 pixels each. (0, 0) lies in the first cell, (7, 0) one cell
    // over and so in the second colour, and (7, 7) one over in both directions and so back in the
    // first.
    EXPECT_EQ(t->GetPixel(0, 0), Color::White());
    EXPECT_EQ(t->GetPixel(7, 0), Color::Black());
    EXPECT_EQ(t->GetPixel(7, 7), Color::White());
    d.kind = "ring";
    d.width = d.height = 64;
    t = Texture::Generate(d, error);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->GetPixel(32, 32).a, 0.0f) << "a ring is open in the middle";
    // Row 61 of 64 is close to the rim, where the band of the ring lies; the pixel before it was
    // the centre.
    EXPECT_GT(t->GetPixel(32, 61).a, 0.9f);
    d.kind = "marble";
    // The error string is shared by all calls in this test, so the text is checked right after the
    // call that should have set it.
    EXPECT_FALSE(Texture::Generate(d, error));
    EXPECT_NE(error.find("unknown texture kind 'marble'"), std::string::npos) << error;
    d.kind = "solid";
    // The kind is valid this time, so it is the width of 0 that must be refused.
    d.width = 0;
    EXPECT_FALSE(Texture::Generate(d, error));
}

// ---------------------------------------------------------------- content

namespace {
// Writes a small project into a temporary folder, opens it as the content root and builds objects
// from JSON snippets. Build gives the object, BuildError the text of the refusal, so a test can
// check either side of the same reading path.
class RenderContent : public ::testing::Test {
protected:
    void SetUp() override {
        // Layer 8 is named Road, so a mask naming it must come out as 1 << 8. The default quality
        // is High because the built-in start is Medium, which makes the project's choice visible.
        Write("project.json", R"({"buildList": [], "layers": {"8": "Road"}, "quality": {"default": "High"}})");
        Write("resources/Materials/Red.json",
              R"({"asset": "Material", "shader": "Mobile/Diffuse", "color": "#FF0000", "floats": {"_Glossiness": 0.3},
                  "keywords": ["_SPECULARHIGHLIGHTS_OFF"], "texture": "Textures/Check", "tiling": [4, 2]})");
        // The shader does not exist, yet opening the project succeeds. The error appears when a
        // component refers to this material.
        Write("resources/Materials/Broken.json", R"({"asset": "Material", "shader": "Toon/Shiny"})");
        // Any asset may carry a "comment" (generated content says there what wrote it).
        Write("resources/Textures/Check.json",
              R"({"comment": "c", "asset": "Texture", "kind": "checker", "width": 16, "height": 16})");
        Write("resources/Textures/Mirror.json",
              R"({"comment": "m", "asset": "RenderTexture", "width": 128, "height": 64})");
        Write("resources/Meshes/Post.json",
              R"({"comment": "p", "asset": "Mesh", "kind": "cylinder", "radius": 0.1, "height": 3})");
        // Comes after all the writes, so the project is complete when it is opened.
        Content::Open(dir, rt);
    }
    // Quality levels and layer names are global and were changed by the project. Without these
    // resets, later tests that count on Medium would start at High.
    void TearDown() override {
        Content::Close();
        QualitySettings::Reset();
        Layers::Reset();
    }
    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((dir / rel).parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before anything reads it.
        std::ofstream(dir / rel) << text;
    }
    // Takes the component list alone and wraps it in a template. The name "test.json" stands for
    // the source file and turns up again in error messages.
    std::unique_ptr<SceneObject> Build(const char* components) {
        return Content::BuildTemplate(Json::parse(std::string(R"({"name": "T", "components": )") + components + "}"),
                                      "test.json");
    }
    // Returns an empty string when the build succeeds, so searching it for a message then fails.
    // An exception other than ContentError is not caught and fails the test.
    std::string BuildError(const char* components) {
        try {
            Build(components);
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }
    // Declared before dir, which refers to its path, and before rt. Members are destroyed in
    // reverse, so the runtime goes first and the folder last.
    testsupport::TempFolder tmp{"render"};
    const std::filesystem::path& dir = tmp.Path();
    Runtime rt;
};
} // namespace

// Covers both ways to name an asset: a resource path such as "Materials/Red", and an object
// written in place, as with the second material.
TEST_F(RenderContent, ComponentsReadAssetsByPathOrInline) {
    auto obj = Build(R"([
        {"type": "MeshFilter", "mesh": "Meshes/Post"},
        {"type": "MeshRenderer", "materials": ["Materials/Red", {"shader": "Standard", "color": [0, 0, 1]}],
         "castShadows": false},
        {"type": "Camera", "cullingMask": ["Road"], "clearFlags": "SolidColor", "targetTexture": "Textures/Mirror"},
        {"type": "Light", "lightType": "Spot", "shadows": "Hard", "spotAngle": 70}])");
    auto* mf = obj->GetComponent<MeshFilter>();
    ASSERT_TRUE(mf->mesh);
    EXPECT_NEAR(mf->mesh->bounds().size().y, 3.0f, 1e-4f);
    auto* mr = obj->GetComponent<MeshRenderer>();
    // Asserted, not merely expected, because the lines below index both entries.
    ASSERT_EQ(mr->sharedMaterials.size(), 2u);
    Material* red = mr->sharedMaterials[0].get();
    EXPECT_EQ(red->shader()->name, "Mobile/Diffuse");
    // The colour in the file has six digits and no alpha, which must read as fully opaque. The
    // three-number form of the inline material gets the same treatment.
    EXPECT_EQ(red->color(), Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(red->GetFloat("_Glossiness"), 0.3f);
    EXPECT_TRUE(red->IsKeywordEnabled("_SPECULARHIGHLIGHTS_OFF"));
    ASSERT_TRUE(red->mainTexture());
    EXPECT_EQ(red->mainTexture()->width(), 16);
    EXPECT_EQ(red->mainTextureScale, Vector2(4, 2));
    EXPECT_EQ(mr->sharedMaterials[1]->color(), Color(0, 0, 1, 1));
    EXPECT_FALSE(mr->castShadows);
    auto* cam = obj->GetComponent<Camera>();
    // The mask holds the one named layer and nothing else: Road is 8, so the value is 256.
    EXPECT_EQ(cam->cullingMask.value, 1u << 8);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
    ASSERT_TRUE(cam->targetTexture);
    EXPECT_EQ(cam->targetTexture->height(), 64);
    auto* light = obj->GetComponent<Light>();
    EXPECT_EQ(light->type, LightType::Spot);
    EXPECT_EQ(light->shadows, LightShadows::Hard);
    // The same resource is one shared material.
    auto again = Build(R"([{"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer", "material": "Materials/Red"}])");
    // obj is still alive here, so the pointer is good to compare, and a second reading of the file
    // would show up as a different material.
    EXPECT_EQ(again->GetComponent<MeshRenderer>()->sharedMaterial(), red);
    // The project chose the starting quality level.
    EXPECT_EQ(QualitySettings::current().name, "High");
}

// Enum and layer fields whose names live in their component's own source: each reads the
// name content writes (or the number), writes a name back, and refuses a name it does not know.
TEST_F(RenderContent, NamedFieldsReadAndWriteTheirNames) {
    struct Case {
        const char* type;
        const char* field;
        const char* value; // as content writes it
        Json written;
    };
    // The value is raw JSON put into the component text, which is why names carry their own
    // quotes. The camera row gives the bare number 2 and expects the name SolidColor back; the
    // layer list comes back as the mask 256.
    const Case cases[] = {
        {"SceneRenderSettings", "fogMode", R"("Exponential")", "Exponential"},
        {"SceneRenderSettings", "ambientMode", R"("Trilight")", "Trilight"},
        {"Projector", "ignoreLayers", R"(["Road"])", 1u << 8},
        {"Camera", "clearFlags", "2", "SolidColor"},
        {"Light", "shadows", R"("Soft")", "Soft"},
        {"SplineFollower", "wrapMode", R"("PingPong")", "PingPong"},
        {"SplineFollower", "orientation", R"("Backward")", "Backward"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.field);
        // For the light row this makes [{"type": "Light", "shadows": "Soft"}].
        const std::string components = std::string(R"([{"type": ")") + c.type + R"(", ")" + c.field + R"(": )" + c.value + "}]";
        auto obj = Build(components.c_str());
        const Component* comp = ComponentRegistry::Get().FindOn(*obj, c.type);
        ASSERT_NE(comp, nullptr);
        EXPECT_EQ(ComponentRegistry::ReadField(*comp, c.field), c.written);
        // The same unknown name is tried on every field, the layer list included. The error must
        // mention the field, so whoever wrote the content can find it.
        const std::string bad = std::string(R"([{"type": ")") + c.type + R"(", ")" + c.field + R"(": "Sideways"}])";
        EXPECT_NE(BuildError(bad.c_str()).find(c.field), std::string::npos);
    }
}

// Each row breaks one reference: wrong kind of asset, missing resource, unknown shader, key, mesh,
// layer or enum name. The message must say what is wrong and also name the source it came from.
TEST_F(RenderContent, WrongAssetReferencesAreReportedWithTheirPlace) {
    struct Case {
        const char* components;
        const char* message;
    } cases[] = {
        {R"([{"type": "MeshRenderer", "material": "Textures/Check"}])", "is a Texture, not a Material"},
        {R"([{"type": "MeshRenderer", "material": "Materials/Missing"}])", "no resource 'Materials/Missing'"},
        {R"([{"type": "MeshRenderer", "material": "Materials/Broken"}])", "unknown shader \"Toon/Shiny\""},
        {R"([{"type": "MeshRenderer", "material": {"shader": "Standard", "shine": 2}}])", "unknown material key 'shine'"},
        {R"([{"type": "MeshFilter", "mesh": {"kind": "box", "size": [1, -1, 1]}}])", "positive size"},
        {R"([{"type": "MeshFilter", "mesh": "Teapot"}])", "neither a built-in mesh"},
        {R"([{"type": "Camera", "cullingMask": ["Rooad"]}])", "unknown layer \"Rooad\""},
        {R"([{"type": "Camera", "targetTexture": "Textures/Check"}])", "not a render texture"},
        {R"([{"type": "Light", "lightType": "Sun"}])", "expected one of Spot, Directional, Point"},
    };
    for (const auto& c : cases) {
        std::string e = BuildError(c.components);
        EXPECT_NE(e.find(c.message), std::string::npos) << c.components << "\n  gave: " << e;
        // Build passes this name along with the JSON. Errors found inside a referenced file, like
        // the broken material, must still carry it.
        EXPECT_NE(e.find("test.json"), std::string::npos) << e;
    }
}

TEST(RenderQuality, LevelsByNameAndABadProjectTableKeepsTheDefaults) {
    QualitySettings::Reset();
    EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    EXPECT_EQ(QualitySettings::current().name, "Medium");
    // Each level costs more than the one before it.
    const auto& l = QualitySettings::levels();
    // Neighbouring levels may share a value, so the checks allow equality; what they rule out is a
    // higher level asking for less.
    for (size_t i = 1; i < l.size(); ++i) {
        EXPECT_GE(l[i].shadowResolution, l[i - 1].shadowResolution);
        EXPECT_GE(l[i].drawDistance, l[i - 1].drawDistance);
        EXPECT_GE(l[i].antiAliasing, l[i - 1].antiAliasing);
        EXPECT_GE(l[i].pixelLightCount, l[i - 1].pixelLightCount);
    }
    // An unknown name is refused with false and the current level stays as it was.
    EXPECT_FALSE(QualitySettings::SetQualityLevel("Ultra"));
    EXPECT_EQ(QualitySettings::current().name, "Medium");
    {
        // The braces end this capture before the next one begins, so the two sets of messages stay
        // apart.
        LogCapture log;
        // An index past the end behaves differently from an unknown name: it settles on the last
        // level, High, and logs that the wanted one does not exist.
        QualitySettings::SetQualityLevel(9);
        EXPECT_EQ(QualitySettings::current().name, "High");
        EXPECT_TRUE(log.Contains("does not exist"));
    }
    LogCapture log;
    QualitySettings::ReadProject(Json::parse(R"({"quality": {"levels": [{"name": "Fast", "shadow": true}]}})"));
    // One unknown field rejects the whole table. Had it been taken in part, there would be a
    // single level called Fast instead of the three defaults.
    EXPECT_EQ(QualitySettings::names().size(), 3u);
    EXPECT_TRUE(log.Contains("unknown field 'shadow'")) << log.Text();
    QualitySettings::ReadProject(Json::parse(R"({"quality": {"levels": [{"name": "Fast"}, {"name": "Pretty"}]}})"));
    // A valid table replaces the defaults entirely and is not added to them.
    EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Fast", "Pretty"}));
    QualitySettings::Reset();
}

// ---------------------------------------------------------------- what a camera draws

namespace {
// Runs the renderer's view building without a backend: BuildView fills the view, the draw list and
// the counters, and the tests read those. Quality is back at Medium for each test, which fixes the
// draw distance and the number of lights.
class RenderCulling : public ::testing::Test {
protected:
    void SetUp() override {
        QualitySettings::Reset();
        RenderSettings::Reset();
    }
    void TearDown() override {
        QualitySettings::Reset();
        RenderSettings::Reset();
    }
    // The counters start afresh here, while view and list are handed in again as the last call
    // left them. Tests that build several times therefore also rely on BuildView replacing their
    // contents.
    void Build(const Camera& cam) {
        stats = FrameStats();
        renderer.BuildView(cam, nullptr, -1, view, list, stats);
    }
    Runtime rt;
    RenderSystem renderer;
    ViewDesc view;
    DrawList list;
    FrameStats stats;
};
} // namespace

TEST_F(RenderCulling, EqualMeshAndMaterialDrawAsOneInstancedBatch) {
    Camera* cam = LookingForward({0, 0, -20});
    auto a = std::make_shared<Material>(), b = std::make_shared<Material>();
    // A grid 10 wide and 5 high. The column at x = 0 gets the second material (i = 0, 10, 20, 30,
    // 40), so 5 boxes use it and 45 the other. They are created interleaved, so merging neighbours
    // in creation order would not give two batches.
    for (int i = 0; i < 50; ++i) Box({static_cast<float>(i % 10), static_cast<float>(i / 10), 0}, i % 10 == 0 ? b : a);
    Build(*cam);
    ASSERT_EQ(list.opaque.size(), 2u);
    EXPECT_EQ(Instances(list.opaque), 50);
    EXPECT_EQ(list.matrices.size(), 50u);
    // The order of the two batches is left open, so each is recognised by its material.
    for (const auto& batch : list.opaque) EXPECT_EQ(batch.instanceCount, batch.material == b.get() ? 5u : 45u);
}

// The ground layers (opaque, queued after the default) come after what lies on them, however
// near they are or whatever their materials' order: the depth test then hides what is covered.
TEST_F(RenderCulling, GroundLayersAreDrawnAfterWhatLiesOnThem) {
    Camera* cam = LookingForward({0, 0, -20});
    auto ground = std::make_shared<Material>(), paving = std::make_shared<Material>();
    auto road = std::make_shared<Material>(), blended = std::make_shared<Material>(Shader::Find("Legacy Shaders/Transparent/Diffuse"));
    // A higher queue draws later. Both values here still count as opaque, so these boxes stay in
    // the opaque list and out of the blended one.
    ground->renderQueue = 2020;
    paving->renderQueue = 2010;
    Box({0, 0, -15}, ground); // nearest, and the oldest material
    Box({1, 0, -10}, paving);
    Box({2, 0, 0}, road);
    Box({3, 0, 5}, blended);
    Build(*cam);
    ASSERT_EQ(list.opaque.size(), 3u);
    // Sorting by distance would give the reverse: from z = -20 the ground is 5 away, the paving 10
    // and the road 20. The queue has to win over distance.
    EXPECT_EQ(list.opaque[0].material, road.get());
    EXPECT_EQ(list.opaque[1].material, paving.get());
    EXPECT_EQ(list.opaque[2].material, ground.get());
    ASSERT_EQ(list.transparent.size(), 1u);
    EXPECT_EQ(list.transparent[0].material, blended.get());
}

TEST_F(RenderCulling, LayersFrustumAndDrawDistanceDecideWhatIsSeen) {
    Camera* cam = LookingForward();
    // At the Medium level 0.8 of 500 is 400, so the box at 380 is drawn and the one at 420 is not,
    // although it is still before the far plane.
    cam->farClipPlane = 500;
    auto m = std::make_shared<Material>();
    struct Case {
        Vector3 pos;
        int layer;
        bool seen;
        const char* why;
    } cases[] = {
        {{0, 0, 10}, 0, true, "in front"},
        {{0, 0, -10}, 0, false, "behind"},
        {{40, 0, 10}, 0, false, "far to the side"},
        {{0, 0, 10}, 5, false, "culled layer"},
        {{0, 0, 380}, 0, true, "within the draw distance (0.8 x far)"},
        {{0, 0, 420}, 0, false, "beyond the draw distance"},
    };
    // Clears bit 5 and leaves the others set, so the row on layer 5 differs from the first row in
    // nothing but its layer.
    cam->cullingMask = LayerMask(~(1u << 5));
    for (const auto& c : cases) {
        SceneObject* o = Box(c.pos, m, c.layer);
        Build(*cam);
        EXPECT_EQ(Instances(list.opaque), c.seen ? 1 : 0) << c.why;
        // Removes the box at once. Destroy would wait for a frame, and the box would still be
        // counted in the next row.
        DestroyImmediate(o);
    }
}

TEST_F(RenderCulling, TransparentObjectsComeAfterOpaqueOnesBackToFront) {
    Camera* cam = LookingForward();
    auto glass = std::make_shared<Material>(Shader::Find("Unlit/Transparent"));
    auto solid = std::make_shared<Material>();
    // The near pane is made before the far one, so creation order would give the wrong result.
    Box({0, 0, 5}, glass);
    Box({0, 0, 30}, glass);
    Box({0, 0, 15}, solid);
    Build(*cam);
    ASSERT_EQ(list.opaque.size(), 1u);
    ASSERT_EQ(Instances(list.transparent), 2);
    // Farthest first, whether or not they were merged into one batch.
    std::vector<float> zs;
    // Column 3 of a matrix is its translation, so [3].z is the z of the box. All batches share one
    // list of matrices, and firstInstance is where this batch's run begins.
    for (const auto& batch : list.transparent)
        for (uint32_t i = 0; i < batch.instanceCount; ++i) zs.push_back(list.matrices[batch.firstInstance + i][3].z);
    EXPECT_EQ(zs, (std::vector<float>{30, 5}));
}

TEST_F(RenderCulling, ShadowCastersOnlyWithAShadowedSunAndQualityThatAllowsThem) {
    Camera* cam = LookingForward({0, 5, -10});
    auto m = std::make_shared<Material>();
    Box({0, 0, 0}, m);
    auto* noShadow = Box({2, 0, 0}, m)->GetComponent<MeshRenderer>();
    noShadow->castShadows = false;
    SceneObject* sunObj = SceneObject::Create("Sun");
    sunObj->transform().SetEulerAngles({60, 0, 0});
    Light* sun = sunObj->AddComponent<Light>();
    // The light has not asked for shadows yet, so neither the flag nor the caster list may be set.
    Build(*cam);
    EXPECT_FALSE(view.shadows);
    EXPECT_TRUE(list.casters.empty());
    sun->shadows = LightShadows::Hard;
    Build(*cam);
    EXPECT_TRUE(view.shadows);
    // Both boxes are in view, but one has castShadows off, which leaves one caster.
    EXPECT_EQ(Instances(list.casters), 1);
    QualitySettings::SetQualityLevel("Low");
    Build(*cam);
    // The light still asks for hard shadows; the Low level overrules it.
    EXPECT_FALSE(view.shadows);
}

TEST_F(RenderCulling, SpotLightsAndProjectorsNearestFirstUpToTheQualityCount) {
    Camera* cam = LookingForward();
    // The distances are out of order on purpose, so the order in the view has to come from sorting
    // and not from creation.
    for (float z : {60.0f, 10.0f, 30.0f}) {
        SceneObject* o = SceneObject::Create("Lamp");
        o->transform().SetPosition({0, 3, z});
        Light* l = o->AddComponent<Light>();
        l->type = LightType::Spot;
        l->range = 5;
    }
    // A projector is turned into a spot light of the view and competes with the lamps for the same
    // places. Its far plane becomes the range, and half its field of view the outer angle.
    SceneObject* head = SceneObject::Create("HeadLight/Projector");
    head->transform().SetPosition({0, 1, 1});
    auto* p = head->AddComponent<Projector>();
    p->farClipPlane = 50;
    p->fieldOfView = 70;
    Build(*cam); // Medium: two lights
    // The projector is about 1.4 from the camera and the nearest lamp about 10.4, so these two
    // take the places and the lamps at 30 and 60 drop out.
    ASSERT_EQ(view.spots.size(), 2u);
    EXPECT_FLOAT_EQ(view.spots[0].range, 50.0f) << "the projector, nearest";
    // A field of view of 70 degrees is 35 to either side of the axis, and cos 35 degrees is about
    // 0.819.
    EXPECT_NEAR(view.spots[0].cosOuter, std::cos(35.0f * kDeg2Rad), 1e-5f);
    EXPECT_FLOAT_EQ(view.spots[1].position.z, 10.0f);
    QualitySettings::SetQualityLevel("High");
    Build(*cam);
    // High has room for all three lamps and the projector.
    EXPECT_EQ(view.spots.size(), 4u);
}

TEST_F(RenderCulling, ReplacementShaderKeepsOnlyObjectsWithTheMatchingTag) {
    Camera* cam = LookingForward();
    Box({0, 0, 10}, std::make_shared<Material>());
    Box({1, 0, 10}, std::make_shared<Material>(Shader::Find("Unlit/Transparent")));
    // The tag is looked up on the replacement and on each object's own shader. The opaque box
    // matches and is drawn flat; the transparent one has a different value and is left out.
    cam->SetReplacementShader(Shader::Find("Unlit/Flat"), "RenderType");
    Build(*cam);
    ASSERT_EQ(Instances(list.opaque), 1);
    EXPECT_EQ(list.opaque[0].shader, Shader::Find("Unlit/Flat"));
    EXPECT_TRUE(list.transparent.empty());
    cam->SetReplacementShader(Shader::Find("Unlit/Flat"), "");
    Build(*cam);
    EXPECT_EQ(Instances(list.opaque), 2) << "no tag: every object, all drawn flat";
    cam->ResetReplacementShader();
    Build(*cam);
    // The two lists are added up because the transparent box goes back to its own list once its
    // own shader applies again.
    EXPECT_EQ(Instances(list.opaque) + Instances(list.transparent), 2);
    EXPECT_EQ(list.opaque[0].shader, Shader::Find("Standard"));
}

// ---------------------------------------------------------------- cameras

namespace {
// What the map camera does: fog off and a flat ambient while it draws, restored after.
class FlatLightWhileDrawing : public Component, public CameraRenderHooks {
public:
    // Saves the fog switch before turning it off, and OnPostRender puts the saved value back, so
    // the two must come in pairs. Both add to calls, which lets the test read their order.
    void OnPreRender() override {
        saved = RenderSettings::fog;
        RenderSettings::fog = false;
        calls += "pre ";
    }
    void OnPostRender() override {
        RenderSettings::fog = saved;
        calls += "post ";
    }
    bool saved = false;
    std::string calls;
};

// Records the fog flag of each view it is asked to draw and ignores the rest. The length of
// fogSeen is thus the number of views drawn, and the entries show the settings as they were when
// the view was built.
struct RecordingBackend : RenderBackend {
    void BeginFrame(int, int, int, bool) override {}
    void DrawView(const ViewDesc& v, const DrawList&) override { fogSeen.push_back(v.fog); }
    void DrawUi(const UiDrawList&, int, int) override {}
    void EndFrame() override {}
    bool ReadPixels(const RenderTexture*, int, std::vector<uint8_t>&, int&, int&) override { return false; }
    FrameStats TakeStats() override { return {}; }
    std::vector<bool> fogSeen;
};
} // namespace

TEST(RenderCamera, HooksRunAroundEachRenderWithOrWithoutAWindow) {
    Runtime rt;
    RenderSettings::Reset();
    RenderSettings::fog = true;
    Camera* map = LookingForward();
    // Keeps the camera out of the normal frame, so the next renders come from explicit Render
    // calls alone.
    map->SetEnabled(false);
    auto* hooks = map->gameObject().AddComponent<FlatLightWhileDrawing>();
    map->Render(); // headless: no renderer at all
    EXPECT_EQ(hooks->calls, "pre post ");
    EXPECT_TRUE(RenderSettings::fog);

    // Held as a shared pointer so that the test can still read the record after the renderer,
    // given to the runtime, holds it too.
    auto backend = std::make_shared<RecordingBackend>();
    auto* renderer = rt.AddSystem(std::make_unique<RenderSystem>(backend));
    (void)renderer;
    map->Render();
    EXPECT_EQ(backend->fogSeen, std::vector<bool>{false}) << "the view is taken after the pre-render hook";
    EXPECT_TRUE(RenderSettings::fog) << "restored after";
    // Enabled cameras draw every frame, with their hooks.
    map->SetEnabled(true);
    rt.Frame(1.0 / 60);
    // One view from the explicit Render call and one from the frame. The headless call before them
    // drew none, yet its hooks ran, hence three pairs of calls.
    EXPECT_EQ(backend->fogSeen.size(), 2u);
    EXPECT_EQ(hooks->calls, "pre post pre post pre post ");
    RenderSettings::Reset();
}

TEST(RenderCamera, MainIsTheEnabledCameraTaggedMainCamera) {
    Runtime rt;
    Camera* other = LookingForward();
    // An enabled camera without the tag does not count, and there is no falling back to it.
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* main = LookingForward();
    main->gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), main);
    main->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Enabled again first, so that the inactive object is the sole reason for the null that
    // follows.
    main->SetEnabled(true);
    main->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    (void)other;
}

TEST(RenderCamera, ScreenPointsRoundTripThroughTheWorld) {
    Runtime rt;
    // Brings back the default size of 1280x720, whose centre is the (640, 360) used below.
    Screen::Reset();
    Camera* cam = LookingForward({1, 2, 3});
    cam->transform().SetEulerAngles({10, 30, 0});
    // The point is given in the camera's own axes: 2 to the right, 1 down and 15 ahead.
    Vector3 p = cam->transform().TransformPoint({2, -1, 15});
    Vector3 s = cam->WorldToScreenPoint(p);
    // z is the depth along the view direction, 15, not the straight distance, which would be about
    // 15.17. ScreenToWorldPoint needs that same depth to find the way back.
    EXPECT_NEAR(s.z, 15.0f, 1e-3f);
    EXPECT_GT(s.x, 640.0f) << "to the camera's right";
    EXPECT_LT(s.y, 360.0f) << "below its centre";
    Vector3 back = cam->ScreenToWorldPoint(s);
    EXPECT_NEAR(Distance(back, p), 0.0f, 1e-2f);
    // The view matrix does not mirror: the camera's right is +X on screen.
    Vector3 ahead = cam->WorldToScreenPoint(cam->transform().position() + cam->transform().forward() * 10.0f);
    EXPECT_NEAR(ahead.x, 640.0f, 1e-2f);
    EXPECT_NEAR(ahead.y, 360.0f, 1e-2f);
}

TEST(RenderScreen, HeadlessKeepsTheResolutionTheGameAsksFor) {
    Screen::Reset();
    Screen::SetResolution(640, 360, true);
    EXPECT_EQ(Screen::width(), 640);
    EXPECT_EQ(Screen::height(), 360);
    EXPECT_TRUE(Screen::fullScreen());
    LogCapture log;
    // One bad side refuses the whole request: the earlier width stays and the reason is logged.
    Screen::SetResolution(0, 360, true);
    EXPECT_EQ(Screen::width(), 640);
    EXPECT_TRUE(log.Contains("must be positive"));
    Screen::SetSleepTimeout(Screen::kNeverSleep);
    EXPECT_EQ(Screen::sleepTimeout(), Screen::kNeverSleep);
    // The screen state is global, and other tests count on the default size.
    Screen::Reset();
}

// ---------------------------------------------------------------- UI fills

namespace {
// Same sign test as for the meshes, in two dimensions: either winding is accepted, and a point on
// an edge counts as inside.
bool InTriangles(const std::vector<Vector2>& tris, Vector2 p) {
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        Vector2 a = tris[i], b = tris[i + 1], c = tris[i + 2];
        auto side = [](Vector2 u, Vector2 v, Vector2 q) { return (v.x - u.x) * (q.y - u.y) - (v.y - u.y) * (q.x - u.x); };
        float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
        bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}
} // namespace

TEST(RenderUiFill, FillsCoverThePartTheirMethodOriginAndAmountSay) {
    using FM = Image::FillMethod;
    // Points are in the unit square of the image, with y up. What an origin means depends on the
    // method: 0 is the bottom for Radial360 but the left for Horizontal. A horizontal 0.3 from the
    // left ends at x = 0.3, so 0.2 is inside and 0.4 outside; from the right it begins at 0.7.
    struct Case {
        FM method;
        int origin;
        bool clockwise;
        float amount;
        Vector2 inside, outside;
        const char* what;
    } cases[] = {
        {FM::Radial360, 0, true, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}, "from the bottom clockwise: the left half"},
        {FM::Radial360, 0, false, 0.5f, {0.75f, 0.5f}, {0.25f, 0.5f}, "counter-clockwise: the right half"},
        {FM::Radial360, 2, true, 0.25f, {0.8f, 0.8f}, {0.2f, 0.8f}, "from the top, a quarter: top right"},
        {FM::Radial360, 0, true, 0.9f, {0.9f, 0.1f}, {0.55f, 0.1f}, "nearly full: only a sliver left of bottom centre"},
        {FM::Radial90, 0, true, 0.5f, {0.2f, 0.8f}, {0.8f, 0.2f}, "bottom-left corner, clockwise from up"},
        {FM::Radial180, 0, true, 0.5f, {0.25f, 0.5f}, {0.75f, 0.5f}, "bottom edge, clockwise from the left"},
        {FM::Horizontal, 0, true, 0.3f, {0.2f, 0.5f}, {0.4f, 0.5f}, "from the left"},
        {FM::Horizontal, 1, true, 0.3f, {0.8f, 0.5f}, {0.6f, 0.5f}, "from the right"},
        {FM::Vertical, 0, true, 0.3f, {0.5f, 0.2f}, {0.5f, 0.4f}, "from the bottom"},
    };
    Runtime rt;
    auto* img = SceneObject::Create("I")->AddComponent<Image>();
    for (const auto& c : cases) {
        // One image serves all rows, so each row sets all four fields and nothing carries over
        // from the one before.
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillClockwise = c.clockwise;
        img->fillAmount = c.amount;
        auto tris = UiBatcher::FillTriangles(*img);
        EXPECT_TRUE(InTriangles(tris, c.inside)) << c.what;
        EXPECT_FALSE(InTriangles(tris, c.outside)) << c.what;
    }
    img->fillAmount = 0;
    // A fill of nothing must give no triangles at all, not triangles without area.
    EXPECT_TRUE(UiBatcher::FillTriangles(*img).empty());
    img->fillMethod = FM::Radial360;
    img->fillAmount = 1;
    auto full = UiBatcher::FillTriangles(*img);
    float area = 0;
    for (size_t i = 0; i + 2 < full.size(); i += 3) {
        Vector2 a = full[i], b = full[i + 1], c = full[i + 2];
        area += std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
    }
    // The triangles of a full circle fill must add up to the whole unit square. Gaps would make
    // the sum smaller, overlaps larger.
    EXPECT_NEAR(area, 1.0f, 1e-4f);
}

// ---------------------------------------------------------------- without a display

// The UI is drawn from the canvases that are switched on in the runtime's scenes, lowest
// sorting order first, each once with the canvases nested in it.
TEST(RenderUi, CanvasesDrawWhileEnabledOnActiveObjectsInTheirOrder) {
    Runtime rt;
    // Each canvas gets one panel whose red value serves as its label. It comes back as a byte in
    // the vertices, so the drawing order can be read from the colours.
    auto canvas = [](const char* name, int order, uint8_t red, Transform* parent = nullptr) {
        SceneObject* o = SceneObject::Create(name, parent);
        o->AddComponent<RectTransform>();
        o->AddComponent<Canvas>()->sortingOrder = order;
        SceneObject* panel = SceneObject::Create("Panel", &o->transform());
        panel->AddComponent<RectTransform>()->SetSizeDelta({100, 100});
        panel->AddComponent<Image>()->color = Color(red / 255.0f, 0, 0, 1);
        return o;
    };
    SceneObject* top = canvas("Top", 5, 10);
    SceneObject* bottom = canvas("Bottom", -1, 20);
    // The order of 0 lies between those of Bottom and Top, yet this canvas belongs to Top and must
    // be drawn with it.
    canvas("Nested", 0, 30, &top->transform());
    // A detached object belongs to no scene, so its canvas must not be drawn.
    auto detached = SceneObject::CreateDetached("Template");
    detached->AddComponent<Canvas>();
    rt.Frame(1.0 / 60.0);

    UiBatcher batcher;
    // Runs of vertices with the same red become one entry. A canvas drawn a second time after
    // another one would show up as a repeated number.
    auto reds = [&] {
        std::vector<int> out;
        for (const UiVertex& v : batcher.Build(1280, 720).vertices)
            if (out.empty() || out.back() != v.r) out.push_back(v.r);
        return out;
    };
    // Bottom (-1) comes first, then Top (5), then the canvas nested in Top.
    EXPECT_EQ(reds(), (std::vector<int>{20, 10, 30}));
    top->GetComponent<Canvas>()->SetEnabled(false);
    // Switching off the outer canvas hides the nested one too, though that one is still enabled.
    EXPECT_EQ(reds(), (std::vector<int>{20}));
    bottom->SetActive(false);
    EXPECT_EQ(reds(), (std::vector<int>{}));
    top->GetComponent<Canvas>()->SetEnabled(true);
    bottom->SetActive(true);
    EXPECT_EQ(reds(), (std::vector<int>{20, 10, 30}));
    // Destroy takes effect with the next frame, so a frame is run before looking again.
    Destroy(bottom);
    rt.Frame(1.0 / 60.0);
    EXPECT_EQ(reds(), (std::vector<int>{10, 30}));
}

TEST(DesktopNoDisplay, OpeningTheWindowSaysWhatIsMissingAndWhatToDo) {
    // Puts an environment variable back when the test ends, even if it ends early. The value is
    // copied because getenv's pointer may not outlive a later setenv, and set tells a variable
    // that was missing from one that was empty.
    struct SavedEnv {
        const char* name;
        std::string value;
        bool set;
        explicit SavedEnv(const char* n) : name(n), value(std::getenv(n) ? std::getenv(n) : ""), set(std::getenv(n)) {}
        ~SavedEnv() {
            if (set) setenv(name, value.c_str(), 1);
            else unsetenv(name);
        }
    } display("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");

    // Forces a driver that needs a display while none is named, so opening must fail on any
    // machine. The error has to name both ways out: running headless or using a virtual display.
    setenv("SDL_VIDEODRIVER", "x11", 1);
    std::string error;
    EXPECT_EQ(Desktop::Open(DesktopOptions(), error), nullptr);
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
    EXPECT_NE(error.find("xvfb"), std::string::npos) << error;

    // Left to itself SDL falls back to drivers that show nothing; a window meant to be
    // seen refuses them (on a console with a real display driver one may open).
    unsetenv("SDL_VIDEODRIVER");
    error.clear();
    auto fallback = Desktop::Open(DesktopOptions(), error);
    if (fallback) {
        EXPECT_NE(fallback->videoDriver(), "offscreen");
        EXPECT_NE(fallback->videoDriver(), "dummy");
    } else {
        EXPECT_NE(error.find("no display"), std::string::npos) << error;
    }
    // Closes a window that may have opened, before the next attempt.
    fallback.reset();

    DesktopOptions bad;
    // A bad size is refused with its own message, whether or not there is a display.
    bad.width = 0;
    EXPECT_EQ(Desktop::Open(bad, error), nullptr);
    EXPECT_NE(error.find("not positive"), std::string::npos) << error;
}

TEST(RenderCommands, ScreenshotInHeadlessSaysAWindowIsNeeded) {
    Runtime rt;
    // Registered with null in place of a window, which is the headless case.
    app::RegisterRenderCommands(nullptr);
    testsupport::TempFolder tmp("render");
    auto script = tmp / "shot_headless.play";
    std::ofstream(script) << "screenshot out.png\n";
    app::ScriptContext ctx{rt, [&](int n, double s) { rt.Frames(n, s); }, true, {}, {}, {}};
    // The script stops with status 1 and leaves the reason in ctx.error, where a caller can print
    // it.
    EXPECT_EQ(app::RunPlayScript(script.string(), ctx), 1);
    EXPECT_NE(ctx.error.find("screenshot needs a window (run without --headless)"), std::string::npos) << ctx.error;
    EXPECT_FALSE(std::filesystem::exists(script.parent_path() / "out.png"));
}

TEST(RenderCommands, FrameTimesTimeTheFramesBetweenStartAndStop) {
    Runtime rt;
    app::RegisterRenderCommands(nullptr);
    auto dir = std::filesystem::path(testing::TempDir());
    auto script = dir / "frametimes.play";
    // Removes a file left by an earlier run, which could otherwise pass for this run's output.
    std::filesystem::remove(dir / "times.txt");
    std::ofstream(script) << "frames 3\nframetimes start\nframes 10\nwait 0.1\nframetimes stop times.txt\nframes 2\n";
    // The game's frame-rate target would pace the timed frames; it is back after the stop.
    Time::SetTargetFrameRate(60);
    int stepped = 0, paced = 0;
    // The script steps frames through this callback. stepped counts them all; paced counts those
    // run while a target rate is in force, as the comparison yields 1 or 0.
    app::ScriptContext ctx{rt, [&](int n, double s) { stepped += n, paced += n * (Time::targetFrameRate() > 0), rt.Frames(n, s); },
                           true, {}, {}, {}};
    ASSERT_EQ(app::RunPlayScript(script.string(), ctx), 0) << ctx.error;
    // Waiting 0.1 seconds at 60 frames a second takes 6 frames, so the script runs 21 in all. The
    // 10 and the 6 fall between start and stop, which gives the 16 timed frames below.
    EXPECT_EQ(stepped, 3 + 10 + 6 + 2);
    // The frames before the start and after the stop are paced; the 16 in between ran with the
    // target switched off.
    EXPECT_EQ(paced, 3 + 2);
    EXPECT_EQ(Time::targetFrameRate(), 60);
    Time::SetTargetFrameRate(-1);
    ASSERT_EQ(ctx.printed.size(), 1u);
    // rfind with position 0 can match at the beginning alone, so this checks how the line starts.
    // The median is left out, as it differs from run to run.
    EXPECT_EQ(ctx.printed[0].rfind("frametimes: 16 frames, median ", 0), 0u) << ctx.printed[0];
    EXPECT_NE(ctx.printed[0].find(", quality Medium"), std::string::npos) << ctx.printed[0];
    std::ifstream in(dir / "times.txt");
    std::vector<double> ms;
    for (double v; in >> v;) ms.push_back(v);
    EXPECT_EQ(ms.size(), 16u);
    // Real times depend on the machine, so nothing more than their sign is checked.
    for (double v : ms) EXPECT_GE(v, 0.0);

    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"frametimes stop\n", "no frames are being timed (frametimes start first)"},
        {"frametimes start\nframetimes start\n", "already timing frames"},
        {"frametimes go\n", "usage: frametimes start | frametimes stop [FILE]"},
        {"frametimes start\nframetimes stop no/such/dir/t.txt\n", "no/such/dir/t.txt cannot be written"},
    };
    // The second row ends while frames are still being timed. Registering the commands again
    // clears that, or the start in the last row would fail with "already timing frames" before
    // reaching the file.
    for (const Case& c : cases) {
        app::RegisterRenderCommands(nullptr); // as a new program would
        std::ofstream(script) << c.script;
        app::ScriptContext bad{rt, [&](int n, double s) { rt.Frames(n, s); }, true, {}, {}, {}};
        EXPECT_EQ(app::RunPlayScript(script.string(), bad), 1) << c.script;
        EXPECT_NE(bad.error.find(c.error), std::string::npos) << c.script << ": " << bad.error;
    }
}
