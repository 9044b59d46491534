#include "autopilot/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "cockpit/DashboardButtons.h"
#include "cockpit/DriveKeys.h"
#include "platform/content/Fields.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/sky/Sky.h"
#include "platform/spline/Spline.h"
#include "platform/traffic/TrafficSpawner.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/Drv_TruckTrailer.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/WheelCollider.h"
#include "state/Prefs.h"
#include "weather/WeatherTs.h"
#include "world/NavigationPath.h"

using namespace platform;

namespace game {

namespace {
constexpr float kKmh = 3.6f;
constexpr float kCitySpeed = 40 / kKmh;
constexpr float kYardSpeed = 18 / kKmh;
constexpr float kReverseSpeed = 1.6f;
// The city pieces of the route run on the streets' centre lines, the highway pieces on a
// carriageway's driving line (5.6 m out); the truck keeps to the right-hand (slow) lane.
constexpr float kStreetLane = 2.5f;
constexpr float kHighwayLane = 0.7f;
// The truck's fifth wheel sits this far ahead of its rear axle.
constexpr float kFifthWheelAhead = 0.35f;

constexpr const char* kTutorialOk = "UI/Tutorial(Clone)/Start/Page1/Shadow/OK";
constexpr const char* kStartEngine = "UI/StartEngine";
constexpr const char* kWarnOk = "UI/Warn/OK";
constexpr const char* kJobPrompt = "UI/ShowJobList/Bg/Yes";
constexpr const char* kBoard = "UI/Paused/Window/Navigation/Jobs";
constexpr const char* kJobRows = "UI/Paused/Window/Navigation/Jobs/ScrollView/Viewport/Content";
constexpr const char* kGetJob = "UI/Paused/Window/Navigation/Jobs/GetJob/Button";
constexpr const char* kSure = "UI/Paused/Window/Navigation/Jobs/Warn/Sure/Yes";
constexpr const char* kRefused = "UI/Paused/Window/Navigation/Jobs/Warn/NotOk/Close";
constexpr const char* kRefusedAd = "UI/Paused/Window/Navigation/Jobs/Warn/NotOk/Ad";
constexpr const char* kAdWatch = "UI/Paused/Window/Navigation/Jobs/JobFromAd/Window/Watch";
constexpr const char* kPauseContinue = "UI/Paused/Window/Footer/Continue";
constexpr const char* kCouple = "UI/Controls/ConnectTrailer";
constexpr const char* kJobDone = "UI/JobDone";
constexpr const char* kPayoutContinue = "UI/JobDone/Panel/Continue";
constexpr const char* kTow = "UI/DashBoard/Tow Button";
// A wreck or an empty tank: the gauge's red button calls the road service; a station's
// panel (driven through in a yard) or the service's offer is paid.
constexpr const char* kWreck = "UI/DashBoard/TruckDamage/Wreck";
constexpr const char* kFuelOut = "UI/DashBoard/Fuel/FuelRunOut";
constexpr const char* kServicePay = "UI/RepairGas/Bg/Pay";
constexpr const char* kTowPay = "UI/RescueMenu/Window/Yes";
// Stood still this long where it should drive (hit, blocked by a wreck, on its side), the
// truck calls road assistance, as a player would, and drives on from where it is put.
constexpr float kStuckSeconds = 20.0f;
// The radius a corner at a city's centre is rounded to, metres.
constexpr float kCentreTurnRadius = 14.0f;
// On the route and no nearer the end for this long, for whatever reason, it calls them too.
constexpr float kNoProgressSeconds = 90.0f;
// Within this distance of a city's centre (its ring lies at 380 m) the route is driven at
// city speed, and for a stretch beyond it at this speed.
constexpr float kRingApproach = 520.0f;
constexpr float kRingApproachSpeed = 60 / kKmh;
// Below this share of a tank when it sets off, the truck fills up on the way.
constexpr float kRefuelBelow = 0.5f;

Vector2 Flat(const Vector3& v) { return {v.x, v.z}; }

SceneObject* Active(const std::string& path) {
    SceneObject* o = SceneObject::Find(path);
    return o && o->activeInHierarchy() ? o : nullptr;
}

Vector3 RearAxle(const Drv_CarControllerV3& car) {
    Vector3 sum(0);
    int n = 0;
    for (const auto& w : car.rearWheelColliders)
        if (w) sum += w->transform().position(), ++n;
    return n ? sum / static_cast<float>(n) : car.transform().position();
}

Vector3 FlatForward(const Transform& t) {
    Vector3 f = t.forward();
    f.y = 0;
    const float l = glm::length(f);
    return l > 1e-4f ? f / l : Vector3(0, 0, 1);
}

// Each point moved `offset` metres to the right of the line's direction there.
void OffsetRight(std::vector<Vector2>& pts, float offset) {
    if (pts.size() < 2) return;
    std::vector<Vector2> out(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        const Vector2 a = pts[i > 0 ? i - 1 : 0], b = pts[i + 1 < pts.size() ? i + 1 : i];
        Vector2 d = b - a;
        const float l = glm::length(d);
        d = l > 1e-4f ? d / l : Vector2(0, 1);
        out[i] = pts[i] + Vector2(d.y, -d.x) * offset;
    }
    pts = std::move(out);
}

struct Piece {
    std::string name;
    std::vector<Vector2> points; // in the direction the route drives it
    bool used = false;
};

// The lane of the traffic graph nearest to p that runs along `dir` (within 45 degrees), no
// farther than maxDistance: its index and the distance along it; -1 when none.
int NearestLaneAlong(const TrafficGraph& g, const Vector2& p, const Vector2& dir, float maxDistance, float& along) {
    int best = -1;
    float bestDist = maxDistance * maxDistance;
    for (int i = 0; i < static_cast<int>(g.LaneCount()); ++i) {
        if (!g.Valid(i)) continue;
        const TrafficLaneData& l = g.lane(i);
        for (size_t k = 0; k + 1 < l.points.size(); ++k) {
            const Vector2 a = Flat(l.points[k]), d = Flat(l.points[k + 1]) - a;
            const float len2 = glm::dot(d, d);
            if (len2 < 1e-6f || glm::dot(d, dir) < 0.7f * std::sqrt(len2)) continue;
            const float t = Clamp01(glm::dot(p - a, d) / len2);
            const Vector2 q = a + d * t;
            const float dist = glm::dot(p - q, p - q);
            if (dist < bestDist) {
                bestDist = dist;
                best = i;
                along = l.distance[k] + std::sqrt(len2) * t;
            }
        }
    }
    return best;
}

// Where two highway pieces of the route meet (a junction, or a city the route passes
// through), the route's own lines turn at a sharp corner; there the way is taken from the
// traffic lanes instead, from the last point of the one piece that lies on a lane to the
// first of the next: the connectors and ring lanes the traffic drives. A way far longer than
// the gap it bridges (a turn round at a street's end) is not taken.
struct Stretch {
    std::vector<Vector2> points;
    std::vector<float> limits;
    std::vector<uint8_t> passing; // a lane to the left to overtake in
    bool highway = false;
};

Vector2 DirectionAt(const std::vector<Vector2>& pts, size_t i) {
    const Vector2 d = pts[std::min(i + 1, pts.size() - 1)] - pts[i > 0 ? i - 1 : 0];
    const float l = glm::length(d);
    return l > 1e-4f ? d / l : Vector2(0, 1);
}

// The lanes between two places on the graph, cut to the stretch between them; false when
// the graph's way is far longer than `gap` (a turn round at some street's end).
bool LanesBetween(const TrafficGraph& g, int la, float sa, int lb, float sb, float gap, float cruise, Stretch& out) {
    const std::vector<int> lanes = g.Route(la, lb);
    if (lanes.empty()) return false;
    float length = 0;
    for (size_t k = 0; k < lanes.size(); ++k) {
        const TrafficLaneData& l = g.lane(lanes[k]);
        const float from = k == 0 ? sa : 0, to = k + 1 == lanes.size() ? sb : l.length;
        for (size_t j = 0; j < l.points.size(); ++j)
            if (l.distance[j] > from && l.distance[j] < to) {
                if (!out.points.empty()) length += glm::length(Flat(l.points[j]) - out.points.back());
                out.points.push_back(Flat(l.points[j]));
                out.limits.push_back(std::min(cruise, l.speedLimit));
                // A highway's slow lane has the fast one on its left; connectors have none.
                out.passing.push_back(l.left >= 0 && l.junction < 0);
            }
    }
    return !out.points.empty() && length <= 1.5f * gap + 300.0f;
}

// A highway piece driven on its traffic lane, from its first point on a lane to its last.
void OnLanes(const TrafficGraph& g, Stretch& st, float cruise) {
    int la = -1, lb = -1;
    float sa = 0, sb = 0;
    size_t ia = 0, ib = st.points.size();
    for (; ia < st.points.size() && la < 0; ++ia) la = NearestLaneAlong(g, st.points[ia], DirectionAt(st.points, ia), 2.5f, sa);
    while (ib-- > ia && lb < 0) lb = NearestLaneAlong(g, st.points[ib], DirectionAt(st.points, ib), 2.5f, sb);
    if (la < 0 || lb < 0) return;
    --ia;
    ++ib;
    if (ib <= ia) return;
    float gap = 0;
    for (size_t i = ia; i < ib; ++i) gap += glm::length(st.points[i + 1] - st.points[i]);
    Stretch lanes;
    if (!LanesBetween(g, la, sa, lb, sb, gap, cruise, lanes)) return;
    Stretch out;
    out.highway = true;
    out.points.assign(st.points.begin(), st.points.begin() + static_cast<long>(ia) + 1);
    out.limits.assign(st.limits.begin(), st.limits.begin() + static_cast<long>(ia) + 1);
    out.passing.assign(ia + 1, 0);
    out.points.insert(out.points.end(), lanes.points.begin(), lanes.points.end());
    out.limits.insert(out.limits.end(), lanes.limits.begin(), lanes.limits.end());
    out.passing.insert(out.passing.end(), lanes.passing.begin(), lanes.passing.end());
    out.points.insert(out.points.end(), st.points.begin() + static_cast<long>(ib), st.points.end());
    out.limits.insert(out.limits.end(), st.limits.begin() + static_cast<long>(ib), st.limits.end());
    out.passing.resize(out.points.size(), 0);
    st = std::move(out);
}

void SpliceLanes(const TrafficGraph& g, Stretch& a, Stretch& b, std::vector<Stretch>& out, float cruise) {
    int la = -1, lb = -1;
    float sa = 0, sb = 0;
    size_t ia = a.points.size(), ib = 0;
    while (ia-- > 0 && la < 0) la = NearestLaneAlong(g, a.points[ia], DirectionAt(a.points, ia), 2.5f, sa);
    for (; ib < b.points.size() && lb < 0; ++ib) lb = NearestLaneAlong(g, b.points[ib], DirectionAt(b.points, ib), 2.5f, sb);
    if (la < 0 || lb < 0) return;
    --ib;
    ++ia;
    Stretch mid;
    if (!LanesBetween(g, la, sa, lb, sb, glm::length(b.points[ib] - a.points[ia]), cruise, mid)) return;
    a.points.resize(ia + 1);
    a.limits.resize(ia + 1);
    a.passing.resize(ia + 1);
    b.points.erase(b.points.begin(), b.points.begin() + static_cast<long>(ib));
    b.limits.erase(b.limits.begin(), b.limits.begin() + static_cast<long>(ib));
    b.passing.erase(b.passing.begin(), b.passing.begin() + static_cast<long>(ib));
    out.push_back(std::move(mid));
}

// The tank's level as the dashboard's gauge shows it (0..1); 1 without a gauge.
float FuelLevel() {
    SceneObject* g = SceneObject::Find("UI/DashBoard/Fuel/Radial");
    Image* img = g ? g->GetComponent<Image>() : nullptr;
    return img ? img->fillAmount : 1.0f;
}

// The route through the first highway service stop on its right-hand side: off the lane
// onto the stop's pad, straight past the filling station's pump (its panel is paid as it
// shows) and back onto the lane beyond. False when the route passes no such stop.
bool ThroughServiceStop(std::vector<Vector2>& route, std::vector<float>& limits, std::vector<uint8_t>& passing) {
    SceneObject* map = SceneObject::Find("Map");
    if (!map || route.size() < 4) return false;
    size_t bestAt = route.size();
    Transform* best = nullptr;
    for (size_t h = 0; h < map->transform().childCount(); ++h)
        for (const char* side : {"StopR", "StopL"}) {
            Transform* stop = map->transform().GetChild(h)->Find(side);
            if (!stop) continue;
            const Vector2 c = Flat(stop->position());
            const Vector3 f3 = FlatForward(*stop);
            const Vector2 f(f3.x, f3.z), right(f.y, -f.x);
            for (size_t i = 0; i + 1 < route.size(); ++i) {
                const Vector2 d = route[i + 1] - route[i];
                const float len = glm::length(d);
                if (len < 1e-3f || glm::dot(d / len, f) < 0.9f) continue;
                // The lane runs along the stop's left, about 18 m off its middle.
                const Vector2 rel = route[i] - c;
                const float x = glm::dot(rel, right), z = glm::dot(rel, f);
                if (std::fabs(z) > 40.0f || x > -10.0f || x < -30.0f) continue;
                if (i < bestAt) bestAt = i, best = stop;
                break;
            }
        }
    if (!best) return false;
    const Vector2 c = Flat(best->position());
    const Vector3 f3 = FlatForward(*best);
    const Vector2 f(f3.x, f3.z), right(f.y, -f.x);
    auto local = [&](float x, float z) { return c + right * x + f * z; };
    auto zOf = [&](const Vector2& p) { return glm::dot(p - c, f); };
    // From well before the stop to well past it along the route.
    size_t from = bestAt, to = bestAt;
    while (from > 0 && zOf(route[from]) > -130.0f && glm::length(route[from] - c) < 200.0f) --from;
    while (to + 1 < route.size() && zOf(route[to]) < 110.0f && glm::length(route[to] - c) < 200.0f) ++to;
    if (from == 0 || to + 1 >= route.size() || zOf(route[from]) > -100.0f || zOf(route[to]) < 90.0f) return false;
    // The pump stands at (2, -14) with the canopy's posts 5 m either side of it; the truck
    // passes between the pump and the left-hand post, straight, slowly.
    const float slow = 25 / kKmh, pass = 15 / kKmh;
    const std::vector<std::pair<Vector2, float>> detour{
        {local(-13.5f, -85), slow}, {local(-2.5f, -50), pass}, {local(-0.6f, -36), pass},
        {local(-0.6f, -2), slow},   {local(-3.0f, 12), slow},  {local(-13.5f, 55), slow}};
    std::vector<Vector2> pts(route.begin(), route.begin() + static_cast<long>(from) + 1);
    std::vector<float> lim(limits.begin(), limits.begin() + static_cast<long>(from) + 1);
    lim.back() = std::min(lim.back(), slow);
    for (const auto& [p, v] : detour) pts.push_back(p), lim.push_back(v);
    pts.insert(pts.end(), route.begin() + static_cast<long>(to), route.end());
    lim.insert(lim.end(), limits.begin() + static_cast<long>(to), limits.end());
    // No overtaking on the way in and out of the stop.
    std::vector<uint8_t> passOut(passing.begin(), passing.begin() + static_cast<long>(from) + 1);
    passOut.back() = 0;
    passOut.insert(passOut.end(), detour.size(), 0);
    passOut.insert(passOut.end(), passing.begin() + static_cast<long>(to), passing.end());
    route = std::move(pts);
    limits = std::move(lim);
    passing = std::move(passOut);
    return true;
}
} // namespace

void Autopilot::Fields(FieldSet<Autopilot>& f) {
    f("on", &Autopilot::on)("attract", &Autopilot::attract)("cruiseKmh", &Autopilot::cruiseKmh);
    f("cameraSeconds", &Autopilot::cameraSeconds)("deliveries", &Autopilot::deliveries)("status", &Autopilot::status);
    f("rescues", &Autopilot::rescues)("overtakes", &Autopilot::overtakes)("distanceLeft", &Autopilot::distanceLeft)("crossTrack", &Autopilot::crossTrack)("targetKmh", &Autopilot::targetKmh);
}

Autopilot* Autopilot::Find() {
    SceneObject* o = SceneObject::Find("/Autopilot");
    return o ? o->GetComponent<Autopilot>() : nullptr;
}

Autopilot& Autopilot::Engage(bool attractMode) {
    Autopilot* a = Find();
    if (!a) {
        SceneObject* o = Runtime::Current().activeScene().CreateObject("Autopilot");
        DontDestroyOnLoad(o);
        a = o->AddComponent<Autopilot>();
    }
    a->attract = attractMode;
    a->SetOn(true);
    return *a;
}

void Autopilot::Disengage() {
    if (Autopilot* a = Find()) a->SetOn(false);
}

void Autopilot::StartAttractMode() {
    Engage(true);
    Runtime::Current().scenes().LoadScene("Main");
}

void Autopilot::SetOn(bool value) {
    if (on == value) return;
    on = value;
    if (on) {
        DriveAssist::SetCurrent(this);
        registered_ = true;
        Enter(Phase::Idle, "switched on");
    } else {
        if (registered_ && DriveAssist::Current() == this) DriveAssist::SetCurrent(nullptr);
        registered_ = false;
        driver_.Clear();
        Signal(); // a signal it had on for overtaking goes off with it
        Enter(Phase::Idle, "switched off");
    }
}

void Autopilot::OnDestroy() {
    if (DriveAssist::Current() == this) DriveAssist::SetCurrent(nullptr);
}

void Autopilot::PlayerTookOver() {
    if (!on) return;
    Log::Info("Autopilot: the player took the wheel; the autopilot is off");
    SetOn(false);
}

void Autopilot::Enter(Phase p, const std::string& why) {
    if (phase != p || why != status) Log::Info("Autopilot: ", why);
    phase = p;
    status = why;
    stillFor_ = 0;
}

bool Autopilot::PressButton(const std::string& path) {
    SceneObject* o = Active(path);
    Button* b = o ? o->GetComponent<Button>() : nullptr;
    if (!b || !b->enabled() || !b->IsInteractable()) return false;
    b->Press();
    wait_ = 0.5f;
    return true;
}

// The start of a session asks for a few taps before the truck can go.
bool Autopilot::Dismiss() {
    for (const char* path : {kTutorialOk, kStartEngine, kWarnOk, kServicePay, kWreck, kFuelOut})
        if (PressButton(path)) {
            if (path == kWreck || path == kFuelOut) Log::Info("Autopilot: calling the road service (", path, ")");
            return true;
        }
    return false;
}

void Autopilot::Key(const char* dashboardKey) {
    for (const DriveKeys::Binding& b : DriveKeys::Bindings())
        if (b.action == DriveKeys::Action::Dashboard && std::string(b.key2) == dashboardKey) {
            DriveKeys::Trigger(b);
            return;
        }
}

void Autopilot::Couple() {
    for (const DriveKeys::Binding& b : DriveKeys::Bindings())
        if (b.action == DriveKeys::Action::Couple) {
            DriveKeys::Trigger(b);
            return;
        }
}

bool Autopilot::Stopped(const Drv_CarControllerV3& car) const { return car.speed < 0.5f; }

bool Autopilot::YardPoint(const std::string& city, float u, float v, Vector2& out) const {
    // The delivery zone stands in the yard at (25, 22), turned to face away from the centre.
    SceneObject* area = SceneObject::Find("Areas/DeliverAreas/" + city);
    if (!area) return false;
    const Vector3 fu = FlatForward(area->transform());
    const Vector3 fv(fu.z, 0, -fu.x);
    const Vector3 p = area->transform().position() + fu * (u - 25.0f) + fv * (v - 22.0f);
    out = Flat(p);
    return true;
}

AutopilotDriver::Sense Autopilot::Sense(Drv_CarControllerV3& car) {
    AutopilotDriver::Sense s;
    s.rearAxle = RearAxle(car);
    s.forward = FlatForward(car.transform());
    s.speed = car.speed / kKmh;
    s.wheelbase = std::max(car.Wheelbase(), 1.0f);
    const float kmh = std::max(car.speed, 0.0f);
    s.lock = Lerp(car.steerAngle, car.highspeedsteerAngle,
                  car.highspeedsteerAngleAtspeed > 0 ? kmh / car.highspeedsteerAngleAtspeed : 1.0f);
    s.dt = std::max(Time::deltaTime(), 1e-4f);
    // The traffic round the truck: the driver picks its leader and watches the lanes.
    traffic_.clear();
    if (!driver_.reverse())
        if (TrafficSpawner* spawner = spawner_.get())
            if (TrafficSim* sim = spawner->sim())
                for (int i = 0; i < sim->capacity(); ++i) {
                    const TrafficCarState& c = sim->car(i);
                    if (!c.active) continue;
                    Vector3 pos, fwd;
                    sim->Pose(i, pos, fwd);
                    if (glm::length(Flat(pos - s.rearAxle)) > 260.0f) continue;
                    AutopilotDriver::Vehicle v;
                    v.position = Flat(pos);
                    const float l = glm::length(Flat(fwd));
                    v.forward = l > 1e-4f ? Flat(fwd) / l : Vector2(0, 1);
                    v.speed = c.stopped ? 0.0f : std::max(0.0f, c.v);
                    v.length = c.length;
                    traffic_.push_back(v);
                }
    s.traffic = traffic_.data();
    s.trafficCount = traffic_.size();
    return s;
}

void Autopilot::Drive(Drv_MobileButtons::Presses& p) {
    Drv_CarControllerV3* car = FindPlayerVehicle();
    if (!on || !car || !driver_.HasPath()) {
        p.brake = car && car->speed > 0.5f ? 0.5f : 0.0f;
        p.handbrake = car && car->speed <= 0.5f && phase != Phase::Idle;
        return;
    }
    // The gearbox must face the way the path goes; until it does, stand on the brake.
    const int wanted = driver_.reverse() ? -1 : 1;
    if (car->direction != wanted) {
        p.brake = 1;
        return;
    }
    const AutopilotDriver::Controls c = driver_.Step(Sense(*car));
    p.gas = c.gas;
    p.brake = c.brake;
    p.assistSteer = c.steer;
    p.handbrake = c.handbrake;
    signal_ = c.signal;
    using Pass = AutopilotDriver::Pass;
    if (driver_.pass() != lastPass_) {
        if (driver_.pass() == Pass::SignalOut) Log::Info("Autopilot: overtaking a vehicle at ", static_cast<int>(car->speed), " km/h");
        if (driver_.pass() == Pass::None && lastPass_ == Pass::Back) ++overtakes;
        lastPass_ = driver_.pass();
    }
    distanceLeft = driver_.DistanceLeft();
    // Off the lane it drives in (the fast lane while overtaking).
    crossTrack = driver_.crossTrack() + driver_.laneShift();
    targetKmh = driver_.targetSpeed() * kKmh;
}

bool Autopilot::PathToJobPad(Drv_CarControllerV3& car) {
    const std::string city = Prefs::CurrentCity();
    Vector2 pad, here, a, b, c, d, q;
    if (!YardPoint(city, -47, -20, pad)) return false;
    const Vector3 rear = RearAxle(car);
    std::vector<Vector2> pts{Flat(rear)};
    // From the delivery bay (the right of the yard) round to the pad's line; from anywhere
    // else straight onto it.
    YardPoint(city, 0, 0, here);
    SceneObject* area = SceneObject::Find("Areas/DeliverAreas/" + city);
    const Vector3 fu = area ? FlatForward(area->transform()) : Vector3(0, 0, 1);
    const Vector3 fv(fu.z, 0, -fu.x);
    const float v = glm::dot(Vector2(rear.x, rear.z) - here, Vector2(fv.x, fv.z));
    refuel_ = v > 0 && FuelLevel() < kRefuelBelow;
    if (refuel_) {
        // Low on fuel after a delivery: on along the yard past the filling station's pump
        // (the canopy's posts stand 5 m either side of it), round at the yard's end and
        // back onto the pad's line. The station's panel is paid as it shows.
        for (auto [pu, pv] : std::initializer_list<std::pair<float, float>>{{-5, 24}, {-22, 25.4f}, {-30, 25.4f}, {-50, 25.4f}, {-55, 25.4f}})
            if (YardPoint(city, pu, pv, q)) pts.push_back(q);
        auto arc = [&](float cu, float cv, float r, float from, float to) {
            for (int k = 1; k <= 6; ++k) {
                const float t = from + (to - from) * static_cast<float>(k) / 6.0f;
                if (YardPoint(city, cu + r * std::cos(t), cv + r * std::sin(t), q)) pts.push_back(q);
            }
        };
        constexpr float kPi = 3.14159265f;
        arc(-55, 13.4f, 12, kPi / 2, kPi);  // heading away from the bay, round to the right
        arc(-55, 8, 12, kPi, 1.5f * kPi);   // and back, towards the repair station
        if (YardPoint(city, -35, -4, q)) pts.push_back(q);
        arc(-35, -12, 8, kPi / 2, -kPi / 2); // and round once more onto the pad's line
        Log::Info("Autopilot: the tank is at ", static_cast<int>(FuelLevel() * 100), " %; filling up in the yard");
    } else if (v > 0) {
        YardPoint(city, -5, 18, a);
        YardPoint(city, -20, 2, b);
        YardPoint(city, -30, -16, c);
        pts.insert(pts.end(), {a, b, c});
    }
    YardPoint(city, -38, -20, d);
    if (!refuel_) pts.push_back(d);
    pts.push_back(pad);
    driver_.SetPath(pts, false, kYardSpeed);
    return true;
}

bool Autopilot::PathToTrailer(Drv_CarControllerV3& car, bool) {
    SceneObject* trailer = SceneObject::FindWithTag("Trailer");
    if (!trailer) return false;
    const Vector3 pin = trailer->transform().position();
    const Vector3 tf = FlatForward(trailer->transform());
    // Straight back along the trailer's line, the fifth wheel ending under the king-pin.
    std::vector<Vector2> pts{Flat(RearAxle(car)), Flat(pin + tf * 12.0f), Flat(pin - tf * kFifthWheelAhead)};
    driver_.SetPath(pts, true, kReverseSpeed);
    return true;
}

bool Autopilot::PathAlongRoute(Drv_CarControllerV3& car) {
    const std::string from = Prefs::Job::From(), to = Prefs::Job::To();
    SceneObject* root = SceneObject::Find("/NavigationPath");
    if (!root) return false;
    std::vector<Piece> pieces;
    for (size_t i = 0; i < root->transform().childCount(); ++i) {
        SceneObject& o = root->transform().GetChild(i)->gameObject();
        auto* nav = o.GetComponent<NavigationPath>();
        auto* spline = o.GetComponent<Spline>();
        if (!nav || !spline || !o.activeInHierarchy()) continue;
        Piece p;
        p.name = o.name();
        for (size_t k = 0; k < spline->ControlPointCount(); ++k)
            if (Transform* t = spline->ControlPoint(k)) p.points.push_back(Flat(t->position()));
        if (!nav->IsArrowsStraight) std::reverse(p.points.begin(), p.points.end());
        const bool city = p.name.find("Exit") != std::string::npos || p.name.find("Enter") != std::string::npos;
        OffsetRight(p.points, city ? kStreetLane : kHighwayLane);
        if (p.points.size() >= 2) pieces.push_back(std::move(p));
    }
    // The pieces chained from the start city's exit, each the one that begins nearest the
    // end of the last.
    std::vector<Stretch> stretches;
    auto add = [&](const std::vector<Vector2>& pts, float limit, bool highway = false) {
        Stretch st;
        st.points = pts;
        st.limits.assign(pts.size(), limit);
        st.passing.assign(pts.size(), 0);
        st.highway = highway;
        stretches.push_back(std::move(st));
    };
    Vector2 p0, p1, p2;
    YardPoint(from, -30, -20, p0);
    YardPoint(from, -52, -8, p1);
    YardPoint(from, -64, -kStreetLane, p2);
    add({Flat(RearAxle(car)), p0, p1, p2}, kYardSpeed);
    auto exit = std::find_if(pieces.begin(), pieces.end(), [&](const Piece& p) { return p.name == from + "Exit(Clone)"; });
    if (exit == pieces.end()) return false;
    exit->used = true;
    add(exit->points, kCitySpeed);
    std::string chain = exit->name;
    bool entered = false;
    Vector2 q;
    for (;;) {
        Piece* next = nullptr;
        float best = 60.0f;
        for (Piece& p : pieces) {
            if (p.used) continue;
            const float d = glm::length(p.points.front() - stretches.back().points.back());
            if (d < best) best = d, next = &p;
        }
        if (!next) break;
        next->used = true;
        chain += " " + next->name;
        const bool city = next->name.find("Enter") != std::string::npos || next->name.find("Exit") != std::string::npos;
        add(next->points, city ? kCitySpeed : cruiseKmh / kKmh, !city);
        if (next->name == to + "Enter(Clone)") {
            entered = true;
            break;
        }
    }
    // A route whose last piece does not lead into the destination's street (its entry piece
    // missing or drawn the other way) goes on along that street, from the centre out to the yard.
    if (!entered) {
        std::vector<Vector2> street;
        for (float u : {-295.0f, -250.0f, -200.0f, -150.0f, -100.0f, -70.0f})
            if (YardPoint(to, u, kStreetLane, q)) street.push_back(q);
        Log::Info("Autopilot: the route has no way into ", to, "'s street; taking it from the centre");
        // The highway's line ends at the centre and the street leaves it at a sharp angle, too
        // sharp for a semi to take on the spot: the corner is rounded, the turn begun that much
        // earlier.
        Stretch& in = stretches.back();
        if (in.points.size() >= 2 && street.size() >= 2) {
            const Vector2 c = in.points.back();
            const Vector2 a = glm::normalize(c - in.points[in.points.size() - 2]);
            const Vector2 b = glm::normalize(street[1] - street[0]);
            const float turn = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
            if (turn > 0.35f) {
                const float t = std::min(kCentreTurnRadius * std::tan(turn / 2), 40.0f);
                while (in.points.size() > 1 && glm::length(in.points.back() - c) < t) {
                    in.points.pop_back();
                    in.limits.pop_back();
                    in.passing.pop_back();
                }
                const Vector2 cornerIn = c - a * t, onto = c + b * t;
                std::vector<Vector2> corner;
                for (int k = 0; k <= 8; ++k) {
                    const float u = static_cast<float>(k) / 8.0f;
                    corner.push_back((1 - u) * (1 - u) * cornerIn + 2 * u * (1 - u) * c + u * u * onto);
                }
                street.erase(std::remove_if(street.begin(), street.end(),
                                            [&](const Vector2& p) { return glm::length(p - c) < t + 2.0f; }),
                             street.end());
                street.insert(street.begin(), corner.begin(), corner.end());
            }
        }
        add(street, kCitySpeed);
    }
    if (auto* spawner = Runtime::Current().activeScene().FindObjectOfType<TrafficSpawner>())
        if (TrafficSim* sim = spawner->sim()) {
            // A city the route passes through is crossed on its own streets, through the centre
            // where the highways meet, not round its ring.
            std::vector<Vector2> centres;
            if (SceneObject* cities = SceneObject::Find("Areas/Cities"))
                for (size_t i = 0; i < cities->transform().childCount(); ++i)
                    centres.push_back(Flat(cities->transform().GetChild(i)->position()));
            auto inCity = [&](const Vector2& p) {
                return std::any_of(centres.begin(), centres.end(), [&](const Vector2& c) { return glm::length(p - c) < 500.0f; });
            };
            std::vector<Stretch> spliced;
            for (size_t k = 0; k < stretches.size(); ++k) {
                if (stretches[k].highway) OnLanes(sim->graph(), stretches[k], cruiseKmh / kKmh);
                if (k > 0 && stretches[k - 1].highway && stretches[k].highway && !spliced.empty() &&
                    !inCity(stretches[k].points.front()))
                    SpliceLanes(sim->graph(), spliced.back(), stretches[k], spliced, cruiseKmh / kKmh);
                spliced.push_back(std::move(stretches[k]));
            }
            stretches = std::move(spliced);
        }
    // Into the destination's yard: along its left side, round at the far end and back into
    // the bay facing the centre, the trailer straight behind.
    const float r = 15.0f;
    std::vector<Vector2> yard;
    for (auto [u, v] : std::initializer_list<std::pair<float, float>>{{-60, kStreetLane}, {-45, 0}, {-25, -8}, {50, -8}})
        if (YardPoint(to, u, v, q)) yard.push_back(q);
    for (int k = 1; k <= 12; ++k) {
        const float a = -1.5707963f + 3.14159265f * static_cast<float>(k) / 12.0f;
        if (YardPoint(to, 50 + r * std::cos(a), 7 + r * std::sin(a), q)) yard.push_back(q);
    }
    // The trailer's body comes to rest on the spot: the truck stops that far ahead of it.
    float bodyBehind = 6.5f;
    if (SceneObject* trailer = SceneObject::FindWithTag("Trailer"))
        for (size_t i = 0; i < trailer->transform().childCount(); ++i) {
            SceneObject& ch = trailer->transform().GetChild(i)->gameObject();
            if (auto* col = ch.GetComponent<Collider>(); col && !col->isTrigger) {
                bodyBehind = -ch.transform().localPosition().z;
                break;
            }
        }
    const float stopU = 25.0f - bodyBehind - kFifthWheelAhead;
    if (YardPoint(to, 25.0f + 12.0f, 22, q)) yard.push_back(q);
    if (YardPoint(to, stopU, 22, q)) yard.push_back(q);
    add(yard, kYardSpeed);
    std::vector<Vector2> route;
    std::vector<float> limits;
    std::vector<uint8_t> passing;
    for (const Stretch& st : stretches) {
        route.insert(route.end(), st.points.begin(), st.points.end());
        limits.insert(limits.end(), st.limits.begin(), st.limits.end());
        passing.insert(passing.end(), st.passing.begin(), st.passing.end());
    }
    // Near a city the highways meet its ring, where the ring's traffic turns on and off them
    // and stands to give way: the truck comes in and leaves at city speed, and overtakes
    // nobody there. (At highway speed it met cars pulling out of the ring a few metres ahead,
    // or a queue it could not stop for.)
    if (SceneObject* cities = SceneObject::Find("Areas/Cities"))
        for (size_t i = 0; i < route.size(); ++i)
            for (size_t k = 0; k < cities->transform().childCount(); ++k) {
                const float d = glm::length(route[i] - Flat(cities->transform().GetChild(k)->position()));
                if (d < kRingApproach) limits[i] = std::min(limits[i], kCitySpeed);
                else if (d < kRingApproach + 250.0f) limits[i] = std::min(limits[i], kRingApproachSpeed);
                if (d < kRingApproach + 400.0f) passing[i] = 0;
            }
    // A tank that may not see the delivery through is filled on the way, at the first
    // service stop the route passes, rather than waiting for it to run dry.
    const float fuel = FuelLevel();
    if (fuel < kRefuelBelow) {
        if (ThroughServiceStop(route, limits, passing))
            Log::Info("Autopilot: the tank is at ", static_cast<int>(fuel * 100), " %; refuelling at the service stop on the way");
        else
            Log::Info("Autopilot: the tank is at ", static_cast<int>(fuel * 100), " % and the route passes no service stop");
    }
    // Taken up mid-route (a saved drive, a tow): from the route's point nearest the truck on.
    const Vector2 here = Flat(RearAxle(car));
    if (route.size() > 5 && glm::length(route[1] - here) > 150.0f) {
        size_t nearest = 1;
        for (size_t i = 1; i < route.size(); ++i)
            if (glm::length(route[i] - here) < glm::length(route[nearest] - here)) nearest = i;
        route.erase(route.begin() + 1, route.begin() + static_cast<long>(nearest));
        limits.erase(limits.begin() + 1, limits.begin() + static_cast<long>(nearest));
        passing.erase(passing.begin() + 1, passing.begin() + static_cast<long>(nearest));
    }
    driver_.SetPath(route, false, cruiseKmh / kKmh, 0, &limits, &passing);
    Log::Info("Autopilot: the route ", chain, ", ", static_cast<int>(driver_.DistanceLeft()), " m");
    return true;
}

bool Autopilot::TakeFirstJob(bool press) {
    SceneObject* rows = Active(kJobRows);
    if (!rows) return false;
    int skip = refusedRows_;
    for (size_t i = 0; i < rows->transform().childCount(); ++i) {
        SceneObject& row = rows->transform().GetChild(i)->gameObject();
        if (!row.activeSelf() || row.name().rfind("Job", 0) != 0) continue;
        // A row that names a level is above the player's.
        Transform* lvl = row.transform().Find("Lvl");
        if (lvl && lvl->gameObject().activeSelf()) continue;
        if (skip-- > 0) continue;
        if (auto* b = row.GetComponent<Button>()) {
            if (!press) return true;
            b->Press();
            wait_ = 0.3f;
            return true;
        }
    }
    return false;
}

void Autopilot::Lights(Drv_CarControllerV3& car) {
    lightsTimer_ -= Time::unscaledDeltaTime();
    if (lightsTimer_ > 0) return;
    lightsTimer_ = 1.0f;
    Scene& scene = Runtime::Current().activeScene();
    if (Sky* sky = scene.FindObjectOfType<Sky>()) {
        const bool night = sky->IsNight();
        const bool lit = car.lowBeamHeadLightsOn || car.highBeamHeadLightsOn;
        // The switch steps off, low beam, high beam: at night low beam, by day off.
        if ((night && (!lit || car.highBeamHeadLightsOn)) || (!night && lit)) Key("Headlight");
    }
    if (auto* weather = scene.FindObjectOfType<WeatherTs>())
        if (DashboardButtons* db = DashboardButtons::Find()) {
            const bool rain = weather->currentIntensity > 0.05f;
            if ((rain && db->wipers == 0) || (!rain && db->wipers != 0)) Key("Wiper");
        }
}

void Autopilot::Signal() {
    const int wanted = on && driver_.HasPath() ? signal_ : 0;
    if (wanted == signalled_) return;
    DashboardButtons* db = DashboardButtons::Find();
    if (!db) return;
    auto side = [](int sign) { return sign < 0 ? "left" : "right"; };
    auto stalk = [](int sign) { return sign < 0 ? "LeftIndicator" : "RightIndicator"; };
    // Off what it switched on itself (a signal the player set is theirs), then on the new way.
    if (signalled_ != 0 && db->signal == side(signalled_)) Key(stalk(signalled_));
    if (wanted != 0 && db->signal != side(wanted)) Key(stalk(wanted));
    signalled_ = wanted;
}

void Autopilot::Cameras() {
    if (!attract) return;
    cameraTimer_ += Time::unscaledDeltaTime();
    if (cameraTimer_ < cameraSeconds) return;
    cameraTimer_ = 0;
    Key("Camera");
}

void Autopilot::Update() {
    if (!on) return;
    if (DriveAssist::Current() != this) DriveAssist::SetCurrent(this);
    Drv_CarControllerV3* car = FindPlayerVehicle();
    if (!car) {
        if (phase != Phase::Idle) Enter(Phase::Idle, "no truck to drive");
        driver_.Clear();
        return;
    }
    if (!spawner_)
        spawner_ = Runtime::Current().activeScene().FindObjectOfType<TrafficSpawner>();
    wait_ -= Time::unscaledDeltaTime();
    Cameras();
    Signal();
    if (wait_ > 0) return;
    // The buttons and the plan are looked at ten times a second; the pedals and the wheel
    // are worked every frame (Drive).
    thinkTimer_ -= Time::unscaledDeltaTime();
    if (thinkTimer_ > 0) return;
    thinkTimer_ = 0.1f;
    if (Dismiss()) return;
    Lights(*car);
    Think(*car);
}

void Autopilot::Think(Drv_CarControllerV3& car) {
    const bool hasJob = Prefs::Job::JobID() != 0;
    const bool coupled = Prefs::IsTrailerContacted();

    if (Active(kJobDone)) {
        if (phase != Phase::Payout) {
            Enter(Phase::Payout, "delivered; the payout");
            driver_.Clear();
            wait_ = 2.0f;
            return;
        }
        if (PressButton(kPayoutContinue)) {
            ++deliveries;
            Log::Info("Autopilot: delivery ", deliveries, " done");
            if (onDelivered) onDelivered(*this);
            Enter(Phase::ToJobPad, "to the job pad");
            wait_ = 3.5f; // the world eases back to speed
        }
        return;
    }
    if (!hasJob) {
        // The board is on the pause panel: pick, confirm, close.
        if (Active(kBoard)) {
            if (phase != Phase::Board) {
                Enter(Phase::Board, "taking a job");
                refusedRows_ = 0;
                TakeFirstJob();
                return;
            }
            if (PressButton(kAdWatch)) return;
            if (PressButton(kSure)) return;
            // Not this one (a trailer the company lacks): the next row; when every row has
            // said no, the job is had for an advertisement, as the board offers.
            if (Active(kRefused)) {
                ++refusedRows_;
                if (TakeFirstJob(false)) {
                    PressButton(kRefused);
                    TakeFirstJob();
                } else {
                    PressButton(kRefusedAd);
                }
                return;
            }
            if (PressButton(kGetJob)) return;
            TakeFirstJob();
            return;
        }
        if (Active(kJobPrompt)) {
            driver_.Clear();
            if (!Stopped(car)) return;
            PressButton(kJobPrompt);
            return;
        }
        if (phase != Phase::ToJobPad || !driver_.HasPath()) {
            Enter(Phase::ToJobPad, "to the job pad");
            if (!PathToJobPad(car)) Enter(Phase::Idle, "no job pad in this city");
            return;
        }
        // On the pad and no prompt (the pad came back while the truck stood on it, or the
        // truck stopped short): back off a truck's length and drive on again.
        if (driver_.Finished() || (car.speed < 1.0f && driver_.targetSpeed() > 1.5f)) stillFor_ += 0.1f * Time::timeScale();
        else stillFor_ = 0;
        if (stillFor_ > 4.0f) {
            stillFor_ = 0;
            if (!driver_.reverse()) {
                if (!Stopped(car)) return;
                if (car.direction != -1) {
                    Key("Gear");
                    wait_ = 1.0f;
                    return;
                }
                const Vector3 rear = RearAxle(car), fwd = FlatForward(car.transform());
                driver_.SetPath({Flat(rear), Flat(rear - fwd * 18.0f)}, true, kReverseSpeed);
                status = "backing off the job pad";
            } else {
                if (car.direction != 1) {
                    Key("Gear");
                    wait_ = 1.0f;
                    stillFor_ = 4.0f;
                    return;
                }
                driver_.Clear();
            }
        }
        return;
    }
    // Road assistance offered: pay for it.
    if (PressButton(kTowPay)) return;
    // A job was taken: close the pause panel first.
    if (PressButton(kPauseContinue)) return;
    if (!coupled) {
        if (Active(kCouple)) {
            driver_.Clear();
            if (!Stopped(car)) return;
            Couple();
            wait_ = 1.0f;
            return;
        }
        if (phase != Phase::Reverse) {
            if (!Stopped(car)) return;
            if (car.direction != -1) {
                Key("Gear");
                wait_ = 1.0f;
                return;
            }
            Enter(Phase::Reverse, "backing under the trailer");
            if (!PathToTrailer(car, true)) Enter(Phase::Idle, "no trailer to couple");
        }
        return;
    }
    if (phase != Phase::Route && phase != Phase::Park) {
        if (car.direction != 1) {
            if (Stopped(car)) Key("Gear");
            wait_ = 1.0f;
            return;
        }
        Enter(Phase::Route, "following the route to " + Prefs::Job::To());
        if (!PathAlongRoute(car)) Enter(Phase::Idle, "no route to follow");
        bestLeft_ = driver_.DistanceLeft();
        noProgress_ = 0;
        return;
    }
    if (phase == Phase::Route && driver_.DistanceLeft() < 140.0f) Enter(Phase::Park, "parking in the bay");
    const bool onItsSide = car.transform().up().y < 0.6f;
    if ((car.speed < 1.0f && driver_.targetSpeed() > 1.5f) || onItsSide) stillFor_ += 0.1f * Time::timeScale();
    else stillFor_ = 0;
    // Whatever holds it up (a car that stands for the truck while the truck waits for it, a
    // wreck across the lane, turning in circles round a corner it cannot take), a route that
    // has not got shorter for a long while is given up on where the truck is.
    if (driver_.DistanceLeft() < bestLeft_ - 5.0f) {
        bestLeft_ = driver_.DistanceLeft();
        noProgress_ = 0;
    } else if (phase == Phase::Route) {
        noProgress_ += 0.1f * Time::timeScale();
    }
    const bool stuck = stillFor_ > (onItsSide ? 3.0f : kStuckSeconds);
    const bool heldUp = noProgress_ > kNoProgressSeconds;
    if ((stuck || heldUp) && PressButton(kTow)) {
        const Vector3 at = car.transform().position();
        Log::Info("Autopilot: ", stuck ? "stuck " : "no way on for ", static_cast<int>(stuck ? stillFor_ : noProgress_),
                  " s at (", at.x, ", ", at.z, "), ", static_cast<int>(driver_.DistanceLeft()), " m before the end, ",
                  driver_.crossTrack(), " m off the path, asking ", static_cast<int>(driver_.targetSpeed() * kKmh),
                  " km/h; calling road assistance");
        stillFor_ = 0;
        noProgress_ = 0;
        ++rescues;
    }
}

} // namespace game
