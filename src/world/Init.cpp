/*
 * Opens the world scene, plays the intro, couples the job's trailer, measures the route and saves
 * the drive. Awake restores the clock, fuel, truck, pose and trailer from the save; Start then
 * probes the ground, applies the settings, hides the map sections and begins either the intro or
 * the drive. Update runs the autosave clock, the opening fade and the intro camera. Route progress
 * lives in navperc: the measuring routine fills it, SaveGame writes it as text and
 * RestoreNavPercentage takes it back. PlaceTruck, RejectSavedPose and CoupleTrailerJoint use the
 * truck without a test, so it must exist before they run.
 */
#include "world/Init.h"

#include "platform/content/Fields.h"

#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

#include "garage/Custom.h"
#include "world/GraphicsSettings.h"
#include "world/ScreenMeasure.h"
#include "platform/audio/AudioListener.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Content.h"
#include "platform/core/Application.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/PostEffects.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/motion/FollowTarget.h"
#include "platform/motion/LookAtTarget.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/vehicle/Drv_TruckTrailer.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/PostEffects.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/sky/DateTime.h"
#include "platform/sky/Sky.h"
#include "platform/spline/Spline.h"
#include "platform/store/PlainStore.h"
#include "platform/store/Store.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "platform/vehicle/Drv_Settings.h"
#include "platform/vehicle/PlayerVehicle.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "state/Prefs.h"
#include "state/SettingValues.h"
#include "state/TsTools.h"
#include "world/CameraMouseOrbit.h"
#include "world/NavigationPath.h"
#include "world/SavedJob.h"

namespace game {

using namespace platform;

// One entry describes one route piece: the name of its object, whether the truck has reached its
// end, and the full length of its spline, which MeasureRouteProgress adds for a completed piece.
void Init::NavPercentage::Fields(FieldSet<NavPercentage>& f) {
    f("Name", &NavPercentage::Name)("Completed", &NavPercentage::Completed)("Lenght", &NavPercentage::Lenght);
}

// The strings are the names the fields and the three methods are registered under. They are
// independent of the C++ names, so renaming a member does not change its registered name unless
// the string is edited too.
void Init::Fields(FieldSet<Init>& f) {
    f("setMobileButtons", &Init::setMobileButtons)("startAnimate", &Init::startAnimate);
    f("RememberPosition", &Init::RememberPosition)("isInside", &Init::isInside)("isInterior", &Init::isInterior);
    f("truck", &Init::truck)("t", &Init::t)("shortWait", &Init::shortWait);
    f("isLoaded", &Init::isLoaded)("isMapSet", &Init::isMapSet)("clor", &Init::clor);
    f("isEngineStarted", &Init::isEngineStarted)("isCamActivated", &Init::isCamActivated)("isTrailer", &Init::isTrailer);
    f("savedPercentage", &Init::savedPercentage)("navperc", &Init::navperc)("_navYuzde", &Init::_navYuzde);
    f.Method("SaveGame", &Init::SaveGame);
    f.Method("SetResolution", &Init::SetResolution);
    f.Method("SetUpgrade", &Init::SetUpgrade);
}

// The test is the active scene's index. This component also handles a scene other than the world,
// where Awake, Start and Update take a shorter path and nothing is saved.
bool Init::InWorldScene() { return SceneManager::ActiveSceneIndex() == kWorldSceneIndex; }

// Relies on this component sitting on the object tagged "MainCamera"; the result is null when
// there is no such object or it carries no Init.
Init* Init::Find() {
    SceneObject* cam = SceneObject::FindWithTag("MainCamera");
    return cam ? cam->GetComponent<Init>() : nullptr;
}

namespace {
// The touch controls are the component on "UI/Controls" that turns the on-screen
// pedals and wheel into driving input.
bool SceneHasTouchControls() {
    // The component is looked up by its registered name, so its type does not have to be known
    // here.
    SceneObject* controls = SceneObject::Find("UI/Controls");
    return controls && ComponentRegistry::Get().FindOn(*controls, "Drv_MobileButtons");
}

// A null root or an unknown path gives null, so calls can be nested without a test in between, as
// in Child(SceneObject::Find("Truck"), "Arrow").
SceneObject* Child(SceneObject* root, const std::string& path) {
    if (!root) return nullptr;
    Transform* t = root->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

Image* ImageAt(const char* path) {
    SceneObject* o = SceneObject::Find(path);
    return o ? o->GetComponent<Image>() : nullptr;
}

// A missing object, renderer or material gives null, which BindTruckMaterials stores and
// _UpdateReflectionIntensity tests before colouring.
Material* FirstSharedMaterial(SceneObject* root, const char* path) {
    SceneObject* o = Child(root, path);
    Renderer* r = o ? o->GetComponent<Renderer>() : nullptr;
    return r ? r->sharedMaterial() : nullptr;
}
} // namespace

// Awake switches the whole map on and Start switches it off again through DeactivateSections, so
// what runs in between, such as the reflection capture, has every section active.
void Init::ActivateAllSections() {
    SceneObject* map = SceneObject::Find("Map");
    if (!map) return;
    Transform& m = map->transform();
    for (size_t i = 0; i < m.childCount(); ++i) {
        SceneObject& c = m.GetChild(i)->gameObject();
        // "LoadMap" keeps its own state, and "Cities" is handled below through its children, so
        // the parent object itself is not switched.
        if (c.name() != "Cities" && c.name() != "LoadMap") c.SetActive(true);
    }
    if (Transform* cities = m.Find("Cities"))
        for (size_t i = 0; i < cities->childCount(); ++i) cities->GetChild(i)->gameObject().SetActive(true);
}

// Throws when the scene has no "Map". Start calls this first in its guarded block, so a throw
// there also skips the route, the intro or engine start, and isMapSet.
void Init::DeactivateSections() {
    SceneObject* map = SceneObject::Find("Map");
    if (!map) throw std::runtime_error("no Map");
    Transform& m = map->transform();
    const bool grassOff = !SettingValues::Grass();
    for (size_t i = 0; i < m.childCount(); ++i) {
        SceneObject& c = m.GetChild(i)->gameObject();
        if (c.name() == "Cities" || c.name() == "LoadMap") continue;
        c.SetActive(false);
        // The "Grass" child is switched off on its own besides its section, so a section that is
        // activated later comes up without it.
        if (grassOff)
            if (Transform* g = c.transform().Find("Grass")) g->gameObject().SetActive(false);
    }
    if (Transform* cities = m.Find("Cities"))
        for (size_t i = 0; i < cities->childCount(); ++i) cities->GetChild(i)->gameObject().SetActive(false);
}

// The first start in the world: the starter truck and trailer, and the greeting with the
// player's name.
void Init::GreetFirstStart() {
    Prefs::SetTruckBought("Renault");
    Prefs::SetTruckBought("CurtainSide");
    SceneObject* ui = SceneObject::Find("UI");
    const SceneObject* tutorial = Resources::Load("Tutorial");
    if (ui && tutorial) {
        // StartEngine later looks for this copy under the name "Tutorial(Clone)" to hide it.
        SceneObject* copy = Instantiate(*tutorial, &ui->transform());
        if (SceneObject* w = Child(copy, "Start/Page1/Shadow/Welcome"))
            if (auto* text = w->GetComponent<Text>()) text->text = "Welcome " + Prefs::Player();
    } else {
        Log::Warning("world start: no \"UI\" or no \"Tutorial\" template; the first-start greeting is skipped");
    }
    // Cleared even when the greeting was skipped, so a scene without the template does not go
    // through these steps at each start.
    Prefs::SetFirstRun(false);
}

void Init::ChooseDriveInput() {
    // Which input drives the truck: forced touch, or the device way (touch controls and
    // the intro) wherever the scene carries the touch controls and this is not a
    // keyboard-only development run; otherwise the keyboard.
    // The scene's settings object may come after this one and not be switched on yet.
    Drv_Settings* settings = Drv_Settings::ForScene();
    // Forced touch leaves startAnimate alone, so here the intro depends on that field's own value.
    if (setMobileButtons) {
        settings->controllerType = 1;
    } else if (!Application::editorInput() && SceneHasTouchControls()) {
        settings->controllerType = 1;
        startAnimate = true;
    } else {
        settings->controllerType = 0;
    }
}

// The order matters. The truck is made before its upgrade and pose are applied, the pose is set
// before the trailer because a coupled trailer is placed from the truck, and the materials are
// bound before the first reflection update, which may colour them.
void Init::Awake() {
    Time::SetTargetFrameRate(60);
    const bool world = InWorldScene();

    if (world && Prefs::FirstRun()) GreetFirstStart();

    if (world) {
        if (Image* fuel = ImageAt("UI/DashBoard/Fuel/Radial")) fuel->fillAmount = Prefs::Fuel();
        if (SceneObject* ui = SceneObject::Find("UI"))
            if (Transform* tr = ui->transform().Find("Transition")) {
                Transition = &tr->gameObject();
                // The overlay covers the opening world; Update lowers its alpha through clor and
                // then destroys it.
                Transition->SetActive(true);
            }
        ActivateAllSections();
        sky = Runtime::Current().activeScene().FindObjectOfType<Sky>();
        if (sky) {
            // A stored time of 0 counts as no time, so a new game begins at noon of the current
            // day. It is written to the store first, and the sky then reads the same value back.
            if (Prefs::Time() == 0) Prefs::SetTime(DateTime::TodayAtNoon());
            sky->SetTicks(Prefs::Time());
        }
        // Route progress belongs to the job in progress; without one there is none to restore.
        if (Prefs::Job::JobID() != 0) savedPercentage = Prefs::NavPercentage();
    }

    // Fetched before the early returns below, so it is set in every scene. It may be null, and
    // each use tests it.
    vcc = gameObject().GetComponent<VehicleCameraController>();

    ChooseDriveInput();

    if (world) {
        // "Truck" is the parent object that vehicles are placed under; the vehicle made here takes
        // the name of the saved truck instead.
        SceneObject* parent = SceneObject::Find("Truck");
        std::string name = Prefs::CurrentTruck();
        const SceneObject* templ = Resources::Load("Truck/" + name);
        if (!templ) {
            // A saved truck without a model: drive the default one; the saved name stays.
            Log::Warning("world start: no truck template \"Truck/", name, "\"; driving the \"Renault\" instead");
            templ = Resources::Load("Truck/Renault");
        }
        // Leaves before the labels, materials and trailer are set up. SaveGame, Update and the
        // intro test truck for null and do nothing for it.
        if (!templ) {
            Log::Error("world start: no truck template at all; the world opens without a truck");
            return;
        }
        truck = Instantiate(*templ, parent ? &parent->transform() : nullptr);
        // The copy gets the saved name even when the default template was used, so the object's
        // name agrees with the save.
        truck->SetName(name);
    } else {
        // Outside the world the truck is one that the field already refers to; it is shown under
        // the saved name, and the rest of Awake does not apply.
        if (truck) {
            truck->SetActive(true);
            truck->SetName(Prefs::CurrentTruck());
        }
        return;
    }

    SetUpgrade();
    PlaceTruck();

    // The traffic generator follows the player's truck.
    if (SceneObject* spawner = SceneObject::Find("Truck/Camera/TrafficSpawner")) {
        spawner->transform().SetParent(&truck->transform());
        // Zeroed after the parent change, so the generator sits on the truck's origin; before it,
        // the offset would have been relative to the old parent.
        spawner->transform().SetLocalPosition(Vector3(0));
    }

    // A saved job that cannot be played is no job for this drive; it stays in the save
    // (the player may get the content back) until another job is taken.
    // The coupled flag belongs to a job's trailer; with no job there is none to restore.
    if (Prefs::IsTrailerContacted() && Prefs::Job::JobID() == 0) {
        Log::Warning("world start: the save says a trailer is coupled but no job is in progress; the flag is cleared");
        // If the flag stayed set, ConnectTrailer would take the next trailer for one that is
        // already coupled and return false, unless other code had cleared it first.
        Prefs::SetIsTrailerContacted(false);
    }
    if (SavedJob::InProgressReported()) {
        try {
            // A throw comes before anything is created, so trailerTransform stays as it was and
            // Start builds no route for the job.
            SpawnTrailer();
        } catch (const std::exception& e) {
            Log::Warning("world start: the job's trailer cannot be restored (", e.what(), "); the job is not played");
        }
    }

    // Two labels exist for the distance left; UpdateLeftLength writes the one that matches
    // isInside.
    if (SceneObject* o = SceneObject::Find("UI/DashBoard/Nav/Text/KmLeft")) KMLeft = o->GetComponent<Text>();
    if (SceneObject* o = SceneObject::Find("UI/DashBoard/InCam/KmLeft")) KMLeftInside = o->GetComponent<Text>();
    if (SceneObject* dash = SceneObject::Find("UI/DashBoard"))
        if (Transform* n = dash->transform().Find("NavPercentage")) NavPercImage = n->gameObject().GetComponent<Image>();
    // The strip under the mini-map shows the distance left of a route being followed; without
    // one it would be an empty bar.
    ShowDistanceStrip(false);
    BindTruckMaterials();
    // The sky is brought up to date with the restored clock first, because the next call reads its
    // brightness and its day or night state.
    if (sky) sky->UpdateSunAndMoon();
    _UpdateReflectionIntensity();
    MilestonePassed(); // what the drive starts from
}

namespace {
std::string Show(const Vector3& v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}
} // namespace

// Prefers the "TruckSpawn" of the given city. An empty name, or a city without one, falls back to
// the object tagged "SpawnPoint", and the result is null when that is missing too.
SceneObject* Init::SpawnPointFor(const std::string& city) const {
    if (!city.empty())
        if (SceneObject* s = SceneObject::Find("Areas/SpawnPoints/" + city + "/TruckSpawn")) return s;
    return SceneObject::FindWithTag("SpawnPoint");
}

// A saved position of exactly (0, 0, 0) counts as none. The truck then goes to the tagged spawn
// point, or stays where its template put it when the scene has none.
void Init::PlaceTruck() {
    Transform& tt = truck->transform();
    const Vector3 saved = Prefs::LastPosition();
    const Quaternion savedRot = Prefs::LastRotation();
    if (saved != Vector3(0) && RememberPosition) {
        // Written as !(length > 0.5) so that a length that is not a number fails as well. An
        // all-zero rotation has length 0 and is refused here, before normalize would divide by it.
        if (!IsFinite(saved) || !IsFinite(savedRot) || !(glm::length(savedRot) > 0.5f))
            return RejectSavedPose(saved, "is not a number");
        // Each axis is tested on its own, so the accepted space is a cube around the origin that
        // reaches kWorldExtent in each direction.
        if (std::fabs(saved.x) > kWorldExtent || std::fabs(saved.y) > kWorldExtent || std::fabs(saved.z) > kWorldExtent)
            return RejectSavedPose(saved, "is far outside the world");
        tt.SetPositionAndRotation(saved, glm::normalize(savedRot));
        // Asks Start to probe for ground. A pose rejected above has already returned, and a spawn
        // point is taken as it stands.
        checkGround_ = true;
    } else if (SceneObject* spawn = SceneObject::FindWithTag("SpawnPoint")) {
        tt.SetPositionAndRotation(spawn->transform().position(), spawn->transform().rotation());
    }
}

// Clearing the flag before any test makes this a single check per placement, whatever its outcome.
void Init::CheckGroundUnderSavedPose() {
    if (!checkGround_ || !truck) return;
    checkGround_ = false;
    // Without physics there is no ground to look for; the pose is taken as saved.
    if (!Runtime::Current().GetSystem<PhysicsWorld>()) return;
    const Vector3 p = truck->transform().position();
    RaycastHit hit;
    // The ray starts kProbeAbove over the truck's origin and runs down for kProbeAbove +
    // kGroundBelow, so ground counts from kProbeAbove over the origin to kGroundBelow under it.
    // Triggers are ignored, or a zone's volume could pass for ground.
    if (!Physics::Raycast(p + Vector3(0, kProbeAbove, 0), Vector3(0, -1, 0), hit, kProbeAbove + kGroundBelow,
                          Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore,
                          truck->GetComponent<Rigidbody>()))
        RejectSavedPose(p, "has no ground under it (below the ground, in the air or off the map)");
}

// PlaceTruck calls this before the trailer exists, and CheckGroundUnderSavedPose after it may have
// been spawned; only the second case can have a coupled trailer to bring along.
void Init::RejectSavedPose(const Vector3& saved, const char* why) {
    Transform& tt = truck->transform();
    const std::string city = Prefs::CurrentCity();
    SceneObject* spawn = SpawnPointFor(city);
    if (spawn) {
        tt.SetPositionAndRotation(spawn->transform().position(), spawn->transform().rotation());
        // A body keeps its speed when its transform is moved, so both velocities are cleared for a
        // start from rest.
        if (auto* body = truck->GetComponent<Rigidbody>()) {
            body->SetVelocity(Vector3(0));
            body->SetAngularVelocity(Vector3(0));
        }
    }
    Log::Warning("world start: the saved truck position ", Show(saved), " ", why, "; the truck starts at ",
                 spawn ? "the spawn point " + spawn->transform().Path() : std::string("the truck's own place"),
                 " and the saved position is kept until the truck moves");
    // While this is set SaveGame does not write a pose. It compares the truck with placedAt_,
    // which is taken after the move and so holds the spawn point, or the truck's unchanged place
    // when none was found.
    keepSavedPose_ = true;
    placedAt_ = tt.position();
    // A coupled trailer goes with the truck.
    if (Prefs::IsTrailerContacted() && trailerTransform) {
        // The heading goes first, because CoupleTrailerJoint works out the trailer's position and
        // the joint's rest pose from the trailer's rotation.
        trailerTransform->SetRotation(tt.rotation());
        CoupleTrailerJoint(trailerTransform->gameObject());
        if (auto* body = trailerTransform->gameObject().GetComponent<Rigidbody>()) {
            body->SetVelocity(Vector3(0));
            body->SetAngularVelocity(Vector3(0));
        }
    }
}

// Both materials belong to the truck in use, so this has to run again after a change of truck, as
// SetTruck does. A truck without these parts leaves null.
void Init::BindTruckMaterials() {
    interior = FirstSharedMaterial(truck.get(), "Chassis/Head/Interior/Interior");
    wheel = FirstSharedMaterial(truck.get(), "Chassis/Head/Interior/Wheel");
}

void Init::Start() {
    // Before anything looks at where the truck stands (the reflection capture does).
    if (InWorldScene()) CheckGroundUnderSavedPose();
    PlainStore& plain = Stores::Plain();
    // A stored 0 counts as not recorded yet: the wheel's scene position is written then, and later
    // starts keep what is stored.
    if (plain.GetFloat("steerx") == 0)
        if (SceneObject* w = SceneObject::Find("UI/Controls/SteeeringWheel/Steering Wheel")) {
            Vector3 p = w->transform().position();
            plain.SetFloat("steerx", p.x);
            plain.SetFloat("steery", p.y);
        }
    // SetResolution divides these two numbers, so they must be in the store before the call below.
    if (plain.GetInt("width") == 0) {
        plain.SetInt("width", Screen::nativeWidth());
        plain.SetInt("height", Screen::nativeHeight());
    }
    // A divisor of 1 is the native size, so there is nothing to change at the start.
    if (Prefs::Resolution() != 1) SetResolution(Prefs::Resolution());
    LoadSettings();
    const bool world = InWorldScene();
    if (world && SceneObject::Find("UI"))
        if (Image* dmg = ImageAt("UI/DashBoard/TruckDamage/Radial")) {
            // The truck's damage component reports a stored value that is no condition.
            const float d = Prefs::TruckDamage();
            // A stored 0.4 is shown as it is; 1.4, -0.2 or a value that is not a number shows a
            // full gauge.
            dmg->fillAmount = std::isfinite(d) && d >= 0 && d <= 1 ? d : 1.0f;
        }

    if (world) {
        // The routine waits before its first update, which is enough because Awake has already
        // done one.
        StartRoutine("UpdateReflectionIntensity", UpdateReflectionIntensity());
        // Has to come before DeactivateSections: once the sections are inactive they would be
        // missing from the captured surroundings.
        RenderCubeMap();
    }

    // The rest runs as one guarded block: a failure ends it quietly and the world goes on
    // with what was done.
    try {
        if (world) DeactivateSections();
        // The route of a restored job: shown and measured when its trailer is coupled,
        // built hidden until the coupling otherwise.
        if (world && trailerTransform) SetNavigation(true, Prefs::IsTrailerContacted());
        if (startAnimate) {
            // The camera controller is not enabled here; IntroStep does that when the flight has
            // arrived.
            SetStartAnim();
        } else {
            // Without the intro the camera follows at once and the engine starts.
            if (vcc) vcc->SetEnabled(true);
            if (Drv_CarControllerV3* car = Controller()) car->KillOrStartEngine(false);
        }
        // Update does not begin the fade until this is set, so the overlay stays up while the
        // world is still being prepared.
        isMapSet = true;
        Screen::SetSleepTimeout(Screen::kNeverSleep);
    } catch (const std::exception& e) {
        Log::Warning("world start stopped early: ", e.what());
    }
}

// Compares money, finished jobs and city with the last snapshot and then replaces the snapshot, so
// a change is reported by one call and not by the next. Awake drops the first result, which sets
// the baseline.
bool Init::MilestonePassed() {
    Seen now;
    // Money is compared by its bits. A stored value that is not a number would be unequal to
    // itself as a float and would report a milestone every frame.
    now.moneyBits = std::bit_cast<std::uint32_t>(Prefs::Money());
    now.completedJobs = Prefs::CompetedJobs();
    now.city = Prefs::CurrentCity();
    // Leaving a city, when the name turns empty, is no milestone, but the snapshot takes the empty
    // name, so driving back into the same city is one.
    const bool passed = now.moneyBits != seen_.moneyBits || now.completedJobs != seen_.completedJobs ||
                        (now.city != seen_.city && !now.city.empty());
    seen_ = std::move(now);
    return passed;
}

void Init::AutosaveStep() {
    // Play time only: while the pause panel holds time still nothing changes.
    if (Time::timeScale() > 0) sinceSave_ += Time::unscaledDeltaTime();
    if (MilestonePassed()) saveWanted_ = true;
    // Two waits apply: kAutosaveSeconds without a cause, and kMilestoneSaveSeconds once a
    // milestone has passed. A milestone right after a save is remembered in saveWanted_ until that
    // time is up, and SaveGame resets both.
    if (sinceSave_ >= kAutosaveSeconds || (saveWanted_ && sinceSave_ >= kMilestoneSaveSeconds)) SaveGame();
}

void Init::Update() {
    if (truck && InWorldScene()) AutosaveStep();
    if (!isLoaded && isMapSet) {
        // Each frame removes the share deltaTime of what is left: at 0.02 seconds a value of 1
        // becomes 0.98. It nears 0 without reaching it, hence the end test against 0.05.
        clor = Lerp(clor, 0.0f, Time::deltaTime());
        const bool world = InWorldScene();
        if (world && Transition)
            if (auto* img = Transition->GetComponent<Image>()) img->color = Color(0, 0, 0, clor);
        if (clor < 0.05f) {
            if (world && Transition) Destroy(Transition.get());
            isLoaded = true;
        }
        // Above 0.7 the overlay is still dark, so the intro camera is held back until the picture
        // has begun to clear.
        if (clor > 0.7f) return;
    }
    if (startAnimate) IntroStep();
}

// The autosave, the pause handler and the quit handler all come through here. Nothing is written
// outside the world scene or without a truck.
void Init::SaveGame() {
    if (!InWorldScene() || !truck) return;
    // Reset on every save, so one made on pausing also restarts the autosave wait.
    sinceSave_ = 0;
    saveWanted_ = false;
    if (sky) Prefs::SetTime(sky->Ticks());
    const Vector3 position = truck->transform().position();
    const Quaternion rotation = truck->transform().rotation();
    // Once the truck is kMovedDistance away from where RejectSavedPose left it, its own pose
    // replaces the rejected one in the save from this call on.
    if (keepSavedPose_ && Distance(position, placedAt_) >= kMovedDistance) keepSavedPose_ = false;
    if (!keepSavedPose_ && IsFinite(position) && IsFinite(rotation)) {
        Prefs::SetLastPosition(position);
        Prefs::SetLastRotation(rotation);
    }
    // The trailer's rotation is enough: CoupleTrailerJoint derives its position from the truck's
    // fifth wheel and that heading.
    if (Prefs::IsTrailerContacted() && trailerTransform) Prefs::SetLastTrailerRotation(trailerTransform->rotation());
    // Until a restored route has taken up its saved progress (a second after the world
    // opens) the save keeps that progress rather than the empty list.
    if (!_calculatePerc && navperc.empty() && !savedPercentage.empty()) Prefs::SetNavPercentage(savedPercentage);
    else Prefs::SetNavPercentage(FormatNavPercentage(navperc));
    // The gauge itself holds the fuel level between saves. Awake fills it from the store and this
    // reads it back, so without the gauge the stored fuel stays as it was.
    if (Image* fuel = ImageAt("UI/DashBoard/Fuel/Radial")) Prefs::SetFuel(fuel->fillAmount);
}

// The argument is ignored, so the game is saved on entering the pause and again on leaving it.
void Init::OnApplicationPause(bool) {
    if (InWorldScene()) SaveGame();
}

void Init::OnApplicationQuit() {
    if (InWorldScene()) SaveGame();
}

// Turns any number into a usable divisor: 0, a negative, an infinite value or one that is not a
// number becomes 1, and the rest is clamped to kMinResolution..kMaxResolution.
float Init::RenderDivisor(float setting) {
    if (!(setting > 0) || !std::isfinite(setting)) return 1.0f;
    return Clamp(setting, kMinResolution, kMaxResolution);
}

void Init::SetResolution(float res) {
    // These values are refused here, before RenderDivisor could turn them into 1, so the render
    // size and the stored setting both stay as they are.
    if (!(res > 0) || !std::isfinite(res)) {
        Log::Warning("resolution divisor ", res, " ignored");
        return;
    }
    // Both numbers come from the saved game and become a render size: a divisor outside
    // native size .. an eighth of it, or a stored screen size that is no screen's, is
    // rendered as the nearest sensible size and the stored value is left alone.
    const float divisor = RenderDivisor(res);
    PlainStore& plain = Stores::Plain();
    int nativeWidth = plain.GetInt("width");
    int nativeHeight = plain.GetInt("height");
    if (nativeWidth < 1 || nativeWidth > kMaxScreenSide || nativeHeight < 1 || nativeHeight > kMaxScreenSide) {
        Log::Warning("the stored screen size ", nativeWidth, " x ", nativeHeight, " is no screen's; using the window's ",
                     Screen::nativeWidth(), " x ", Screen::nativeHeight());
        nativeWidth = Screen::nativeWidth();
        nativeHeight = Screen::nativeHeight();
    }
    // For a stored 1920 x 1080 a divisor of 1.5 gives 1280 x 720. The fraction is cut off, and max
    // keeps a tiny screen from coming out as 0. A portrait 1080 x 1920 gives 720 x 1280 and is
    // then swapped.
    int width = std::max(1, static_cast<int>(static_cast<float>(nativeWidth) / divisor));
    int height = std::max(1, static_cast<int>(static_cast<float>(nativeHeight) / divisor));
    if (width < height) std::swap(width, height); // the game always renders landscape
    // The two differ exactly when the clamp changed the value; a divisor that passed unchanged is
    // the one written to the setting.
    if (divisor != res)
        Log::Warning("resolution divisor ", res, " is outside ", kMinResolution, "..", kMaxResolution, "; rendering at ",
                     divisor, " and keeping the setting as it is");
    else
        Prefs::SetResolution(res);
    // Has to come before the notifications below, because RemeasureScreen would otherwise still
    // measure the old size.
    Screen::SetResolution(width, height, true);
    // Dragging the orbit camera feels the same at every render size.
    if (auto* orbit = gameObject().GetComponent<CameraMouseOrbit>()) orbit->ApplyResolution(divisor);
    // The steering wheel measured the screen at the old size.
    for (ScreenMeasure* m : Runtime::Current().activeScene().FindObjectsOfType<ScreenMeasure>()) m->RemeasureScreen();
}

void Init::LoadSettings() {
    if (!InWorldScene()) return;
    // Stored values that are none of their setting's values start as the default; the
    // store keeps them until the player picks another.
    GraphicsSettings::ApplyQuality(SettingValues::Quality());
    GraphicsSettings::ApplyShadows(SettingValues::Shadows());
    // This switches the grass the renderer draws. The "Grass" objects of the map sections are
    // dealt with in DeactivateSections, which Start calls later.
    PostEffects::SetGrass(SettingValues::Grass());
    _setPostEffects();
    // With the automatic gear nothing is touched here, so the scene's own state of "Gear" and
    // "ManualGear" stands.
    if (!SettingValues::AutomaticGear()) {
        if (Drv_CarControllerV3* car = Controller()) car->automaticGear = false;
        if (SceneObject* controls = SceneObject::Find("UI/Controls")) {
            if (Transform* g = controls->transform().Find("Gear")) g->gameObject().SetActive(false);
            if (Transform* mg = controls->transform().Find("ManualGear")) {
                mg->gameObject().SetActive(true);
                if (Transform* down = mg->Find("Down"))
                    if (auto* rt = down->gameObject().GetComponent<RectTransform>()) {
                        // Controller setting 1 has its own size and place for the "Down" button;
                        // every other setting shares the second layout.
                        if (Prefs::Controller() == 1) {
                            rt->sizeDelta = {148, 85};
                            rt->SetAnchoredPosition({-119.1f, 121.2f});
                        } else {
                            rt->sizeDelta = {160, 85};
                            rt->SetAnchoredPosition({-294.7f, 42.3f});
                        }
                    }
            }
        }
    }
    AudioListener::SetVolume(SettingValues::Audio());
}

// Looked up on each call and not kept, so the result follows a change of truck. It is null without
// a truck or without the component.
Drv_CarControllerV3* Init::Controller() const {
    return truck ? truck->GetComponent<Drv_CarControllerV3>() : nullptr;
}

// Adopts the vehicle that is the player's at this moment. When none is found the old reference
// stays, and its materials and upgrade are applied again.
void Init::SetTruck() {
    if (auto* car = FindPlayerVehicle()) truck = &car->gameObject();
    BindTruckMaterials();
    SetUpgrade();
}

void Init::SetUpgrade() {
    if (truck) Custom::ApplyUpgrade(*truck);
}

namespace {
// A layer belongs to a single object and is not passed on to its children, so the whole subtree is
// walked.
void SetLayerUnder(Transform& t, int layer) {
    t.gameObject().SetLayer(layer);
    for (size_t i = 0; i < t.childCount(); ++i) SetLayerUnder(*t.GetChild(i), layer);
}

void SetFirstShader(SceneObject* o, const Shader* shader) {
    Renderer* r = o ? o->GetComponent<Renderer>() : nullptr;
    if (Material* m = r ? r->sharedMaterial() : nullptr) m->SetShader(shader);
}

// The comparison is exact: just the literal identity counts as no saved rotation, and a trailer
// turned by the smallest amount is still restored.
bool IsIdentity(const Quaternion& q) { return q.w == 1 && q.x == 0 && q.y == 0 && q.z == 0; }
} // namespace

// The fallback is the truck's rotation, which puts the pair in line. A saved rotation with w and y
// of 0.7 has a length of about 0.99 and is returned normalized; an all-zero one has length 0 and
// gives the truck's.
Quaternion Init::TrailerRotationToRestore(const Quaternion& saved, const Quaternion& truckRotation,
                                          bool rememberPosition) {
    // A rotation that is not one (not a number, or far from unit length) is no saved pose.
    if (rememberPosition && !IsIdentity(saved) && IsFinite(saved) && glm::length(saved) > 0.5f)
        return glm::normalize(saved);
    return truckRotation;
}

// Places the trailer behind the truck and ties the two together. The truck must exist and the
// trailer must already have its final rotation, which is kept; its position is overwritten.
void Init::CoupleTrailerJoint(SceneObject& trailer) {
    Transform& tt = truck->transform();
    Transform& rt = trailer.transform();
    const Transform* fifth = tt.Find("Static/ConnectPoint");
    const Transform* pin = rt.Find("Static/ConnectPoint");
    // These offsets are relative to the "Static" child but are used as offsets from the vehicle,
    // which holds while "Static" has no offset, turn or scale of its own. A missing "ConnectPoint"
    // counts as an offset of zero.
    const Vector3 fifthLocal = fifth ? fifth->localPosition() : Vector3(0);
    const Vector3 pinLocal = pin ? pin->localPosition() : Vector3(0);
    auto* joint = trailer.GetComponent<ConfigurableJoint>();
    Drv_CarControllerV3* car = Controller();
    // The body known to the car controller is preferred; the one on the truck's object is the
    // fallback.
    Rigidbody* truckBody = car && car->rigid ? car->rigid.get() : truck->GetComponent<Rigidbody>();

    // The joint's rest pose is the pair standing in line: it is taken with the truck turned
    // to the trailer's heading, then the truck turns back to where it stands.
    const Quaternion R = tt.rotation();
    tt.SetRotation(rt.rotation());
    if (joint) {
        // With automatic configuration on, the joint would work out connectedAnchor itself and
        // replace the value set on the next line.
        joint->autoConfigureConnectedAnchor = false;
        joint->connectedAnchor = Vector3(0, fifthLocal.y, fifthLocal.z);
        joint->SetConnectedBody(truckBody);
    }
    tt.SetRotation(R);

    // The king-pin onto the fifth wheel.
    const float yaw = rt.eulerAngles().y;
    const Vector3 fifthWorld = fifth ? fifth->position() : tt.position();
    // Subtracting 180 from the yaw makes the offset point backwards. At yaw 0 a pin 5 units ahead
    // of the trailer's origin gives -5 along z, so the pin lands on the fifth wheel. The height
    // uses the absolute value, which brings the two level when the pin lies below the trailer's
    // origin. Pitch and roll do not enter.
    rt.SetPosition(fifthWorld + Euler(0, yaw - 180, 0) * Vector3(0, std::fabs(pinLocal.y), pinLocal.z));
    // A waiting trailer is kinematic, so physics takes it over here, after it has been put in
    // place.
    if (auto* body = trailer.GetComponent<Rigidbody>()) body->SetIsKinematic(false);
    if (joint) joint->connectedAnchor = Vector3(0, fifthLocal.y, fifthLocal.z);
}

// The coupling triggers sit under "Static" on both vehicles: off while the pair is coupled, on
// while a trailer waits. "ConnectPoint" lies there too, and CoupleTrailerJoint looks it up while
// "Static" is inactive.
void Init::SetStaticChildren(SceneObject* trailer, bool on) {
    if (SceneObject* s = Child(truck.get(), "Static")) s->SetActive(on);
    if (SceneObject* s = Child(trailer, "Static")) s->SetActive(on);
}

void Init::RefreshOrbitTrailer() {
    if (auto* orbit = gameObject().GetComponent<CameraMouseOrbit>()) orbit->SetTrailer();
}

// Makes the saved job's trailer, either coupled behind the truck or parked at the pickup city's
// "TrailerSpawn". It throws when the template, the truck or a needed spawn point is missing, so
// the caller has to catch.
void Init::SpawnTrailer() {
    const std::string name = Prefs::Job::Name();
    const bool coupled = Prefs::IsTrailerContacted();
    // Everything that can fail is looked at before anything is made, so that a failure
    // leaves no trailer behind.
    const SceneObject* templ = Resources::Load("Trailer/" + name);
    if (!templ) throw std::runtime_error("no trailer template \"Trailer/" + name + "\"");
    if (!truck) throw std::runtime_error("no truck to couple the trailer to");
    SceneObject* spawn = SceneObject::Find("Areas/SpawnPoints/" + Prefs::Job::From() + "/TrailerSpawn");
    // A coupled trailer is placed from the truck, so a missing spawn point matters just for a
    // waiting one.
    if (!coupled && !spawn) throw std::runtime_error("no trailer spawn point in \"" + Prefs::Job::From() + "\"");

    SceneObject* parent = SceneObject::Find("Truck");
    SceneObject* trailer = Instantiate(*templ, parent ? &parent->transform() : nullptr);
    trailer->SetName(name);
    // Set for a waiting trailer as well, because Start takes it as the sign that a job was
    // restored and builds the route.
    trailerTransform = &trailer->transform();
    // The cargo's wear: the damage component lives above the world, so it is made by name.
    if (Component* damage = ComponentRegistry::Get().Create(kDamageComponent, *trailer))
        ComponentRegistry::WriteField(*damage, "isTrailer", true);

    // Has to agree with the trailer shaders that GraphicsSettings::ApplyQuality picks, or the
    // trailer would change its look when the settings are next applied.
    const Shader* shader = Shader::Find(SettingValues::Quality() == "Low" ? "Mobile/Diffuse" : "Standard");
    if (SceneObject* body = Child(trailer, "Chassis/Body")) {
        SetFirstShader(body, shader);
        for (size_t i = 0; i < body->transform().childCount(); ++i)
            SetFirstShader(&body->transform().GetChild(i)->gameObject(), shader);
    }

    if (SceneObject* label = SceneObject::Find("UI/DashBoard/BottomBg/CurrentJob"))
        if (auto* text = label->GetComponent<Text>())
            text->text = "To: " + Prefs::Job::To() + ", " + TsTools::MoneyStr(Prefs::Job::Reward());

    auto* wheels = trailer->GetComponent<Drv_TruckTrailer>();
    if (wheels) wheels->isTrailerConnected = coupled;
    if (coupled) {
        isTrailer = true;
        SetStaticChildren(trailer, false);
        trailer->transform().SetRotation(
            TrailerRotationToRestore(Prefs::LastTrailerRotation(), truck->transform().rotation(), RememberPosition));
        CoupleTrailerJoint(*trailer);
        RefreshOrbitTrailer();
    } else {
        // The truck standing where the trailer goes is moved to the city's truck spot first.
        Physics::SyncTransforms();
        // The truck was moved through its transform, so the sync just before makes the query see
        // its colliders at the new place. Triggers are included in the search.
        for (Collider* c : Physics::OverlapSphere(spawn->transform().position(), kClearSpawnRadius, Physics::kAllLayers,
                                                  QueryTriggerInteraction::Collide)) {
            // The first collider with this name settles the matter: the truck is moved once and
            // the loop ends, also when the city has no "TruckSpawn" to move it to.
            if (c->gameObject().name() != "PlayerTraffic") continue;
            if (SceneObject* ts = SceneObject::Find("Areas/SpawnPoints/" + Prefs::CurrentCity() + "/TruckSpawn")) {
                truck->transform().SetPositionAndRotation(ts->transform().position(), ts->transform().rotation());
                if (auto* body = truck->GetComponent<Rigidbody>()) {
                    body->SetVelocity(Vector3(0));
                    body->SetAngularVelocity(Vector3(0));
                }
            }
            break;
        }
        // A kinematic body is not moved by forces, so the parked trailer stays where it is put
        // until it is coupled.
        if (auto* body = trailer->GetComponent<Rigidbody>()) body->SetIsKinematic(true);
        trailer->transform().SetPositionAndRotation(spawn->transform().position(), spawn->transform().rotation());
        SetStaticChildren(trailer, true);

        SceneObject* area = SceneObject::Find("Areas/DeliverAreas/" + Prefs::Job::From());
        auto* box = area ? area->GetComponent<BoxCollider>() : nullptr;
        // The arrow helps a truck that is still outside the pickup area. Without an area or its
        // box this is false, so the arrow is shown.
        const bool inPickupArea = box && box->bounds().Contains(truck->transform().position());
        if (!inPickupArea)
            if (SceneObject* arrow = Child(SceneObject::Find("Truck"), "Arrow")) {
                if (auto* look = arrow->GetComponent<LookAtTarget>()) look->target = &trailer->transform();
                if (auto* follow = arrow->GetComponent<FollowTarget>()) {
                    SceneObject* head = Child(truck.get(), "Chassis/Head");
                    follow->target = head ? &head->transform() : &truck->transform();
                    // Applied by hand while the arrow may still be inactive, so that it is in
                    // place when it is switched on.
                    follow->Apply();
                }
                arrow->SetActive(true);
            }
    }

    // In the cab view the vehicle layer is not drawn; the trailer must still be seen.
    if (vcc && vcc->mode == 0 && SceneObject::FindWithTag("Trailer")) {
        // A negative number means the layer name is unknown; the trailer then keeps its layers.
        const int def = Layers::NameToLayer("Default");
        SceneObject* shadow = Child(trailer, "Chassis/Shadow");
        if (def >= 0) {
            if (shadow) shadow->SetActive(false);
            if (Transform* chassis = trailer->transform().Find("Chassis")) SetLayerUnder(*chassis, def);
            if (shadow) shadow->SetActive(true);
            if (Transform* models = trailer->transform().Find("Wheel Models")) SetLayerUnder(*models, def);
        }
    }
}

// Returns true just when this call did the coupling. When a vehicle is missing or the pair is
// already coupled it returns false and has changed nothing.
bool Init::ConnectTrailer() {
    SceneObject* trailer = SceneObject::FindWithTag("Trailer");
    if (!trailer || !truck) {
        Log::Warning("coupling: ", trailer ? "no truck" : "no trailer", " to couple");
        return false;
    }
    // Pressed twice (a key and the button in one frame) it couples once.
    if (Prefs::IsTrailerContacted()) return false;

    // Hidden by hand, because the next line switches off the very triggers whose exit would have
    // hidden it.
    if (SceneObject* button = SceneObject::Find("UI/Controls/ConnectTrailer")) button->SetActive(false);
    SetStaticChildren(trailer, false);
    if (SceneObject* arrow = Child(SceneObject::Find("Truck"), "Arrow")) arrow->SetActive(false);

    CoupleTrailerJoint(*trailer);
    trailerTransform = &trailer->transform();
    isTrailer = true;

    // Start built this route hidden while the trailer was waiting, so here it needs to be shown
    // and measured, not built again.
    SetNavigation(false, true);

    Drv_CarControllerV3* car = Controller();
    // The trailer was not connected when the lights or the reverse gear were switched on, so their
    // present state is copied to it once.
    if (car && (car->highBeamHeadLightsOn || car->lowBeamHeadLightsOn))
        if (SceneObject* brake = Child(trailer, "Chassis/Lights/Brake")) brake->SetActive(true);
    if (car && car->direction != 1)
        if (SceneObject* reverse = Child(trailer, "Chassis/Lights/Reverse")) reverse->SetActive(true);

    // From here on the save treats the pair as coupled: SaveGame stores the trailer's rotation,
    // and the next Awake puts the trailer behind the truck.
    Prefs::SetIsTrailerContacted(true);
    if (auto* wheels = trailer->GetComponent<Drv_TruckTrailer>()) wheels->isTrailerConnected = true;
    RefreshOrbitTrailer();

    // The coupling starts from rest.
    Rigidbody* bodies[] = {car && car->rigid ? car->rigid.get() : truck->GetComponent<Rigidbody>(),
                           trailer->GetComponent<Rigidbody>()};
    // Both bodies are stopped and put to sleep before either is woken, so neither begins to pull
    // while the other still has its old speed.
    for (Rigidbody* b : bodies)
        if (b) {
            b->SetVelocity(Vector3(0));
            b->SetAngularVelocity(Vector3(0));
            b->Sleep();
        }
    for (Rigidbody* b : bodies)
        if (b) b->WakeUp();
    return true;
}

// ------------------------------------------------------------------ route guidance

void Init::ShowDistanceStrip(bool shown) {
    // The strip is reached through its parent, so that it can be found again after it has been
    // switched off.
    if (SceneObject* dash = SceneObject::Find("UI/DashBoard"))
        if (Transform* strip = dash->transform().Find("Nav")) strip->gameObject().SetActive(shown);
}

namespace {
constexpr const char* kRouteRoot = "NavigationPath";

// A hyphen in the name marks a connecting piece. RouteLength and MeasureRouteProgress both skip
// these, so they count neither in the total nor in the progress.
bool IsConnector(const std::string& name) { return name.find('-') != std::string::npos; }

Spline* SplineOf(Transform& piece) { return piece.gameObject().GetComponent<Spline>(); }

// A piece is driven against its spline when it says so, and city entries always are: the
// entry of a city shares its exit's line, from the yard outwards.
bool DrivenBackwards(Transform& piece) {
    if (auto* nav = piece.gameObject().GetComponent<NavigationPath>())
        if (!nav->IsArrowsStraight) return true;
    // The search is for a part of the lower-case name, so the city's name in front of "Enter" or a
    // suffix after it makes no difference.
    std::string lower = piece.name();
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("enter") != std::string::npos;
}

// The pointer leads into the vector and holds until the list grows, which is why
// MeasureRouteProgress takes it anew after adding an entry.
Init::NavPercentage* FindEntry(std::vector<Init::NavPercentage>& list, const std::string& name) {
    for (auto& e : list)
        if (e.Name == name) return &e;
    return nullptr;
}

// The shortest text that reads back as the same float, always with a point and never
// with an exponent (the saved form and the labels do not depend on the device's language).
std::string FloatText(float v) {
    // A whole number comes out without a fraction, 12.0 as "12" and 0.5 as "0.5". The largest
    // float needs 39 digits in this notation, so 64 characters are enough and "0" is a mere
    // fallback.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    return std::string(buf, end);
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
} // namespace

// The first flag builds the route anew, the second shows it and starts the measuring. Every call
// empties navperc; progress from the save is put back later by CalculateNavigationLength.
void Init::SetNavigation(bool instantiate, bool setActive) {
    navperc.clear();
    if (instantiate) {
        // One route at a time: the root of an earlier one goes now, so that nothing finds
        // it by name before the end of the frame.
        if (_navPath) DestroyImmediate(&_navPath->gameObject());
        // Also removes roots that _navPath does not know of, and hidden ones, since the route of a
        // waiting trailer is inactive. The loop ends because each root goes at once; with a
        // delayed removal it would find the same one for ever.
        while (SceneObject* old = Runtime::Current().activeScene().FindIncludingInactive(std::string("/") + kRouteRoot))
            DestroyImmediate(old);
        SceneObject* root = SceneObject::Create(kRouteRoot);
        // The pieces are made under this root and take on its shift and turn, so distances to them
        // have to be measured in world positions.
        root->transform().SetPositionAndRotation(Vector3(0, -2, 0), Euler(180, 0, 0));
        // Switched off before the pieces are added, so that they come in under an inactive root.
        if (!setActive) root->SetActive(false);
        _navPath = &root->transform();

        const std::string from = Prefs::Job::From();
        const std::string to = Prefs::Job::To();
        const SceneObject* templ = Resources::Load("Navigation");
        if (!templ) {
            Log::Warning("route: no \"Navigation\" template; the job to ", to, " has no route guidance");
        } else {
            const Transform& tree = templ->transform();
            int pieces = 0;
            // A job from X to Y uses the exit piece of X and the entry piece of Y. A missing one
            // is logged and the route is built without it.
            for (const std::string& path : {"City/" + from + "Exit", "City/" + to + "Enter"}) {
                if (Transform* piece = tree.Find(path)) {
                    Instantiate(piece->gameObject(), _navPath.get());
                    ++pieces;
                } else {
                    Log::Warning("route: the \"Navigation\" template has no \"", path, "\"");
                }
            }
            for (const char* group : {"Roads", "Junction"}) {
                Transform* g = tree.Find(group);
                if (!g) continue;
                for (size_t i = 0; i < g->childCount(); ++i) {
                    Transform* piece = g->GetChild(i);
                    auto* nav = piece->gameObject().GetComponent<NavigationPath>();
                    // A piece that the route passes twice is copied twice, so its length counts
                    // twice in RouteLength. A piece without the component counts as not on the
                    // route.
                    const int times = nav ? nav->TimesOnRoute(from, to) : 0;
                    for (int k = 0; k < times; ++k) Instantiate(piece->gameObject(), _navPath.get());
                    pieces += times;
                }
            }
            // The two city pieces alone make a count of 2, so anything above that includes a road
            // or junction.
            if (pieces <= 2) Log::Warning("route: no road pieces lead from ", from, " to ", to);
        }

        // The parking target in the destination's delivery area; one job, one spot.
        if (SceneObject* areas = SceneObject::Find("Areas/DeliverAreas")) {
            Transform& a = areas->transform();
            // Every area is searched, because the spot of an earlier job stands in the destination
            // of that job.
            for (size_t i = 0; i < a.childCount(); ++i)
                if (Transform* spot = a.GetChild(i)->Find("ParkSpot(Clone)")) DestroyImmediate(&spot->gameObject());
        }
        SceneObject* area = SceneObject::Find("Areas/DeliverAreas/" + to);
        Transform* point = area ? area->transform().Find("ParkPoint") : nullptr;
        const SceneObject* spotTempl = Resources::Load("ParkSpot");
        if (point && spotTempl)
            Instantiate(*spotTempl, point->position(), point->rotation(), &area->transform());
        else
            Log::Warning("route: no parking spot for the job to ", to, " (",
                         spotTempl ? "no \"Areas/DeliverAreas/" + to + "/ParkPoint\"" : "no \"ParkSpot\" template", ")");
        if (!setActive) return;
    } else {
        if (!setActive) return;
        if (!_navPath) {
            Log::Warning("route: nothing to show; no route was built for this job");
            return;
        }
        _navPath->gameObject().SetActive(true);
    }
    // Both routines are ended first, so that an earlier measurement cannot go on writing the same
    // labels beside the new one.
    StopRoutine("CalculateLeftLength");
    StopRoutine("CalculateNavigationLength");
    StartRoutine("CalculateNavigationLength", CalculateNavigationLength());
}

// Connectors and pieces without a spline are left out, as in MeasureRouteProgress; if they counted
// here, a route driven to its end would stay below 100 percent.
float Init::RouteLength() const {
    float total = 0;
    if (!_navPath) return total;
    for (size_t i = 0; i < _navPath->childCount(); ++i) {
        Transform* p = _navPath->GetChild(i);
        if (IsConnector(p->name())) continue;
        if (Spline* s = SplineOf(*p)) total += s->Length();
    }
    return total;
}

// Runs once per shown route: after a short wait it takes the total length, puts saved progress
// back, shows the bar and hands over to the repeating CalculateLeftLength.
Routine Init::CalculateNavigationLength() {
    if (!InWorldScene()) co_return;
    co_await WaitForSeconds(kNavigationDelay);
    // The route may have been removed during the wait.
    if (!_navPath) co_return;
    _navPercTotalLength = RouteLength();
    if (!savedPercentage.empty()) RestoreNavPercentage(savedPercentage);
    // Set after the restore. While it is false and navperc is empty, SaveGame writes the saved
    // text again, so progress is not lost by a save made during the wait.
    _calculatePerc = true;
    _percTotatlKm = static_cast<float>(Prefs::Job::Km());
    if (NavPercImage) {
        NavPercImage->fillAmount = 0;
        NavPercImage->gameObject().SetActive(true);
    }
    ShowDistanceStrip(true);
    StopRoutine("CalculateLeftLength");
    StartRoutine("CalculateLeftLength", CalculateLeftLength());
}

Routine Init::CalculateLeftLength() {
    for (;;) {
        co_await WaitForSeconds(kLeftLengthInterval);
        // Tested after the wait, so once FinishJob has cleared the flag the next tick ends the
        // routine without touching the labels.
        if (!_calculatePerc) co_return;
        Drv_CarControllerV3* car = Controller();
        // The vehicle found in the scene stands in when the truck has no controller; without
        // either this tick measures nothing.
        if (!car) car = FindPlayerVehicle();
        if (car) UpdateLeftLength(car->transform().position());
    }
}

// Returns the route length driven so far and records begun and completed pieces in navperc. A
// completed piece adds its stored length, a begun one the share the truck has covered: 400
// completed plus a quarter of a 200 piece gives 450.
float Init::MeasureRouteProgress(const Vector3& truckPosition) {
    float sum = 0;
    if (!_navPath) return sum;
    for (size_t i = 0; i < _navPath->childCount(); ++i) {
        Transform& p = *_navPath->GetChild(i);
        const std::string& name = p.name();
        if (IsConnector(name)) continue;
        NavPercentage* entry = FindEntry(navperc, name);
        if (entry && entry->Completed) {
            sum += entry->Lenght;
            continue;
        }
        Spline* spline = SplineOf(p);
        if (!spline || p.childCount() == 0) continue;
        // The children are taken as points in spline order, so a piece driven against its spline
        // is entered at its last child and not at its first.
        const bool backwards = DrivenBackwards(p);
        if (!entry) {
            const Transform* entryPoint = backwards ? p.GetChild(p.childCount() - 1) : p.GetChild(0);
            // Every spline has some nearest point to the truck, so without this test distant
            // pieces would count as begun. Once a piece has an entry the distance no longer
            // matters.
            if (Distance(truckPosition, entryPoint->position()) >= kEntryDistance) continue;
        }
        const float tf = spline->NearestParameterWorld(truckPosition);
        // The parameter runs from 0 at the spline's start to 1 at its end; on a piece driven
        // backwards, 0.2 means that 0.8 of it is done.
        const float a = backwards ? 1.0f - tf : tf;
        if (a <= 0) continue;
        const float length = spline->Length();
        if (!entry) {
            navperc.push_back({name, false, length});
            // Taken after push_back, which may move the vector's contents.
            entry = &navperc.back();
        }
        // The mark is not taken back here, so turning round does not undo a completed piece. This
        // tick still adds the measured share, and the next one adds the full length.
        if (a >= kPieceCompleted) entry->Completed = true;
        sum += a * length;
    }
    return sum;
}

// Rounded down to whole kilometres: 25.5 percent of 120 km leaves 89.4, shown as "89 KM".
std::string Init::KmLeftText(float totalKm, float percent) {
    const float left = std::floor(totalKm - percent * totalKm / 100.0f);
    return FloatText(left) + " KM";
}

// The splines give just the share driven; the kilometres come from the job's own figure. With 200
// of 800 driven _navYuzde is 25, the bar stands at 0.25 and a job of 120 km shows "90 KM".
void Init::UpdateLeftLength(const Vector3& truckPosition) {
    const float sum = MeasureRouteProgress(truckPosition);
    _navPercFinishedLength = sum;
    // A route without measurable pieces shows no progress rather than no number.
    _navYuzde = _navPercTotalLength > 0 ? 100.0f - (_navPercTotalLength - sum) / _navPercTotalLength * 100.0f : 0.0f;
    if (Text* label = isInside ? KMLeftInside : KMLeft) label->text = KmLeftText(_percTotatlKm, _navYuzde);
    if (NavPercImage) NavPercImage->fillAmount = _navYuzde / 100.0f;
}

void Init::FinishJob() {
    // Ends CalculateLeftLength at its next tick, before it could write to the labels that are
    // cleared below.
    _calculatePerc = false;
    // A route shown a moment ago may still be waiting to start measuring.
    StopRoutine("CalculateNavigationLength");
    navperc.clear();
    Prefs::SetNavPercentage("");
    // Needed as well as the stored text: with measuring off and navperc empty, SaveGame would
    // otherwise write the finished job's progress back.
    savedPercentage.clear();
    if (KMLeft) KMLeft->text.clear();
    if (KMLeftInside) KMLeftInside->text.clear();
    _navPercFinishedLength = 0;
    _navYuzde = 0;
    _percTotatlKm = 0;
    _navPercTotalLength = 0;
    if (NavPercImage) NavPercImage->gameObject().SetActive(false);
    ShowDistanceStrip(false);
    if (_navPath) Destroy(&_navPath->gameObject());
    // The object may last until the end of the frame, so the reference is dropped now and later
    // calls see no route.
    _navPath = nullptr;
}

// Writes one "Name:True:12.5|" per piece, so a completed and a begun piece read
// "A:True:350|B:False:120.5|". ParseNavPercentage depends on this order and on both separators.
std::string Init::FormatNavPercentage(const std::vector<NavPercentage>& list) {
    std::string out;
    for (const NavPercentage& p : list) {
        // An entry that could not be read back as itself is not written.
        if (p.Name.empty() || p.Name.find_first_of(":|") != std::string::npos || !std::isfinite(p.Lenght)) continue;
        out += p.Name;
        out += p.Completed ? ":True:" : ":False:";
        out += FloatText(p.Lenght);
        out += '|';
    }
    return out;
}

std::vector<Init::NavPercentage> Init::ParseNavPercentage(std::string_view saved) {
    int dropped = 0;
    return ParseNavPercentage(saved, dropped);
}

// Reads what FormatNavPercentage writes. A bad entry is counted in dropped and reading goes on
// with the next: "A:True:12.5|B:maybe:3|" gives one entry and a count of 1.
std::vector<Init::NavPercentage> Init::ParseNavPercentage(std::string_view saved, int& dropped) {
    std::vector<NavPercentage> out;
    dropped = 0;
    while (!saved.empty()) {
        const size_t bar = saved.find('|');
        std::string_view part = saved.substr(0, bar);
        // Without a further bar this part was the last one. A bar at the very end leaves an empty
        // rest, so the loop stops without counting an empty entry.
        saved = bar == std::string_view::npos ? std::string_view() : saved.substr(bar + 1);
        const size_t c1 = part.find(':');
        const size_t c2 = c1 == std::string_view::npos ? c1 : part.find(':', c1 + 1);
        // An entry needs exactly two colons and a name in front of the first.
        if (c2 == std::string_view::npos || part.find(':', c2 + 1) != std::string_view::npos || c1 == 0) {
            ++dropped;
            continue;
        }
        NavPercentage e;
        e.Name = std::string(part.substr(0, c1));
        const std::string_view completed = Trim(part.substr(c1 + 1, c2 - c1 - 1));
        const std::string_view length = Trim(part.substr(c2 + 1));
        if (EqualsNoCase(completed, "True")) e.Completed = true;
        else if (!EqualsNoCase(completed, "False")) {
            ++dropped;
            continue;
        }
        // The whole text has to be a number, so "12.5x" and an empty length are refused. Of two
        // entries with the same name the first is kept.
        auto [end, ec] = std::from_chars(length.data(), length.data() + length.size(), e.Lenght);
        if (ec != std::errc() || end != length.data() + length.size() || !std::isfinite(e.Lenght) || e.Lenght < 0 ||
            FindEntry(out, e.Name)) {
            ++dropped;
            continue;
        }
        out.push_back(std::move(e));
    }
    return out;
}

// Adds the saved entries that fit to navperc and returns how many did not. Names are compared with
// the children of the route root, so the route has to be built first; without one every entry is
// dropped.
int Init::RestoreNavPercentage(std::string_view saved) {
    int dropped = 0;
    std::vector<NavPercentage> parsed = ParseNavPercentage(saved, dropped);
    for (NavPercentage& e : parsed) {
        bool onRoute = false;
        if (_navPath)
            for (size_t i = 0; i < _navPath->childCount() && !onRoute; ++i) onRoute = _navPath->GetChild(i)->name() == e.Name;
        if (!onRoute || FindEntry(navperc, e.Name)) {
            ++dropped;
            continue;
        }
        navperc.push_back(std::move(e));
    }
    if (dropped > 0)
        Log::Warning("route: ", dropped, " entr", dropped == 1 ? "y" : "ies",
                     " of the saved route progress could not be used (malformed, not a number, or no piece of this "
                     "route) and ", dropped == 1 ? "is" : "are", " ignored; the rest is restored");
    return dropped;
}

// ------------------------------------------------------------------ the intro

namespace {
// The elements the intro hides, how, and when each comes back after the engine starts.
struct IntroElement {
    const char* path;
    // Low keeps the element's x and sets y to -350; Down and ControlsDown also set x to 0, with y
    // at -350 and -450. Shrunk sets the scale to 0.
    enum { Low, Down, Shrunk, ControlsDown } how;
    // Seconds that StartAnim waits, from 1.0 to 2.3 in the table, so the groups return one after
    // another and the controls last.
    float delay;
};
constexpr IntroElement kIntroElements[] = {
    {"UI/DashBoard/RPM", IntroElement::Low, 1.0f},
    {"UI/DashBoard/Nav", IntroElement::Low, 1.0f},
    {"UI/DashBoard/BottomBg", IntroElement::Down, 1.3f},
    {"UI/DashBoard/Change Camera Button", IntroElement::Shrunk, 1.6f},
    {"UI/DashBoard/Headlights Button", IntroElement::Shrunk, 1.6f},
    {"UI/DashBoard/Tow Button", IntroElement::Shrunk, 1.6f},
    {"UI/DashBoard/Fuel", IntroElement::Shrunk, 1.6f},
    {"UI/DashBoard/TruckDamage", IntroElement::Shrunk, 1.6f},
    {nullptr, IntroElement::Shrunk, 1.6f}, // the route progress bar
    {"UI/NavMask/Masked", IntroElement::Shrunk, 1.6f},
    {"UI/Pause", IntroElement::Shrunk, 1.6f},
    {"UI/OtherButtons", IntroElement::Shrunk, 1.6f},
    {"UI/Controls", IntroElement::ControlsDown, 2.3f},
};

// Spherical interpolation of positions: direction and length each move smoothly.
Vector3 SlerpPosition(const Vector3& a, const Vector3& b, float t) {
    t = Clamp01(t);
    float la = Magnitude(a), lb = Magnitude(b);
    // A vector of almost no length has no direction to turn, so the positions are blended in a
    // straight line.
    if (la < 1e-6f || lb < 1e-6f) return Lerp(a, b, t);
    Vector3 da = a / la, db = b / lb;
    float dot = Clamp(glm::dot(da, db), -1.0f, 1.0f);
    float angle = std::acos(dot) * t;
    // This is the part of db at right angles to da; cosine and sine then turn from one towards the
    // other. From (2, 0, 0) to (0, 0, 4) at 0.5 the result has length 3 and points halfway, about
    // (2.12, 0, 2.12). For parallel or opposite vectors it is zero and the direction stays da.
    Vector3 rel = Normalized(db - da * dot);
    Vector3 dir = rel == Vector3(0) ? da : da * std::cos(angle) + rel * std::sin(angle);
    return dir * LerpUnclamped(la, lb, t);
}

// The truck itself stands in for a missing head, so the camera has something to look at whenever
// there is a truck.
SceneObject* HeadOf(SceneObject* truck) {
    if (!truck) return nullptr;
    Transform* h = truck->transform().Find("Chassis/Head");
    return h ? &h->gameObject() : truck;
}
} // namespace

// Sets up the first picture of the intro: the camera stands in front of the truck, the dashboard
// elements are moved away, and IntroStep takes over from Update.
void Init::SetStartAnim() {
    if (!truck) return;
    if (SceneObject* ui = SceneObject::Find("UI"))
        if (Transform* b = ui->transform().Find("StartEngine")) b->gameObject().SetActive(true);
    Transform& cam = transform();
    const Vector3 tp = truck->transform().position();
    const float yaw = truck->transform().eulerAngles().y;
    // The half turn makes a negative z lie in front of the truck, so -13 starts the camera well
    // ahead of it and -4.5 is the nearer goal.
    const Quaternion q = Euler(10, yaw - 180, 0);
    cam.SetPosition(tp + q * Vector3(1, 3, -13));
    // The sideways offset comes from a negative or a positive range, so the flight ends beside the
    // truck's front and not straight before it.
    const int side = Random::Value() > 0.5f ? Random::Range(-6, -3) : Random::Range(3, 6);
    const float r = Random::Range(-0.4f, 1.0f);
    animateTo = tp + q * Vector3(static_cast<float>(side), r, -4.5f);
    // The narrow view opens up again in IntroStep.
    if (auto* c = gameObject().GetComponent<Camera>()) c->fieldOfView = 20;
    if (SceneObject* head = HeadOf(truck.get())) cam.LookAt(head->transform().position());

    hidden_.clear();
    for (const IntroElement& e : kIntroElements) {
        SceneObject* o = e.path ? SceneObject::Find(e.path) : (NavPercImage ? &NavPercImage->gameObject() : nullptr);
        if (!o) continue;
        auto* rt = o->GetComponent<RectTransform>();
        // Recorded before the switch below moves or shrinks the element, because StartAnim uses
        // these values as its goal.
        Hidden h{o, rt ? rt->anchoredPosition : Vector2(0), o->transform().localScale(), e.delay};
        hidden_.push_back(h);
        switch (e.how) {
        case IntroElement::Low:
            if (rt) rt->SetAnchoredPosition({rt->anchoredPosition.x, -350});
            break;
        case IntroElement::Down:
            if (rt) rt->SetAnchoredPosition({0, -350});
            break;
        case IntroElement::ControlsDown:
            if (rt) rt->SetAnchoredPosition({0, -450});
            break;
        case IntroElement::Shrunk: o->transform().SetLocalScale(Vector3(0)); break;
        }
    }
}

// Has two phases. Until ShakeMotor sets isEngineStarted the camera drifts towards animateTo; after
// that it flies behind the truck, and once the field of view has settled the camera controller
// takes over and isCamActivated ends the intro.
void Init::IntroStep() {
    if (!truck || isCamActivated) return;
    Transform& cam = transform();
    Camera* camera = gameObject().GetComponent<Camera>();
    const float dt = Time::deltaTime();
    SceneObject* head = HeadOf(truck.get());
    if (!isEngineStarted) {
        cam.SetPosition(Lerp(cam.position(), animateTo, Clamp01(dt * 0.5f)));
        if (head) cam.LookAt(head->transform().position());
        if (camera) camera->fieldOfView = Lerp(camera->fieldOfView, 100.0f, dt);
        return;
    }
    const float yaw = truck->transform().eulerAngles().y;
    cam.SetLocalRotation(Slerp(cam.localRotation(), Euler(15, yaw, 0), dt * 4));
    // t creeps towards 50 and scales the step below, so the flight gathers speed. From 0, a frame
    // of 0.02 seconds brings it to 0.01.
    t = Lerp(t, 50.0f, dt / 100.0f);
    float back = -10;
    if (isTrailer && vcc && vcc->mouseOrbit) {
        // The orbit camera's distance, and the trailer's extra, put the flight's end behind it.
        bool found = false;
        // The values are read by field name. A distance of 8 with an extra of 6 gives -14; an
        // unreadable distance leaves the -10, and an unreadable extra counts as 0.
        Json d = ComponentRegistry::ReadField(*vcc->mouseOrbit, "distance", &found);
        Json extra = ComponentRegistry::ReadField(*vcc->mouseOrbit, "_distance");
        if (found && d.is_number()) back = -(d.get<float>() + (extra.is_number() ? extra.get<float>() : 0.0f));
    }
    // Built on the camera's own rotation, which is still turning, so the goal swings round behind
    // the truck as the rotation settles.
    const Vector3 target = truck->transform().position() + cam.rotation() * Vector3(0, 1.2f, back);
    cam.SetPosition(SlerpPosition(cam.position(), target, dt * t));
    if (camera) {
        camera->fieldOfView = Lerp(camera->fieldOfView, 60.0f, dt * 1.8f);
        // The blend nears 60 without reaching it, so close enough ends the flight and the exact
        // value is set.
        if (camera->fieldOfView < 60.1f) {
            camera->fieldOfView = 60;
            if (vcc) vcc->SetEnabled(true);
            isCamActivated = true;
            // The stored mark lets the "Warn" panel come up on the first arrival and not on later
            // ones.
            if (Stores::Plain().GetInt("IeWrn") == 0) {
                if (SceneObject* ui = SceneObject::Find("UI"))
                    if (Transform* w = ui->transform().Find("Warn")) w->gameObject().SetActive(true);
                Stores::Plain().SetInt("IeWrn", 1);
            }
        }
    }
}

// Answers the START button. The camera does not fly off yet: ShakeMotor first runs to its end and
// then sets the flag that IntroStep waits for.
void Init::StartEngine() {
    if (SceneObject* b = SceneObject::Find("UI/StartEngine")) b->SetActive(false);
    // START is the greeting's answer too: one first-start dialog at a time, and none left
    // over the road once the drive begins (the notice comes when the camera arrives).
    if (SceneObject* ui = SceneObject::Find("UI"))
        if (Transform* greeting = ui->transform().Find("Tutorial(Clone)")) greeting->gameObject().SetActive(false);
    for (const Hidden& h : hidden_)
        if (h.item) StartRoutine(StartAnim(h.delay, h.item.get()));
    StartRoutine("ShakeMotor", ShakeMotor());
}

Routine Init::StartAnim(float wait, SceneObject* item) {
    // The element may be destroyed during a wait, so it is held through a reference that is tested
    // after each one.
    Ref<SceneObject> keep = item;
    co_await WaitForSeconds(wait);
    // The reveal: the element slides and grows back to where the scene put it.
    const Hidden* h = nullptr;
    for (const Hidden& x : hidden_)
        if (x.item.get() == keep.get()) h = &x;
    if (!h || !keep) co_return;
    auto* rt = keep->GetComponent<RectTransform>();
    const Vector2 fromPos = rt ? rt->anchoredPosition : Vector2(0);
    const Vector3 fromScale = keep->transform().localScale();
    // Copied out before the first frame wait, so a later refill of hidden_ cannot leave the loop
    // with a stale pointer.
    const Vector2 toPos = h->anchoredPosition;
    const Vector3 toScale = h->scale;
    for (float a = 0; a < 1.0f;) {
        // The slide takes a quarter of a second. The cap at 1 makes the last step land exactly on
        // the goal, however long the frame was.
        a = std::min(1.0f, a + Time::deltaTime() / 0.25f);
        if (!keep) co_return;
        // Fast at first and slow at the end: halfway through the time, three quarters of the way
        // is done.
        const float e = 1 - (1 - a) * (1 - a);
        if (rt) rt->SetAnchoredPosition(fromPos + (toPos - fromPos) * e);
        keep->transform().SetLocalScale(fromScale + (toScale - fromScale) * e);
        if (a < 1.0f) co_await NextFrame();
    }
}

// Rattles the truck's head for a second and then lets the intro go on.
Routine Init::ShakeMotor() {
    const float duration = 1.0f, magnitude = 0.26f;
    float elapsed = 0;
    SceneObject* headObj = truck ? HeadOf(truck.get()) : nullptr;
    Ref<SceneObject> head = headObj;
    const Quaternion original = headObj ? headObj->transform().localRotation() : QuatIdentity();
    while (elapsed < duration) {
        elapsed += Time::deltaTime();
        // Full strength for the first three quarters, then down to nothing: 0.75 seconds gives 1,
        // 0.875 gives 0.5 and 1 gives 0.
        const float damper = 1.0f - Clamp01(elapsed / duration * 4.0f - 3.0f);
        if (head) {
            Vector3 e = head->transform().localEulerAngles();
            // The random value becomes a turn of at most 0.26 degrees either way. Each frame
            // starts from the last one's angles, so the turns add up, and the original rotation is
            // put back after the loop.
            e.x += (2 * Random::Value() - 1) * damper * magnitude;
            e.y += (2 * Random::Value() - 1) * damper * magnitude;
            head->transform().SetLocalEulerAngles(e);
        }
        co_await NextFrame();
    }
    if (head) head->transform().SetLocalRotation(original);
    // Also set when there is no head to shake, or the intro camera would wait for ever.
    isEngineStarted = true;
}

void Init::_UpdateReflectionIntensity() {
    if (!sky) return;
    // The floor of 0.25 keeps some reflection when the sky's value falls below it.
    RenderSettings::reflectionIntensity = std::max(sky->LerpValue(), 0.25f);
    if (isInterior) {
        Color f = sky->FogColor();
        // The cab's materials glow in the fog's colour, a little brighter, so they follow the time
        // of day.
        Color c(f.r + 0.1f, f.g + 0.1f, f.b + 0.1f, f.a + 1.0f);
        if (interior) interior->SetColor("_EmisColor", c);
        if (wheel) wheel->SetColor("_EmisColor", c);
    }
    if (Light* l = sky->DirectionalLight()) {
        if (!sky->IsNight()) {
            // isEnabled mirrors the light's state, so the light is switched just when day and
            // night change. It has to agree with the light at the start.
            if (!isEnabled) {
                l->SetEnabled(true);
                isEnabled = true;
            }
        } else if (isEnabled) {
            l->SetEnabled(false);
            isEnabled = false;
        }
    }
}

Routine Init::UpdateReflectionIntensity() {
    for (;;) {
        co_await WaitForSeconds(shortWait);
        _UpdateReflectionIntensity();
    }
}

// Borrows the main camera to capture the truck's surroundings for reflections. It does nothing
// without a camera, a truck or the "Cubemap" asset.
void Init::RenderCubeMap() {
    Camera* cam = Camera::main();
    if (!cam || !truck || !Resources::Exists("Cubemap")) return;
    std::string error;
    // Render textures load through the texture loader.
    auto tex = LoadAssetOfKind<Texture>("Cubemap", {"RenderTexture"}, error);
    // The type is confirmed first, because static_pointer_cast checks nothing itself.
    auto cube = tex && tex->isRenderTexture() ? std::static_pointer_cast<RenderTexture>(tex) : nullptr;
    if (!cube) {
        Log::Warning("reflection capture skipped: ", error);
        return;
    }
    Transform& ct = cam->transform();
    // Position, mask and far plane are put back at the end. A return added in between would leave
    // the player's camera hanging above the truck.
    const Vector3 pos = ct.position();
    const LayerMask mask = cam->cullingMask;
    const float far = cam->farClipPlane;
    ct.SetPosition(truck->transform().position() + Vector3(0, 10, 0));
    cam->farClipPlane = 1500;
    uint32_t m = 0;
    for (const char* layer : {"Default", "Road", "PlayerBlock", "World", "Props", "Buildings", "Tree", "FarPlane"}) {
        int l = Layers::NameToLayer(layer);
        // A layer the project does not have is skipped, since a shift by a negative number is
        // undefined. Layer 3 sets the bit of value 8.
        if (l >= 0) m |= 1u << l;
    }
    cam->cullingMask = LayerMask(m);
    cam->RenderToCubemap(*cube);
    RenderSettings::customReflection = cube;
    cam->cullingMask = mask;
    cam->farClipPlane = far;
    ct.SetPosition(pos);
}

void Init::_setPostEffects() {
    isColorGradingOn = SettingValues::ColorGrading();
    isBloomOn = SettingValues::Bloom();
    PostEffects::SetBloom(isBloomOn);
    PostEffects::SetColorGrading(isColorGradingOn);
    // Colour grading takes the wide range even together with bloom; bloom alone takes the narrow
    // one. With both off the sky keeps the range it had.
    if (sky && (isColorGradingOn || isBloomOn)) sky->colorRange = isColorGradingOn ? SkyColorRange::HDR : SkyColorRange::LDR;
}

} // namespace game
