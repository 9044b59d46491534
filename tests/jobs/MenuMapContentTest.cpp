// The menu map and the cities' job tables as the world content has them: a route per pair of
// cities along the highways, pins, the marker, and distances that follow the roads.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../world/LiveWorld.h"
#include "garage/Custom.h"
#include "platform/core/SceneObject.h"
#include "platform/spline/Spline.h"
#include "platform/spline/SplineFollower.h"
#include "world/SetCity.h"

using namespace platform;
using game::Custom;

namespace {
class MenuMap : public live_world::LiveWorld {
protected:
    void SetUp() override {
        LiveWorld::SetUp();
        Load();
        Frames(2);
        map = SceneObject::Find("Assets/MenuNavigation");
        ASSERT_NE(map, nullptr);
    }
    SceneObject* Below(const std::string& path) const {
        Transform* t = map->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    static int Km(const std::string& from, const std::string& to) {
        auto* zone = SceneObject::Find("Areas/Cities/" + from)->GetComponent<game::SetCity>();
        for (const auto& d : zone->jobs)
            if (Custom::CityName(d.City) == to) return d.Km;
        return -1;
    }
    SceneObject* map = nullptr;
};
} // namespace

TEST_F(MenuMap, EveryPairOfCitiesHasOneRouteAlongTheHighwaysBetweenTheirPins) {
    // The map is a tenth of the world; a job's kilometres are 45 per kilometre of highway.
    constexpr float kWorldMetresPerMapUnit = 10, kKmPerMapUnit = kWorldMetresPerMapUnit * 45 / 1000;
    const int n = Custom::kCityCount;
    for (int i = 0; i < n; ++i)
        for (int k = i + 1; k < n; ++k) {
            const std::string a = Custom::CityName(static_cast<Custom::Cities>(i));
            const std::string b = Custom::CityName(static_cast<Custom::Cities>(k));
            SCOPED_TRACE(a + " " + b);
            SceneObject* route = Below("Navs/" + a + "To" + b);
            ASSERT_NE(route, nullptr);
            EXPECT_EQ(Below("Navs/" + b + "To" + a), nullptr) << "one route per pair";
            auto* spline = route->GetComponent<Spline>();
            ASSERT_NE(spline, nullptr);
            const Vector3 start = spline->GetWorldPoint(0), end = spline->GetWorldPoint(1);
            const Vector3 pa = Below("Canvas/Pins/" + a)->transform().position();
            const Vector3 pb = Below("Canvas/Pins/" + b)->transform().position();
            EXPECT_LT(std::hypot(start.x - pa.x, start.z - pa.z), 1.0f);
            EXPECT_LT(std::hypot(end.x - pb.x, end.z - pb.z), 1.0f);
            // Drawn along the roads the job pays for: the boards' kilometres both ways, within
            // the few hundred metres from a city's centre to its highway.
            const int km = Km(a, b);
            EXPECT_EQ(km, Km(b, a));
            EXPECT_NEAR(spline->Length() * kKmPerMapUnit, km, 0.06f * km + 30);
        }
    EXPECT_EQ(Below("Navs")->transform().childCount(), static_cast<size_t>(n * (n - 1) / 2));
}

TEST_F(MenuMap, PinsMarkerAndJobPointsAreWhereTheBoardLooks) {
    for (int i = 0; i < Custom::kCityCount; ++i) {
        const std::string c = Custom::CityName(static_cast<Custom::Cities>(i));
        SCOPED_TRACE(c);
        ASSERT_NE(Below("Canvas/Pins/" + c + "/To"), nullptr);
        ASSERT_NE(Below("Canvas/Pins/" + c + "/Image"), nullptr);
        EXPECT_FALSE(Below("Canvas/Pins/" + c + "/To")->activeSelf());
        // Every destination of every city, none of them itself.
        auto* zone = SceneObject::Find("Areas/Cities/" + c)->GetComponent<game::SetCity>();
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone->jobs.size(), static_cast<size_t>(Custom::kCityCount - 1));
        for (const auto& d : zone->jobs) {
            EXPECT_NE(Custom::CityName(d.City), c);
            EXPECT_GT(d.Km, 0);
        }
        Transform* point = SceneObject::Find("Map")->transform().Find("Cities/" + c + "/" + c + "Repair/Jobs");
        ASSERT_NE(point, nullptr);
        EXPECT_NE(point->gameObject().GetComponent<Component>(), nullptr);
    }
    SceneObject* tractor = Below("Tractor");
    ASSERT_NE(tractor, nullptr);
    EXPECT_NE(tractor->GetComponent<SplineFollower>(), nullptr);
    // Every pin lies where the board's centring and the map's limits can put it in the middle
    // of the view (within a kilometre of the world: the cities span a little more than the limits).
    for (int i = 0; i < Custom::kCityCount; ++i) {
        const std::string c = Custom::CityName(static_cast<Custom::Cities>(i));
        const Vector3 pin = Below("Canvas/Pins/" + c)->transform().position();
        const float x = pin.x - 17000, y = pin.z - 332;
        EXPECT_GE(x, 90 - 10) << c;
        EXPECT_LE(x, 1200 + 10) << c;
        EXPECT_GE(y, -1700 - 10) << c;
        EXPECT_LE(y, -445 + 10) << c;
    }
}
