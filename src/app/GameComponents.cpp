/*
 * Ties the game's component classes to the names content uses for them, and hangs the game's
 * answers on hooks that belong to other subsystems. It all happens in one call that takes effect
 * only the first time. The callbacks set here capture nothing: they look up scene objects or
 * stored preferences when they are called, so they keep no pointer into a scene and can be
 * installed before one is loaded.
 */
#include "app/ComponentLists.h"

#include "autopilot/AttractTimer.h"
#include "autopilot/Autopilot.h"
#include "cockpit/DashboardButtons.h"
#include "cockpit/DriveKeys.h"
#include "cockpit/Drv_MobileButtons.h"
#include "cockpit/SteeringWheel.h"
#include "cockpit/TouchControlsFade.h"
#include "cockpit/WiperAnim.h"
#include "cockpit/AnimateLight.h"
#include "cockpit/ClickBehaviour.h"
#include "cockpit/OtherButton.h"
#include "condition/Drv_DashboardInputs.h"
#include "condition/RepairAndGas.h"
#include "condition/RescueTruck.h"
#include "condition/TruckDamage.h"
#include "frontend/InitMultiplayer.h"
#include "frontend/MenuChange.h"
#include "frontend/MenuEnable.h"
#include "frontend/MenuInstantiate.h"
#include "frontend/OnSettingsEnable.h"
#include "frontend/QuickPause.h"
#include "frontend/SettingMenuButtons.h"
#include "frontend/MoveRoad.h"
#include "frontend/TruckChange.h"
#include "frontend/WaitingRoom.h"
#include "frontend/WelcomeButtons.h"
#include "frontend/WelcomeInit.h"
#include "garage/StageOrbit.h"
#include "garage/TruckDetail.h"
#include "garage/TruckList.h"
#include "garage/rep2.h"
#include "garage/reposition.h"
#include "garage/skindaf.h"
#include "garage/skinevent.h"
#include "garage/texture.h"
#include "garage/truckpos.h"
#include "jobs/CompanyStats.h"
#include "jobs/DeliverArea.h"
#include "jobs/JobFunctions.h"
#include "jobs/JobList.h"
#include "jobs/OpenJobList.h"
#include "jobs/ParkSpot.h"
#include "parking/ParkingComponents.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/services/GameServices.h"
#include "platform/vehicle/Drv_CarControllerV3.h"
#include "social/AchievementsPage.h"
#include "social/AdsControl.h"
#include "social/Banner.h"
#include "social/JobAds.h"
#include "social/Rate.h"
#include "social/WatchAds.h"
#include "social/baneer3.h"
#include "social/offers.h"
#include "state/Prefs.h"
#include "weather/LightFlicker.h"
#include "weather/MagicBall.h"
#include "weather/MeshSize.h"
#include "weather/PlayEffects.h"
#include "weather/SineCosineMovement.h"
#include "weather/TextureOverlay.h"
#include "weather/WindscreenDrops.h"
#include "weather/Ligtning.h"
#include "weather/WeatherTs.h"
#include "world/CameraAttachTo.h"
#include "world/CameraHooks.h"
#include "world/CameraLookAt.h"
#include "world/CameraMouseOrbit.h"
#include "world/CameraOrbit.h"
#include "world/ConnectCollider.h"
#include "world/Init.h"
#include "world/LoadMap.h"
#include "world/MenuNavigationCamera.h"
#include "world/MirrorCamera.h"
#include "world/NavigationCamera.h"
#include "world/NavigationPath.h"
#include "world/OrbitMap.h"
#include "world/SetCity.h"
#include "world/TunnelEnterExit.h"

namespace app {

// The profile name and the camera mode are handed over as functions, not as values. Each query
// therefore reads the preferences again and follows a change made since; registering does not
// itself read them.
void RegisterGameComponents() {
    using namespace game;
    static bool done = false;
    // The flag is set before the work, so a call made from within the registration would return at
    // once. It is a plain bool without a lock, so two threads must not make the first call
    // together.
    if (done) return;
    done = true;
    using platform::RegisterComponent;
    // The string is what content is matched against, the template argument is the class behind it.
    // Each pair here is spelt alike, odd spellings and lower case included (baneer3, Ligtning,
    // skindaf). Correcting a string without changing the content that uses it would leave that
    // content naming an unregistered type; renaming only the class would not.
    RegisterComponent<Init>("Init");
    RegisterComponent<ConnectCollider>("ConnectCollider");
    RegisterComponent<SettingMenuButtons>("SettingMenuButtons");
    RegisterComponent<LoadMap>("LoadMap");
    RegisterComponent<SetCity>("SetCity");
    RegisterComponent<TunnelEnterExit>("TunnelEnterExit");
    RegisterComponent<Drv_MobileButtons>("Drv_MobileButtons");
    RegisterComponent<SteeringWheel>("SteeringWheel");
    RegisterComponent<DashboardButtons>("DashboardButtons");
    RegisterComponent<DriveKeys>("DriveKeys");
    RegisterComponent<TouchControlsFade>("TouchControlsFade");
    RegisterComponent<QuickPause>("QuickPause");
    RegisterComponent<OnSettingsEnable>("OnSettingsEnable");
    RegisterComponent<MenuEnable>("MenuEnable");
    RegisterComponent<MenuChange>("MenuChange");
    RegisterComponent<MenuInstantiate>("MenuInstantiate");
    RegisterComponent<TruckChange>("TruckChange");
    RegisterComponent<InitMultiplayer>("InitMultiplayer");
    RegisterComponent<WaitingRoom>("WaitingRoom");
    RegisterComponent<CompanyStats>("CompanyStats");
    RegisterComponent<DeliverArea>("DeliverArea");
    RegisterComponent<ParkSpot>("ParkSpot");
    RegisterComponent<JobFunctions>("JobFunctions");
    RegisterComponent<Autopilot>("Autopilot");
    RegisterComponent<AttractTimer>("AttractTimer");
    RegisterComponent<AdsControl>("AdsControl");
    RegisterComponent<WatchAds>("WatchAds");
    RegisterComponent<JobAds>("JobAds");
    RegisterComponent<Banner>("Banner");
    RegisterComponent<baneer3>("baneer3");
    RegisterComponent<offers>("offers");
    RegisterComponent<CameraMouseOrbit>("CameraMouseOrbit");
    RegisterComponent<CameraAttachTo>("CameraAttachTo");
    RegisterComponent<CameraLookAt>("CameraLookAt");
    RegisterComponent<MirrorCamera>("MirrorCamera");
    RegisterComponent<NavigationPath>("NavigationPath");
    RegisterComponent<NavigationCamera>("NavigationCamera");
    RegisterComponent<OrbitMap>("OrbitMap");
    RegisterComponent<MenuNavigationCamera>("MenuNavigationCamera");
    RegisterComponent<CameraOrbit>("CameraOrbit");
    // These hooks are not component types, but they go in during the same guarded pass and so are
    // installed once.
    InstallCameraHooks();
    // The "ConnectTrailer" button, key and pad button: the world couples, then the cockpit
    // and the gauges pick up the trailer.
    DashboardButtons::connectTrailer = [] {
        // Looked up at each press because the callback outlives any one scene. In a scene without
        // an Init the press does nothing.
        Init* init = Init::Find();
        // When coupling reports false the callback ends here, and the buttons, touch controls and
        // gauges are left as they were. The refreshes below must stay after this call, since they
        // are there to show its outcome.
        if (!init || !init->ConnectTrailer()) return;
        // The three refreshes do not depend on one another: a scene lacking one of these parts
        // still gets the others updated.
        if (DashboardButtons* dash = DashboardButtons::Find()) dash->SetButtons();
        // The object is found by its path in the scene. If the content renames or moves it, the
        // lookup gives null and this refresh is skipped without a message; the same holds for the
        // dashboard path below.
        if (platform::SceneObject* controls = platform::SceneObject::Find("UI/Controls"))
            if (auto* touch = controls->GetComponent<Drv_MobileButtons>()) touch->SetController();
        if (platform::SceneObject* dash = platform::SceneObject::Find("UI/DashBoard"))
            if (auto* gauges = dash->GetComponent<Drv_DashboardInputs>()) gauges->SetLabels();
    };
    RegisterComponent<Drv_DashboardInputs>("Drv_DashboardInputs");
    RegisterComponent<TruckDamage>("TruckDamage");
    RegisterComponent<RepairAndGas>("RepairAndGas");
    RegisterComponent<RescueTruck>("RescueTruck");
    // A player truck switched on reports itself to the dashboard's gauges.
    Drv_DashboardInputs::InstallVehicleHook();

    RegisterComponent<TruckList>("TruckList");
    RegisterComponent<TruckDetail>("TruckDetail");
    RegisterComponent<StageOrbit>("StageOrbit");
    // The skins and the showroom's small pieces.
    RegisterComponent<skinevent>("skinevent");
    RegisterComponent<texture>("texture");
    RegisterComponent<skindaf>("skindaf");
    RegisterComponent<truckpos>("truckpos");
    RegisterComponent<reposition>("reposition");
    RegisterComponent<rep2>("rep2");
    RegisterComponent<AchievementsPage>("AchievementsPage");
    RegisterComponent<JobList>("JobList");
    RegisterComponent<OpenJobList>("OpenJobList");

    // The weather and the cab's wipers.
    RegisterComponent<WeatherTs>("WeatherTs");
    RegisterComponent<Ligtning>("Ligtning");
    RegisterComponent<LightFlicker>("LightFlicker");
    RegisterComponent<WiperAnim>("WiperAnim");
    RegisterComponent<AnimateLight>("AnimateLight");
    RegisterComponent<ClickBehaviour>("ClickBehaviour");
    RegisterComponent<OtherButton>("OtherButton");
    RegisterComponent<SineCosineMovement>("SineCosineMovement");
    RegisterComponent<TextureOverlay>("TextureOverlay");
    RegisterComponent<MeshSize>("MeshSize");
    RegisterComponent<MagicBall>("MagicBall");
    RegisterComponent<PlayEffects>("PlayEffects");
    RegisterComponent<WindscreenDrops>("WindscreenDrops");

    // The local game-services profile is the player's stored name.
    platform::LocalGameServices::profileName = [] { return Prefs::Player(); };
    // The welcome menu and the social links.
    RegisterComponent<WelcomeInit>("WelcomeInit");
    RegisterComponent<WelcomeButtons>("WelcomeButtons");
    RegisterComponent<MoveRoad>("MoveRoad");
    RegisterComponent<Rate>("Rate");

    // The parking-level mode.
    RegisterParkingComponents();

    // The vehicle package asks the game for the camera mode the player chose last.
    platform::Drv_CarControllerV3::cameraModeProvider = [] { return Prefs::Camera(); };
}

} // namespace app
