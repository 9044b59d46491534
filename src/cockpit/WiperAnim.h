#pragma once
// One windscreen wiper of the cab ("Wiper1", "Wiper2" under "Chassis/Head/Interior/Wiper").
// It sweeps its object from the rest angle up across the glass and back, one stroke after
// another, at `speed` (the weather sets 0.7 for the slow stage, 1 for the fast one). Told
// to stop, it finishes the stroke it is in and hides itself at the rest angle; the weather
// shows it again when a stage is chosen. A stop request is not withdrawn by a new stage
// within the same stroke.
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"

namespace game {

class WiperAnim : public platform::Component {
public:
    // The wiper is to stop at the end of the current sweep.
    bool setOff = false;
    // Playback speed of the stroke: 1 is one stroke every `strokeSeconds`; 0 holds it.
    float speed = 1.0f;
    // Seconds of one stroke (up and back) at speed 1, and how far it swings, in degrees
    // about the object's local Z from where the content puts it at rest.
    float strokeSeconds = 1.1f;
    float sweepAngle = 84.0f;

    static void Fields(platform::FieldSet<WiperAnim>& f);
    void Awake() override;
    void Update() override;

    // Requests the stop at the end of the current sweep.
    void off() { setOff = true; }
    // Called at the end and at the start of each sweep.
    void EndFrame();
    void StartFrame() {}

    // 0 at rest .. 1 at the top of the stroke.
    float Swing() const;
    float Phase() const { return phase_; }

private:
    void Pose();
    float restZ_ = 0;
    float phase_ = 0; // 0..1 through the current stroke
    bool reported_ = false;
};

} // namespace game
