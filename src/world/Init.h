#pragma once
// The world controller on the main camera: rebuilds the drive from the saved game when
// the world opens (truck, pose, clock, gauges, job trailer, settings), fades the scene
// in, and writes the world state back whenever the app is paused or quits.
//
// The same component sits in the parking levels, where it only switches on the truck
// that the level placed.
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
    // Applies a quality level by its settings key ("QualityLow", "QualityMedium",
    // "QualityHigh"). The settings menu, above the world, owns what a level changes; the
    // program wires it in (app/GameComponents.cpp). Unset, the stored level is not applied.
    static inline void (*applyQuality)(std::string_view quality) = nullptr;
    void SetTruck();
    void SpawnTrailer();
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

    // The world scene's build index; everything marked "world only" is skipped elsewhere.
    static constexpr int kWorldSceneIndex = 1;
    static bool InWorldScene();
    // The scene's one world controller (on the main camera), or null.
    static Init* Find();

    // The player's vehicle controller (on `truck`), or null.
    platform::Drv_CarControllerV3* Controller() const;

private:
    void IntroStep();
    // An intro element as the scene made it, to bring it back to when it is revealed.
    struct Hidden {
        platform::Ref<platform::SceneObject> item;
        platform::Vector2 anchoredPosition{0};
        platform::Vector3 scale{1};
        float delay = 0;
    };
    std::vector<Hidden> hidden_;
    void PlaceTruck();
    void BindTruckMaterials();
    void ActivateAllSections();
    void DeactivateSections();
};

} // namespace game
