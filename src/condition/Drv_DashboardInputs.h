#pragma once
// The dashboard's instruments on "UI/DashBoard": speed and gear labels (outside and in the
// cab), the rev-counter and speedometer needles, the clock, and the fuel gauge.
//
// The vehicle controller works out the instantaneous consumption every frame; this
// component samples it every 0.07 s, and every 70 samples (about 5 s) takes the sum off
// the fuel gauge, updates the clock, raises the low-fuel warning below 0.3 and the run-out
// below 0.01 (engine stopped, service button shown, and the dashboard buttons on the same
// object keep the engine from starting until a service clears them). An empty tank never
// lets the player's engine start, whichever button asks, and every run-out stops it, also
// after a refill. The gauge's fill amount is the live fuel level (1 = full); the world save
// copies it to Prefs.Fuel.
//
//   {"type": "Drv_DashboardInputs", "RPMNeedle": "UI/DashBoard/RPM/Needle",
//    "KmhNeedle": "UI/DashBoard/KMH/Needle", "KMHLabel": "UI/DashBoard/KMH/Text",
//    "KMHLabelInside": "...", "SpeedType": "...", "GearLabel": "...", "GearLabelInside": "...",
//    "Hour": "UI/DashBoard/Clock/Text", "FuelGuage": "UI/DashBoard/Fuel/Radial"}
//
// The gauge's parent holds the children "Message" (with "Image/Text") and "FuelRunOut".
// The display path allocates nothing: speeds 0..199 take texts built once at start, and
// every other label is written through a small stack buffer into the label's own string.
#include <array>
#include <string>

#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "world/CabGauges.h"

namespace platform {
class Drv_CarControllerV3;
class Sky;
class Text;
class Image;
} // namespace platform

namespace game {

class Drv_DashboardInputs : public platform::Component, public CabGauges {
public:
    // Tracked: a truck removed in a truck change reads as none until SetLabels binds the new one.
    platform::Ref<platform::Drv_CarControllerV3> currentCarController;
    // The in-cab camera points these at the cab's own needles while it is on.
    platform::Ref<platform::SceneObject> RPMNeedle;
    platform::Ref<platform::SceneObject> KmhNeedle; // optional
    platform::Ref<platform::Sky> sky;
    platform::Ref<platform::Text> KMHLabel;
    platform::Ref<platform::Text> KMHLabelInside;
    platform::Ref<platform::Text> SpeedType;
    platform::Ref<platform::Text> GearLabel;
    platform::Ref<platform::Text> GearLabelInside;
    platform::Ref<platform::Text> Hour;
    platform::Ref<platform::Image> FuelGuage;
    bool isInside = false; // the in-cab labels are in use
    static constexpr float kAbsurdSpeed = 250; // km/h
    float RPMNeedleRotation = 0; // engineRPM / 70
    float KMHNeedleRotation = 0;
    // How the rev-counter needle stands for RPMNeedleRotation r: at rpmNeedleZero −
    // r × rpmNeedleDegrees about z. Each dial face sets them so that its scale reads true;
    // the defaults (100, 1) sweep only 33 degrees from 0 to 2,300 rpm, too little for an eye
    // to read, so the scene's faces spread the revs over their whole arc.
    float rpmNeedleZero = 100;
    float rpmNeedleDegrees = 1;
    bool isKmh = true;
    std::array<std::string, 201> kmhStrings; // "0" .. "199"; the last slot stays empty
    float totalConsumption = 0;
    platform::WaitForSeconds shortWait{0.07f};
    int x = 0; // steps of the display routine since the last drain
    bool messageShown = false; // the low-fuel warning is raised once while the world runs
    bool isFuelRunOut = false; // until the tank is refilled; every run-out stops the engine

    static void Fields(platform::FieldSet<Drv_DashboardInputs>& f);
    void Start() override;

    // Binds to the player's truck and sets the gauge from Prefs.Fuel.
    void SetLabels();
    // The player's truck (tagged "Player") that became active takes over the gauges
    // (copies named "...Clone" and every other vehicle do not).
    void GetVehicle(platform::Drv_CarControllerV3& controller);
    void ShowFuelMessage();
    void FuelRunOut();
    // The gauge reads empty (below the run-out level).
    bool OutOfFuel() const;
    // Whether this controller's engine may start: not the player's truck on an empty tank
    // (which raises the run-out, so the service is offered at once).
    bool EngineMayStart(const platform::Drv_CarControllerV3& controller);
    static constexpr float kRunOutLevel = 0.01f;

    // One step of the display routine: labels, needles, consumption sample.
    void GetValues();
    // Every 70 steps: clock, fuel drain, warning and run-out.
    void GetValues2();

    // The number shown for a controller gear going forward ("D" + this); 0 outside the box.
    static int DisplayedGear(int currentGear);

    // Registers the dashboard with the vehicle package so that a player truck switched on
    // reports itself (GetVehicle).
    static void InstallVehicleHook();
    // The cab camera hands over the needles to drive as the driver sits in or leaves the cab.
    void UseNeedles(bool insideCab, platform::SceneObject* rpmNeedle, platform::SceneObject* kmhNeedle) override;

private:
    platform::Routine LateDisplay();
    platform::Routine HideFuelMessage();
    void SetSpeedLabel(platform::Text& label, float kmh) const;
    void SetGearLabel(platform::Text& label) const;
    void SetClock(platform::Text& label, float hour) const;
};

} // namespace game
