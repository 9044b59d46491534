// The world's signs and lamps as shipped in content/: every highway out of a city has its
// direction sign (the cities it leads to, with the job board's kilometres) and the city's
// limit sign; every junction is signed; the signs' faces carry their text and their posts
// are solid; the streets, junctions and tunnels have their lamps, and the sky switches them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "garage/Custom.h"
#include "platform/content/Content.h"
#include "platform/content/Fields.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Font.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"
#include "platform/sky/NightLamps.h"
#include "platform/store/Store.h"
#include "ShippedWorld.h"
#include "app/ComponentLists.h"
#include "world/SetCity.h"

using namespace platform;
using game::Custom;

namespace {

// Checks the loaded map by walking its sections and comparing three sources: scene objects, the
// JSON description beside each sign's texture, and the job lists held by the cities. FaceLines
// turns a sign into its text lines, ParseLine splits a line into city and kilometres, and JobKm
// supplies the distances that the direction signs must repeat. InkPixels looks at the texture
// itself, so text that is described but not drawn is noticed too. The helpers report missing
// objects as empty results, which the tests then turn into failures.
const std::filesystem::path kContent = std::filesystem::path(LONGHAUL_SOURCE_DIR) / "content";

using SignsContent = shipped_world::ShippedWorld;

// The lines a sign's face was generated with, read from its texture's description.
std::vector<std::string> FaceLines(const Transform& sign, const Texture** texture = nullptr) {
    Transform* face = sign.Find("Face");
    if (!face) return {};
    auto* r = face->gameObject().GetComponent<Renderer>();
    const Material* m = r ? r->sharedMaterial() : nullptr;
    TextureRef t = m ? m->mainTexture() : nullptr;
    if (!t) return {};
    if (texture) *texture = t.get();
    // The parse is told not to throw, so a missing or broken file gives a value that is not an
    // object and ends as an empty list. By then the texture has already been handed out, so
    // callers check the lines and not the pointer.
    std::ifstream in(kContent / "resources" / (t->resourcePath + ".json"));
    Json j = Json::parse(in, nullptr, false);
    if (!j.is_object() || j.value("kind", "") != "sign") return {};
    return j.value("lines", std::vector<std::string>());
}

// "Prague\t87 km" -> Prague, 87 (a junction's « or » in front taken off).
bool ParseLine(const std::string& line, std::string& city, int& km) {
    static const std::regex re("^(?:« |» )?([^\t]+)\t([0-9]+) km$");
    std::smatch m;
    // The whole line must match, and city and km are written only on success, so a caller's
    // starting values survive a failed parse.
    if (!std::regex_match(line, m, re)) return false;
    city = m[1];
    km = std::stoi(m[2]);
    return true;
}

std::map<std::string, int> JobKm(const std::string& city) {
    std::map<std::string, int> out;
    SceneObject* zone = SceneObject::Find("/Areas");
    Transform* t = zone ? zone->transform().Find("Cities/" + city) : nullptr;
    auto* set = t ? t->gameObject().GetComponent<game::SetCity>() : nullptr;
    // Keyed by city name, so two jobs to one city leave a single entry with the later distance. A
    // city without its area or job list gives an empty map, which the caller's size check catches.
    if (set)
        for (const auto& j : set->jobs) out[Custom::CityName(j.City)] = j.Km;
    return out;
}

// Pixels inside the border that are not the sign's ground: its text.
int InkPixels(const Texture& t) {
    // The pixel at (1, 1) is taken as the plain ground colour, so it must lie clear of border and
    // text.
    const Color ground = t.GetPixel(1, 1);
    int n = 0;
    // Only every second pixel each way is sampled, so the result is about a quarter of the real
    // count. On a 480 by 240 face, y runs from 30 to below 210 and x from 40 to below 440.
    for (int y = t.height() / 8; y < t.height() * 7 / 8; y += 2)
        for (int x = t.width() / 12; x < t.width() * 11 / 12; x += 2) {
            Color c = t.GetPixel(x, y);
            // The three channel differences are added before the comparison: 0.25 in each makes
            // 0.75 and counts as ink, 0.15 in each makes 0.45 and does not.
            n += std::abs(c.r - ground.r) + std::abs(c.g - ground.g) + std::abs(c.b - ground.b) > 0.6f ? 1 : 0;
        }
    return n;
}

void ExpectSolidPosts(const Transform& sign) {
    int posts = 0;
    for (size_t i = 0; i < sign.childCount(); ++i) {
        const Transform* c = sign.GetChild(i);
        if (c->gameObject().name().rfind("Post", 0) != 0) continue;
        ++posts;
        auto* box = c->gameObject().GetComponent<BoxCollider>();
        auto* mf = c->gameObject().GetComponent<MeshFilter>();
        // A failed ASSERT here leaves only this helper, skipping the count of posts below; the
        // calling test goes on to its next check.
        ASSERT_NE(box, nullptr) << sign.Path() << "/" << c->gameObject().name();
        ASSERT_TRUE(mf && mf->mesh);
        const Vector3 size = mf->mesh->bounds().size();
        EXPECT_NEAR(box->size.x, size.x, 0.01f);
        EXPECT_NEAR(box->size.y, size.y, 0.01f);
        EXPECT_NEAR(box->size.z, size.z, 0.01f);
    }
    EXPECT_EQ(posts, 2) << sign.Path();
}

} // namespace

TEST_F(SignsContent, EveryHighwayOutOfACityHasItsDirectionAndLimitSigns) {
    // Without a default font the drawn text cannot be expected, so only the ink check is skipped;
    // the described lines are still compared.
    const bool font = Font::Default(true) != nullptr;
    for (int i = 0; i < Custom::kCityCount; ++i) {
        const std::string city = Custom::CityName(static_cast<Custom::Cities>(i));
        SCOPED_TRACE(city);
        Transform* signs = Map().Find("Cities/" + city + "/Signs");
        ASSERT_NE(signs, nullptr);
        const auto km = JobKm(city);
        // One distinct destination for each city but this one. This also stops the test when JobKm
        // found nothing.
        ASSERT_EQ(km.size(), static_cast<size_t>(Custom::kCityCount - 1));
        int limits = 0, exits = 0;
        for (size_t k = 0; k < signs->childCount(); ++k) {
            const Transform& s = *signs->GetChild(k);
            const std::string name = s.gameObject().name();
            const Texture* face = nullptr;
            const auto lines = FaceLines(s, &face);
            // This must come before the ink check, since lines that are not empty guarantee that
            // face was set.
            ASSERT_FALSE(lines.empty()) << name;
            ExpectSolidPosts(s);
            if (font) {
                EXPECT_GT(InkPixels(*face), 100) << name << ": the text is drawn on the face";
            }
            if (name.rfind("Limit", 0) == 0) {
                ++limits;
                EXPECT_EQ(lines, std::vector<std::string>{city}) << name;
                // Its highway's direction sign stands on the other side of the road.
                EXPECT_NE(signs->Find("Exit" + name.substr(5)), nullptr) << name;
            } else {
                // A child that is neither a Limit nor an Exit fails here, so nothing else may be
                // put under Signs.
                ASSERT_EQ(name.rfind("Exit", 0), 0u) << name;
                ++exits;
                EXPECT_LE(lines.size(), 4u);
                for (const auto& line : lines) {
                    std::string dest;
                    int n = 0;
                    ASSERT_TRUE(ParseLine(line, dest, n)) << line;
                    // Looked up first because at() throws for a city that has no job from here.
                    ASSERT_TRUE(km.count(dest)) << line;
                    EXPECT_EQ(n, km.at(dest)) << line << ": the job board's kilometres";
                }
            }
        }
        EXPECT_GE(limits, 1);
        // Each Limit has already found the Exit with its own ending, so equal counts also show up
        // an Exit left without a Limit.
        EXPECT_EQ(exits, limits);
    }
}

TEST_F(SignsContent, EveryJunctionIsSignedOnEachWayIn) {
    int signed_ = 0;
    for (size_t i = 0; i < Map().childCount(); ++i) {
        const Transform& section = *Map().GetChild(i);
        for (size_t k = 0; k < section.childCount(); ++k) {
            const Transform& s = *section.GetChild(k);
            // Only direct children of a section are looked at, and the name has to begin with
            // Junction.
            if (s.gameObject().name().rfind("Junction", 0) != 0) continue;
            ++signed_;
            ExpectSolidPosts(s);
            const auto lines = FaceLines(s);
            EXPECT_GE(lines.size(), 2u) << s.Path();
            for (const auto& line : lines) {
                std::string dest;
                int n = 0;
                EXPECT_TRUE(ParseLine(line, dest, n)) << s.Path() << ": " << line;
                // If the line did not parse, n is still 0 and this fails as well.
                EXPECT_GT(n, 0);
            }
        }
    }
    // Three junctions, three highways into each.
    EXPECT_EQ(signed_, 9);
}

TEST_F(SignsContent, StreetsJunctionsAndTunnelsHaveTheirLamps) {
    SceneObject* sky = SceneObject::Find("/Assets/Sky Dome");
    ASSERT_NE(sky, nullptr);
    auto* night = sky->GetComponent<NightLamps>();
    ASSERT_NE(night, nullptr);
    for (int i = 0; i < Custom::kCityCount; ++i) {
        const std::string city = Custom::CityName(static_cast<Custom::Cities>(i));
        Transform* lamps = Map().Find("Cities/" + city + "/Lamps");
        ASSERT_NE(lamps, nullptr) << city;
        EXPECT_GT(lamps->childCount(), 60u) << city;
        // One lamp stands for its city: the rest are counted but not opened. Its light is looked
        // up by the name NightLamps itself holds, so renaming it in one place alone fails here.
        const Transform* one = lamps->GetChild(0);
        Transform* light = one->Find(night->lightName);
        ASSERT_NE(light, nullptr) << city;
        auto* l = light->gameObject().GetComponent<Light>();
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->type, LightType::Point);
        EXPECT_NE(one->Find("Post")->gameObject().GetComponent<BoxCollider>(), nullptr) << "lamp posts are solid";
    }
    int tunnels = 0, junctions = 0;
    for (size_t i = 0; i < Map().childCount(); ++i) {
        const Transform& section = *Map().GetChild(i);
        if (Transform* t = section.Find("Tunnel/Lights")) {
            ++tunnels;
            EXPECT_GT(t->gameObject().GetComponentsInChildren<Light>(true).size(), 5u) << section.Path();
        }
        for (const char* j : {"LampsNorth", "LampsCentre", "LampsSouth"})
            if (Transform* t = section.Find(j)) junctions += t->childCount() > 0 ? 1 : 0;
    }
    EXPECT_EQ(tunnels, 2);
    EXPECT_EQ(junctions, 9);
}
