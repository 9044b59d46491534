#pragma once
// Clips made from a description instead of a recording:
//
//   {"asset": "AudioClip", "synth": "engine", "rpmBand": 3, "seconds": 1.0}
//
// Every kind takes
//   "seconds"     length (a default per kind; 0.01 to 60)
//   "volume"      loudest sample, 0..1 (default 0.8)
//   "seed"        whole number; clips of the same kind and seed are identical, other
//                 seeds give variations (several thunder claps, several air-brake hisses)
//   "sampleRate"  8000 to 96000 (default 44100)
//   "loopable"    true makes the end run into the start without a click (the kinds
//                 meant to be looped are loopable by default)
// and the kinds:
//   engine        diesel hum; "rpmBand" 0..9 (600 rpm + 200 per band) or "rpm"
//                 300..4000; loopable
//   enginestart   starter motor, then the hum rising to idle
//   enginestop    the hum running down
//   horn          two-tone air horn; "frequency" of the lower tone (default 233 Hz)
//   airbrake      the hiss of air let out of the brakes
//   brakeoff      a short, softer release hiss
//   retarder      the whine and rumble of the engine brake; loopable
//   blinker       the relay click of the turn signals
//   click         a switch or button on the dashboard
//   gearshift     the clunk of a gear change
//   wiper         the wiper motor; loopable
//   rain          rain on the roof; loopable
//   thunder       a thunder clap rolling away
//   menutune      a short tune for the menus; "tempo" in beats a minute (default
//                 100); its length is four bars, "seconds" is not used; loopable
//   crash         a collision: thud, crunch and ringing metal
//   tone          a sine; "frequency" (default 440 Hz)
//   silence       nothing, for as long as asked
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/content/FieldsFwd.h"

namespace platform {

class SynthError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws SynthError naming the field that is wrong and what it should be.
AudioClipRef SynthesizeClip(const Json& description, const std::string& name);

std::vector<std::string> SynthKinds();

} // namespace platform
