#pragma once
// The world controller on the main camera: rebuilds the drive from the saved game when
// the world opens (truck, pose, clock, gauges, job trailer, settings), fades the scene
// in, and writes the world state back whenever the app is paused or quits, every 30 s of
// play and soon after each milestone (a city reached, a change of money, a delivery), so
// that a crash or a kill loses at most the last 30 s of driving.
//
// The same component sits in the parking levels, where it only switches on the truck
// that the level placed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class Sky;
class VehicleCameraController;
class Drv_CarControllerV3;
class Material;
class Text;
class Image;
} // namespace platform

namespace game {

class Init : public platform::Component {
public:
    struct NavPercentage {
        std::string Name;
        bool Completed = false;
        float Lenght = 0;
        static void Fields(platform::FieldSet<NavPercentage>& f);
    };

    // ---- set in the scene
    bool setMobileButtons = false;
    bool startAnimate = false;
    bool RememberPosition = true;
    bool isInside = false;
    bool isInterior = true;

    // ---- found or made at start
    platform::Sky* sky = nullptr;
    platform::VehicleCameraController* vcc = nullptr;
    platform::Ref<platform::SceneObject> truck;
    platform::Ref<platform::Transform> trailerTransform;
    bool isEngineStarted = false;
    bool isCamActivated = false;
    bool isTrailer = false;
    platform::Material* interior = nullptr;
    platform::Material* wheel = nullptr;
    bool isColorGradingOn = false;
    bool isBloomOn = false;
    platform::Ref<platform::Transform> _navPath;
    std::string savedPercentage;
    std::vector<NavPercentage> navperc;
    bool _calculatePerc = false;
    float _percTotatlKm = 0;
    float _navPercTotalLength = 0;
    float _navPercFinishedLength = 0;
    float _navYuzde = 0;
    platform::Text* KMLeft = nullptr;
    platform::Text* KMLeftInside = nullptr;
    platform::Image* NavPercImage = nullptr;
    bool isLoaded = false;
    bool isMapSet = false;
    float clor = 1;
    platform::Ref<platform::SceneObject> Transition;
    platform::Vector3 animateTo{0};
    float t = 10;
    float shortWait = 1;
    bool isEnabled = true;

    static void Fields(platform::FieldSet<Init>& f);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // ---- operations other parts of the game call
    void SaveGame();
    void SetResolution(float res);
    void LoadSettings();
    void SetTruck();
    // Puts the job's trailer into the world: waiting at the pick-up city's trailer spot, or
    // coupled behind the truck when the saved game says so. Throws when the template or
    // the spot is missing; nothing is left behind then.
    void SpawnTrailer();
    // The coupling action behind the "ConnectTrailer" button: joins the waiting trailer to
    // the truck and starts the route guidance. False when there was nothing to couple
    // (no trailer, or it is coupled already); the cockpit then has nothing to refresh.
    bool ConnectTrailer();
    // The trailer's heading when a coupled trailer is restored: the saved one, unless it is
    // exactly the identity (never saved) or positions are not remembered here; then the truck's.
    static platform::Quaternion TrailerRotationToRestore(const platform::Quaternion& saved,
                                                         const platform::Quaternion& truckRotation,
                                                         bool rememberPosition);
    // The component that wears the cargo down, put on the trailer marked isTrailer (when
    // the build has it).
    static constexpr const char* kDamageComponent = "TruckDamage";
    // A truck standing within this many metres of the trailer spot is moved off it.
    static constexpr float kClearSpawnRadius = 7.0f;

    // ---- route guidance
    // Builds the current job's route (instantiate) and shows it and starts measuring the
    // progress along it (setActive).
    void SetNavigation(bool instantiate, bool setActive);
    platform::Routine CalculateNavigationLength();
    platform::Routine CalculateLeftLength();
    // Removes the route and forgets its progress (a job delivered or cancelled).
    void FinishJob();
    // The distance strip under the mini-map, shown while a route is followed.
    void ShowDistanceStrip(bool shown);
    // The saved form of the route progress, and back.
    static std::string FormatNavPercentage(const std::vector<NavPercentage>& list);
    static std::vector<NavPercentage> ParseNavPercentage(std::string_view saved);
    // The same, counting the entries left out: malformed ones, lengths that are not a
    // finite number of metres, names given twice.
    static std::vector<NavPercentage> ParseNavPercentage(std::string_view saved, int& dropped);
    // Takes the saved progress into `navperc` for the pieces of the current route; what
    // cannot be used (see above, and pieces the route does not have) is said once in the
    // log and left out. Returns how many entries were left out.
    int RestoreNavPercentage(std::string_view saved);
    // One pass of the distance-left update: measures the progress from `truckPosition`,
    // then writes the percentage, the kilometres label and the bar.
    void UpdateLeftLength(const platform::Vector3& truckPosition);
    // Metres covered along the route from `truckPosition`, marking and adding pieces.
    float MeasureRouteProgress(const platform::Vector3& truckPosition);
    // The sum of the lengths of the route's counted pieces (connectors, named with "-",
    // are drawn but not counted).
    float RouteLength() const;
    // "<n> KM": the whole kilometres left of `totalKm` with `percent` covered.
    static std::string KmLeftText(float totalKm, float percent);
    // A piece starts to count once the truck comes this close to its entry, and is done
    // at this share of its length.
    static constexpr float kEntryDistance = 120.0f;
    static constexpr float kPieceCompleted = 0.99f;
    static constexpr float kNavigationDelay = 1.0f;
    static constexpr float kLeftLengthInterval = 3.0f;
    void SetUpgrade();
    void _setPostEffects();

    // ---- intro, engine start and the cab's lighting
    void SetStartAnim();
    void StartEngine();
    platform::Routine StartAnim(float wait, platform::SceneObject* item);
    platform::Routine ShakeMotor();
    void _UpdateReflectionIntensity();
    platform::Routine UpdateReflectionIntensity();
    void RenderCubeMap();

    // The render size is the native size divided by the resolution setting, within these.
    static constexpr float kMinResolution = 1.0f;
    static constexpr float kMaxResolution = 8.0f;
    static constexpr int kMaxScreenSide = 16384;
    // A saved truck position is trusted within this many metres of the origin (the map
    // spans about ten kilometres each way), with ground at most kGroundBelow metres under
    // it, looked for from kProbeAbove metres above it (the truck's origin rests a little
    // above the road).
    static constexpr float kWorldExtent = 100000.0f;
    static constexpr float kGroundBelow = 50.0f;
    static constexpr float kProbeAbove = 0.5f;
    // How far the truck must move from where a rejected pose put it before it is saved.
    static constexpr float kMovedDistance = 1.0f;
    static constexpr float kAutosaveSeconds = 30.0f;
    static constexpr float kMilestoneSaveSeconds = 1.0f;
    // The divisor a resolution setting renders at: within the limits above, and native
    // for a setting that is not a positive number (which SetResolution ignores).
    static float RenderDivisor(float setting);

    // The world scene's build index; everything marked "world only" is skipped elsewhere.
    static constexpr int kWorldSceneIndex = 1;
    static bool InWorldScene();
    // The scene's one world controller (on the main camera), or null.
    static Init* Find();

    // The player's vehicle controller (on `truck`), or null.
    platform::Drv_CarControllerV3* Controller() const;

private:
    void GreetFirstStart();
    void ChooseDriveInput();
    void IntroStep();
    // An intro element as the scene made it, to bring it back to when it is revealed.
    struct Hidden {
        platform::Ref<platform::SceneObject> item;
        platform::Vector2 anchoredPosition{0};
        platform::Vector3 scale{1};
        float delay = 0;
    };
    std::vector<Hidden> hidden_;
    // ---- where the truck starts
    // A saved pose is used only when it is a number, within the world and above ground;
    // the ground is looked for at Start, once every collider of the scene is in.
    void PlaceTruck();
    void CheckGroundUnderSavedPose();
    void RejectSavedPose(const platform::Vector3& saved, const char* why);
    platform::SceneObject* SpawnPointFor(const std::string& city) const;
    bool checkGround_ = false;
    // After a rejected pose the save keeps it until the truck has moved from where it was
    // put instead, so a start that went wrong does not cost the player their place.
    bool keepSavedPose_ = false;
    platform::Vector3 placedAt_{0};

    // ---- saving while driving, so that a crash or a kill loses little: every
    // kAutosaveSeconds of play, and soon after a milestone (a city reached, money paid or
    // spent, a delivery); milestones closer together than kMilestoneSaveSeconds share a save.
    void AutosaveStep();
    bool MilestonePassed();
    float sinceSave_ = 0;
    bool saveWanted_ = false;
    struct Seen {
        std::uint32_t moneyBits = 0; // compared as bits: money that is not a number never equals itself
        int completedJobs = 0;
        std::string city;
    } seen_;
    void BindTruckMaterials();
    // ---- the trailer
    // Joins the trailer's joint to the truck with the king-pin on the fifth wheel, at the
    // trailer's current heading, and lets the trailer's body move.
    void CoupleTrailerJoint(platform::SceneObject& trailer);
    // The coupling triggers of truck and trailer on or off.
    void SetStaticChildren(platform::SceneObject* trailer, bool on);
    void RefreshOrbitTrailer();
    void ActivateAllSections();
    void DeactivateSections();
};

} // namespace game
