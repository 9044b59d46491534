#pragma once
// The speed hold of cruise control. A throttle held at a fixed share does not hold a
// speed: a truck needs a tenth of its engine on a level road and all of it up a hill, and
// gains speed downhill with the throttle closed. So the hold works in accelerations: the
// speed error asks for an acceleration (with an integral part that learns the road's load
// and slope), which the truck's own figures turn into throttle, or, past what the engine
// brakes with the throttle closed, into the retarder.
//
//   game::CruiseGovernor hold;
//   auto out = hold.Step(set, {car.speed, mass, car.DriveForcePerThrottle(), brakes}, dt);
namespace game {

class CruiseGovernor {
public:
    struct Truck {
        float kmh = 0;                // speed now
        float mass = 0;               // kilograms, truck and coupled trailer
        float drivePerThrottle = 0;   // newtons of pull per unit of throttle, current gear
        float brakePerInput = 0;      // newtons of the brakes at a full pedal
    };
    struct Output {
        float throttle = 0; // 0..1
        float brake = 0;    // 0..kMaxBrake, the retarder's share of the brake pedal
    };

    // Response of the hold: per m/s of speed error, m/s² asked at once and per second.
    static constexpr float kGain = 0.6f;
    static constexpr float kIntegralGain = 0.12f;
    // What the engine brakes with a closed throttle is worth about this much (m/s²); only
    // a hold asking to slow down more than that calls the retarder.
    static constexpr float kEngineBraking = 0.25f;
    static constexpr float kMaxBrake = 0.35f;

    // Forgets what was learned; the next step starts from `throttle` held.
    void Reset(const Truck& truck, float throttle);
    Output Step(float setKmh, const Truck& truck, float dt);

    float learned() const { return integral_; }

private:
    float integral_ = 0; // m/s², the part of the asked acceleration that carries the road's load
};

} // namespace game
