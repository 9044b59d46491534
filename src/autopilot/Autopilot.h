#pragma once
// The game drives itself: the player's truck is handed to the game's own driver, which plays
// the career loop as a player would, through the same controls. It takes the first job it
// may from the city's job board, backs under the trailer and couples it, follows the route's
// pieces (keeping right, slowing for bends, keeping its distance to the traffic ahead),
// switches the lights on at night and the wipers in rain, drives into the destination's
// delivery bay and parks the trailer by hand, presses Continue and starts over. Any pedal
// or steering input of the player's turns it off at once.
//
// One object "Autopilot", kept across scene loads, carries it; `Engage` makes it. The pedal
// and wheel positions come from `AutopilotDriver` each frame the touch controls ask for them
// (`DriveAssist`); the buttons are pressed through their own click paths.
#include <functional>
#include <string>
#include <vector>

#include "autopilot/AutopilotDriver.h"
#include "cockpit/DriveAssist.h"
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class Drv_CarControllerV3;
class SceneObject;
class TrafficSpawner;
}

namespace game {

class Autopilot : public platform::Component, public DriveAssist {
public:
    enum class Phase {
        Idle,      // no truck to drive (another scene), or handed back
        ToJobPad,  // driving onto the city's job pad
        Board,     // taking a job from the board
        ToTrailer, // lining up ahead of the trailer
        Reverse,   // backing under it
        Route,     // out of the city, the highways, into the destination's yard
        Park,      // into the delivery bay
        Payout,    // the payout panel: Continue
    };

    bool on = false;
    // The attract mode: the camera cycles its views while the game plays itself.
    bool attract = false;
    float cruiseKmh = 80;      // on the highways
    float cameraSeconds = 12;  // the attract mode's time on each camera view
    Phase phase = Phase::Idle;
    int deliveries = 0;        // completed since it was switched on
    int rescues = 0;           // road assistance called (stuck or on its side)
    int overtakes = 0;         // slower vehicles passed (out into the fast lane and back)
    std::string status;        // what it is doing, for scripts and the log
    // The last decision, for scripts: metres of path left, metres off it, the speed asked.
    float distanceLeft = 0, crossTrack = 0, targetKmh = 0;

    static void Fields(platform::FieldSet<Autopilot>& f);

    // The one autopilot, made (and kept across scenes) on first use; switched on or off.
    static Autopilot& Engage(bool attractMode = false);
    static void Disengage();
    static Autopilot* Find();
    // For the welcome scene: open the world and let the game play itself, cycling cameras.
    static void StartAttractMode();
    // Told after each delivery's Continue (the soak checks its books there).
    static inline std::function<void(const Autopilot&)> onDelivered;

    void OnDestroy() override;
    void Update() override;

    // DriveAssist
    void Drive(Drv_MobileButtons::Presses& presses) override;
    void PlayerTookOver() override;

    void SetOn(bool value);
    const AutopilotDriver& driver() const { return driver_; }

private:
    void Think(platform::Drv_CarControllerV3& car);
    void Enter(Phase p, const std::string& why);
    bool PressButton(const std::string& path);
    bool Dismiss();
    void Lights(platform::Drv_CarControllerV3& car);
    void Cameras();
    void Key(const char* dashboardKey);
    void Couple();
    bool Stopped(const platform::Drv_CarControllerV3& car) const;
    // A yard's point in its own axes: u away from the city centre, v to the right.
    bool YardPoint(const std::string& city, float u, float v, platform::Vector2& out) const;
    bool PathToJobPad(platform::Drv_CarControllerV3& car);
    bool PathToTrailer(platform::Drv_CarControllerV3& car, bool reverse);
    bool PathAlongRoute(platform::Drv_CarControllerV3& car);
    bool PathIntoBay(platform::Drv_CarControllerV3& car);
    // Selects the first row the player may take (past those refused); press false only asks.
    bool TakeFirstJob(bool press = true);
    AutopilotDriver::Sense Sense(platform::Drv_CarControllerV3& car);
    // The turn signal as the driver wants it (overtaking), set through the stalk.
    void Signal();

    AutopilotDriver driver_;
    std::vector<AutopilotDriver::Vehicle> traffic_; // the traffic near the truck, this frame
    int signal_ = 0;    // the turn signal the driver wants
    int signalled_ = 0; // the one the autopilot has switched on
    AutopilotDriver::Pass lastPass_ = AutopilotDriver::Pass::None;
    float wait_ = 0;       // game seconds until the next button press
    float stillFor_ = 0;   // seconds the truck has stood still while it should move
    float noProgress_ = 0; // seconds the route has not got shorter (waiting on traffic, circling)
    float bestLeft_ = 0;   // the least distance left on the route so far
    bool refuel_ = false;  // on the way to the job pad through the yard's filling station
    float cameraTimer_ = 0;
    float lightsTimer_ = 0;
    bool registered_ = false;
    int refusedRows_ = 0;
    float thinkTimer_ = 0;
    platform::Ref<platform::TrafficSpawner> spawner_; // rows of the board that refused the truck this visit
};

} // namespace game
