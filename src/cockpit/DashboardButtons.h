#pragma once
// The cockpit buttons of the driving screen: every one is wired in content to OnClick with
// its key. Also blinks the turn signals and hazard lights and holds the cruise-control speed.
#include <functional>
#include <string>

#include "cockpit/CruiseGovernor.h"
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class Drv_CarControllerV3;
class Image;
class AudioSource;
} // namespace platform

namespace game {

class DashboardButtons : public platform::Component {
public:
    platform::Ref<platform::Drv_CarControllerV3> carController;
    platform::Ref<platform::SceneObject> trailer;
    platform::Image* Headlights = nullptr;
    platform::Image* leftIndicator = nullptr;
    platform::Image* rightIndicator = nullptr;
    platform::Image* leftIndicatorButton = nullptr;
    platform::Image* rightIndicatorButton = nullptr;
    platform::Image* hazardButton = nullptr;
    platform::Image* wiperButton = nullptr;
    platform::Ref<platform::SceneObject> truckLeftIndicator, truckRightIndicator;
    platform::Ref<platform::SceneObject> trailerLeftIndicator, trailerRightIndicator;
    bool gearReverse = false;
    platform::Ref<platform::AudioSource> stick;
    int wipers = 0;
    bool otherButtons = false;
    bool isWreckOrFuelOut = false;
    float ccSpeed = 0;
    float shortWait = 0.5f;
    float longWait = 3.0f;
    std::string signal;
    int signalTime = 0;
    bool blinking = false;

    static void Fields(platform::FieldSet<DashboardButtons>& f);
    void Awake() override;

    void SetButtons();
    void OnClick(std::string button);
    void SignalClick(const std::string& direction);
    void Signal(const std::string& direction, bool isOn);
    void CancelCC(bool warn);
    platform::Routine LightBlinking();
    platform::Routine CheckCC();
    platform::Routine _CancelCC();

    // What the tow key does; the world's coupling sets it. Unset, the key does nothing.
    static inline std::function<void()> connectTrailer;

    // ---- the remote road service, offered by the "FuelRunOut" and "Wreck" buttons of a
    // truck stranded out of fuel or wrecked: the need-dependent price plus a call-out fee,
    // or free for an advertisement. Either restarts the engine and clears the lock.
    static constexpr int kServiceFee = 500;
    static constexpr double kRemoteFuelPrice = 1080; // a full tank, called out
    static constexpr double kRemoteRepairPrice = 500; // a wreck made whole
    void RemoteOffer(bool fuel);
    void GasService(bool isRewarded, int cost);
    void RepairService(bool isRewarded, int cost2);

    // The dashboard of the scene ("UI/DashBoard"), or null.
    static DashboardButtons* Find();

private:
    void Click();
    void HeadlightCycle();
    void Wiper();
    void GearSelector();
    void GearUp();
    void GearDown();
    void CameraStep();
    void ToggleOtherButtons();
    void CruiseControl();
    void ReverseLamps(bool on);
    void ReverseSound(bool on);
    void SetCruiseOutput(float throttle, float brake);
    CruiseGovernor::Truck CruiseFigures() const;
    platform::SceneObject* Truck() const;
    CruiseGovernor cruise_;
};

} // namespace game
