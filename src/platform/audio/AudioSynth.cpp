/*
 * Computes the samples of a mono AudioClip from a JSON description. SynthesizeClip checks the
 * description, fills a Synth with the rate, length, loop flag and seeded noise, and hands it to
 * the generator for the named sound. Generators return samples at whatever level comes out; the
 * clip is then joined end to start or faded out, and last scaled to the asked volume. The noise in
 * Synth is shared state that moves on with each draw, so the order and number of draws inside a
 * generator are part of the sound a seed gives.
 */
#include "platform/audio/AudioSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <set>

#include "platform/content/Fields.h"

namespace platform {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

// The clips' own random numbers: the game's seeded source is left alone, so loading a
// sound never changes what the game rolls next.
class Noise {
public:
    // The generator needs a non-zero state, because zero would stay zero through the shifts; the
    // added constant keeps seed 0 away from that. The multiplication spreads neighbouring seeds
    // apart, and one draw is thrown away to mix the state before use.
    explicit Noise(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) { Next(); }
    uint64_t Next() {
        s_ ^= s_ >> 12;
        s_ ^= s_ << 25;
        s_ ^= s_ >> 27;
        // Only the returned value is multiplied; the state keeps the plain shifted bits for the
        // next draw.
        return s_ * 0x2545F4914F6CDD1Dull;
    }
    // Keeps the top 53 bits, which a double holds exactly, and divides by 2^53. The result can be
    // 0 but not 1, so casting Uniform() * 3 to int gives 0, 1 or 2.
    double Uniform() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; } // 0..1
    double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    float White() { return static_cast<float>(Uniform() * 2 - 1); }

private:
    uint64_t s_;
};

// One-pole filters: cheap and enough for hiss, rumble and softening.
struct LowPass {
    // `a` is the share of the gap to the input closed each sample: 700 Hz at 44100 gives about
    // 0.095. `y` is the last output, so one filter object must see one signal, with its samples in
    // order.
    double a = 1, y = 0;
    LowPass(double cutoff, double sr) : a(1 - std::exp(-kTwoPi * cutoff / sr)) {}
    float operator()(float x) { return static_cast<float>(y += a * (x - y)); }
};
struct HighPass {
    // Keeps the slow part of the signal, which is subtracted from the input to leave the fast
    // part.
    LowPass lp;
    HighPass(double cutoff, double sr) : lp(cutoff, sr) {}
    float operator()(float x) { return x - lp(x); }
};

// Built as Synth{d, kindName}, so `desc` and `kind` must stay the first two members. `desc` is a
// reference: the description has to outlive the Synth. The rate, length and loop flag must be set
// before a generator runs, since generators size filters and envelopes from them.
struct Synth {
    const Json& desc;
    std::string kind;
    double sr = 44100;
    double seconds = 1;
    bool loopable = false;
    Noise noise{1};

    // Rounds to the nearest sample, so 0.35 s at 44100 is 15435.
    size_t Samples(double s) const { return static_cast<size_t>(std::llround(s * sr)); }
    double T(size_t i) const { return static_cast<double>(i) / sr; }
};

[[noreturn]] void Fail(const std::string& what) { throw SynthError(what); }

// Reads an optional number. The default is returned without a range check; a value that is present
// must be a number within lo and hi, ends included.
double Number(const Json& d, const char* key, double def, double lo, double hi) {
    if (!d.contains(key)) return def;
    const Json& v = d[key];
    if (!v.is_number()) Fail(std::string("'") + key + "' must be a number, found " + v.dump());
    double x = v.get<double>();
    // Written as a negated test so that NaN, which fails every comparison, is refused too.
    if (!(x >= lo && x <= hi))
        Fail(std::string("'") + key + "' must be from " + Json(lo).dump() + " to " + Json(hi).dump() + ", found " + v.dump());
    return x;
}

// Like Number, but a value stored as floating point, such as 3.0, is refused even though it is
// whole.
long long Whole(const Json& d, const char* key, long long def, long long lo, long long hi) {
    if (!d.contains(key)) return def;
    const Json& v = d[key];
    if (!v.is_number_integer())
        Fail(std::string("'") + key + "' must be a whole number, found " + v.dump());
    long long x = v.get<long long>();
    if (x < lo || x > hi)
        Fail(std::string("'") + key + "' must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
             ", found " + v.dump());
    return x;
}

// Rounds a frequency so a whole number of its periods fills `seconds`: the clip then
// loops without a seam.
double Periodic(double f, double seconds) { return std::max(1.0, std::round(f * seconds)) / seconds; }

// sin(h·θ) and cos(h·θ) for h = 1, 2, ... from sin θ and cos θ by the angle-sum rule:
// a few multiplications a harmonic instead of a sine call each.
template <typename Fn> void ForHarmonics(double s1, double c1, int count, Fn&& fn) {
    // Start at harmonic 1; each pass turns the pair by one more θ.
    double sn = s1, cn = c1;
    for (int h = 1; h <= count; ++h) {
        fn(h, sn, cn);
        // The new sine is held aside because the cosine on the next line still needs the old one.
        const double next = sn * c1 + cn * s1;
        cn = cn * c1 - sn * s1;
        sn = next;
    }
}

// Harmonics below `limit` Hz for a fundamental of `f` (nothing may fold back from above
// half the sample rate).
int HarmonicsBelow(double f, double limit, int most) {
    // A fundamental of 0 or less gives no harmonics and avoids the division. With a limit of 6000,
    // 233 Hz gives 25; with 4000 and at most 24, 30 Hz would fit 133 and gets 24.
    return f > 0 ? std::clamp(static_cast<int>(limit / f), 0, most) : 0;
}

// Harmonic hum with a fundamental that may change over time.
struct Hum {
    // Parallel arrays: index h - 1 belongs to harmonic h. Each harmonic gets a random fixed phase,
    // so they do not all peak at the same moment. The constructor draws one number per harmonic
    // from the clip's noise.
    std::vector<double> amp, cosPhase, sinPhase;
    Hum(int harmonics, double tilt, Noise& n) {
        for (int h = 1; h <= harmonics; ++h) {
            double p = n.Range(0, kTwoPi);
            // A larger tilt makes a duller tone: at 0.9 the second harmonic has about 0.54 of the
            // first one's strength.
            amp.push_back(1.0 / std::pow(h, tilt));
            cosPhase.push_back(std::cos(p));
            sinPhase.push_back(std::sin(p));
        }
    }
    // `phase` is the fundamental's phase in radians.
    float operator()(double phase, double f, double limit) const {
        double sum = 0;
        ForHarmonics(std::sin(phase), std::cos(phase), HarmonicsBelow(f, limit, static_cast<int>(amp.size())),
                     [&](int h, double sn, double cn) {
                         const size_t k = static_cast<size_t>(h - 1);
                         // This is sin(hθ + p) expanded by the angle-sum rule, with the sine and
                         // cosine of p worked out beforehand.
                         sum += amp[k] * (sn * cosPhase[k] + cn * sinPhase[k]);
                     });
        return static_cast<float>(sum);
    }
};

// Diesel engine tone at `f` Hz firing frequency, with combustion noise on each firing.
std::vector<float> EngineSweep(Synth& s, size_t n, const std::function<double(double)>& freq,
                               const std::function<double(double)>& level) {
    std::vector<float> out(n);
    Hum hum(24, 0.9, s.noise);
    LowPass noiseLp(700, s.sr);
    LowPass soft(2500, s.sr);
    // Dividing the rate by 2.2 rather than 2 leaves a margin: at 8000 samples a second the
    // harmonics stop at 3636 Hz, below the 4000 Hz where they would fold.
    const double limit = std::min(4000.0, s.sr / 2.2);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = s.T(i);
        double f = freq(t);
        // The positive half of the cosine to the fourth power is a narrow bump once a cycle, so
        // the noise comes in bursts in step with the hum. A sixth of a turn from the peak it is
        // down to 0.0625.
        double pulse = std::pow(std::max(0.0, std::cos(phase)), 4);
        float x = hum(phase, f, limit) + 1.6f * static_cast<float>(pulse) * noiseLp(s.noise.White());
        out[i] = soft(x) * static_cast<float>(level(t));
        // The phase is summed step by step because f may change; computing it as f times t would
        // make it jump whenever f moved.
        phase += kTwoPi * f / s.sr;
        // Dropping whole turns keeps the number small and precise. Nothing is heard, as whole
        // multiples of a full turn leave the harmonics where they were.
        if (phase > kTwoPi * 1e6) phase = std::fmod(phase, kTwoPi);
    }
    return out;
}

// `def` is in rpm while the result is in Hz. "rpm" wins over "rpmBand", but a band that is present
// is still checked. Band 3 is 1200 rpm, which gives 60 Hz.
double EngineFrequency(const Json& d, double def) {
    double rpm = def;
    if (d.contains("rpmBand")) rpm = 600 + 200 * static_cast<double>(Whole(d, "rpmBand", 0, 0, 9));
    rpm = Number(d, "rpm", rpm, 300, 4000);
    return rpm / 20.0; // six cylinders, four strokes: three firings a turn
}

std::vector<float> Engine(Synth& s, size_t n) {
    double f = EngineFrequency(s.desc, 600);
    // At 30 Hz, a clip of 0.55 s would hold 16.5 periods; it is moved to 17, about 30.9 Hz.
    if (s.loopable) f = Periodic(f, s.seconds);
    return EngineSweep(s, n, [f](double) { return f; }, [](double) { return 1.0; });
}

std::vector<float> EngineStart(Synth& s, size_t n) {
    const double idle = EngineFrequency(s.desc, 600);
    // Seconds until the engine catches. The starter fades out over the 0.1 s after it, and the
    // engine is silent before it, so a clip shorter than this holds only the starter.
    const double crank = 0.7;
    std::vector<float> out(n);
    // Starter motor: a whine, pulsing as each cylinder comes up on compression.
    LowPass lp(1800, s.sr);
    double ph = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = s.T(i);
        if (t > crank + 0.1) break;
        // Rises over 30 ms and falls from 0.7 to 0.8 s; at 0.75 s it is at half.
        double env = std::min(1.0, t / 0.03) * std::clamp((crank + 0.1 - t) / 0.1, 0.0, 1.0);
        double comp = 0.55 + 0.45 * std::sin(kTwoPi * 9 * t);
        ph += kTwoPi * 240 / s.sr;
        double saw = std::fmod(ph / kTwoPi, 1.0) * 2 - 1;
        out[i] = lp(static_cast<float>((0.5 * saw + 0.2 * s.noise.White()) * env * comp));
    }
    // Then the engine catches and runs up to idle.
    auto hum = EngineSweep(
        s, n, [&](double t) { return idle * std::clamp(0.3 + (t - crank) / 0.4, 0.3, 1.0) * (t > crank + 0.25 ? 1.0 + 0.15 * std::exp(-(t - crank - 0.25) / 0.2) : 1.0); },
        [&](double t) { return t < crank ? 0.0 : std::min(1.0, (t - crank) / 0.15); });
    // The layers overlap while the starter fades and the engine swells. The engine's pitch climbs
    // from 0.3 of idle at 0.7 s to idle at 0.98 s; from 0.95 s an extra 15 percent is added, which
    // dies away so that the engine settles.
    for (size_t i = 0; i < n; ++i) out[i] += 0.8f * hum[i];
    return out;
}

std::vector<float> EngineStop(Synth& s, size_t n) {
    const double idle = EngineFrequency(s.desc, 600);
    const double len = s.seconds;
    // Pitch falls in a straight line to a quarter of idle while the level falls faster: halfway
    // through they are at 0.625 and about 0.35. The max in the level matters for a looped clip,
    // whose extra samples lie past `len`: a negative base to the power 1.5 would give NaN.
    return EngineSweep(s, n, [&](double t) { return idle * std::max(0.25, 1 - 0.75 * t / len); },
                       [&](double t) { return std::pow(std::max(0.0, 1 - t / len), 1.5); });
}

// A band-limited sawtooth by adding its harmonics.
float Saw(double phase, double f, double limit) {
    // Each harmonic has strength 1/h, the recipe of a sawtooth, cut at 40 harmonics or at the
    // limit, whichever comes first.
    double sum = 0;
    ForHarmonics(std::sin(phase), std::cos(phase), HarmonicsBelow(f, limit, 40),
                 [&](int h, double sn, double) { sum += sn / h; });
    return static_cast<float>(sum);
}

std::vector<float> Horn(Synth& s, size_t n) {
    double f1 = Number(s.desc, "frequency", 233, 60, 2000);
    double f2 = f1 * 1.26; // a major third above: the two trumpets of an air horn
    if (s.loopable) {
        // The tones are rounded separately, since 1.26 times a fitting frequency need not fit:
        // 293.58 Hz becomes 294 in a clip of one second.
        f1 = Periodic(f1, s.seconds);
        f2 = Periodic(f2, s.seconds);
    }
    std::vector<float> out(n);
    LowPass lp(3500, s.sr);
    const double limit = std::min(6000.0, s.sr / 2.2);
    for (size_t i = 0; i < n; ++i) {
        double t = s.T(i);
        // A looped horn keeps a flat level, as a fade at both ends would be heard as a gap on each
        // round.
        double env = s.loopable ? 1.0 : std::min(1.0, t / 0.03) * std::clamp((s.seconds - t) / 0.1, 0.0, 1.0);
        float x = Saw(kTwoPi * f1 * t, f1, limit) + 0.8f * Saw(kTwoPi * f2 * t, f2, limit);
        out[i] = lp(x) * static_cast<float>(env);
    }
    return out;
}

std::vector<float> Hiss(Synth& s, size_t n, double lowCut, double highCut, double decay) {
    std::vector<float> out(n);
    HighPass hp(lowCut, s.sr);
    LowPass lp(highCut, s.sr);
    for (size_t i = 0; i < n; ++i) {
        double t = s.T(i);
        // Three factors: a quick rise with a 6 ms time constant, a decay that scales with the
        // clip's length, and a straight fade over the last 30 ms. For the 0.9 s air brake the
        // decay constant is 0.36 s.
        double env = (1 - std::exp(-t / 0.006)) * std::exp(-t / (s.seconds * decay)) *
                     std::clamp((s.seconds - t) / 0.03, 0.0, 1.0);
        out[i] = lp(hp(s.noise.White())) * static_cast<float>(env);
    }
    return out;
}

std::vector<float> AirBrake(Synth& s, size_t n) { return Hiss(s, n, 1200, 8000, 0.4); }
std::vector<float> BrakeOff(Synth& s, size_t n) { return Hiss(s, n, 2200, 9000, 0.25); }

std::vector<float> Retarder(Synth& s, size_t n) {
    // Rounded whether or not the clip loops, so the length shifts the pitch slightly: at 0.5 s, 95
    // Hz becomes 96.
    double f = Periodic(95, s.seconds), whine = Periodic(760, s.seconds);
    std::vector<float> out(n);
    LowPass rumble(250, s.sr);
    Hum hum(10, 1.2, s.noise);
    for (size_t i = 0; i < n; ++i) {
        double t = s.T(i);
        out[i] = hum(kTwoPi * f * t, f, s.sr / 2.2) + 0.35f * static_cast<float>(std::sin(kTwoPi * whine * t)) +
                 2.0f * rumble(s.noise.White());
    }
    return out;
}

// A short click: a burst of noise and the ring of the part that was struck.
std::vector<float> Click(Synth& s, size_t n, double ring, double ringDecay, double burstDecay) {
    // Both decay values are the seconds taken to fall to about 37 percent. The blinker's noise
    // burst has 1.5 ms and its ring 12 ms, so the ring is what remains.
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i) {
        double t = s.T(i);
        out[i] = static_cast<float>(s.noise.White() * std::exp(-t / burstDecay) +
                                    0.8 * std::sin(kTwoPi * ring * t) * std::exp(-t / ringDecay));
    }
    return out;
}

std::vector<float> Blinker(Synth& s, size_t n) { return Click(s, n, 1700, 0.012, 0.0015); }
std::vector<float> ButtonClick(Synth& s, size_t n) { return Click(s, n, 3200, 0.004, 0.0008); }

std::vector<float> GearShift(Synth& s, size_t n) {
    std::vector<float> out(n);
    LowPass lp(2000, s.sr);
    // A 65 Hz knock that is zero until `at`; it is used twice, the second time 0.2 s later at half
    // strength.
    auto thump = [&](double t, double at, double amp) {
        double u = t - at;
        return u < 0 ? 0.0 : amp * std::sin(kTwoPi * 65 * u) * std::exp(-u / 0.05);
    };
    for (size_t i = 0; i < n; ++i) {
        double t = s.T(i);
        double clack = t < 0.06 ? 0.0 : std::exp(-(t - 0.06) / 0.02);
        out[i] = static_cast<float>(thump(t, 0, 1.0) + thump(t, 0.2, 0.5)) + lp(s.noise.White()) * 2.5f * static_cast<float>(clack);
    }
    return out;
}

std::vector<float> Wiper(Synth& s, size_t n) {
    std::vector<float> out(n);
    // One cycle of `sweep` fills the clip, so the motor's swell comes back to its starting point
    // at the loop. The squeak uses the cosine of the same cycle and peaks at the start, middle and
    // end.
    const double f = Periodic(110, s.seconds), sweep = 1 / s.seconds;
    LowPass lp(600, s.sr);
    const double limit = s.sr / 2.2;
    for (size_t i = 0; i < n; ++i) {
        double t = s.T(i);
        double motor = (0.7 + 0.3 * std::sin(kTwoPi * sweep * t)) * Saw(kTwoPi * f * t, f, limit);
        // The rubber squeaks a little at either end of the sweep.
        double squeak = 0.15 * std::pow(std::fabs(std::cos(kTwoPi * sweep * t)), 12) * std::sin(kTwoPi * 900 * t);
        out[i] = lp(static_cast<float>(motor)) + static_cast<float>(squeak);
    }
    return out;
}

std::vector<float> Rain(Synth& s, size_t n) {
    std::vector<float> out(n);
    // Pink-ish noise: a few one-pole filters of white noise added.
    double b0 = 0, b1 = 0, b2 = 0;
    LowPass lp(5000, s.sr);
    HighPass dropHp(3000, s.sr);
    double dropEnv = 0, dropAmp = 0;
    // The chance that a drop starts at a given sample, which makes about 80 drops a second at any
    // sample rate.
    const double dropsPerSample = 80 / s.sr;
    for (size_t i = 0; i < n; ++i) {
        double w = s.noise.White();
        // The three filters remember for different times, b0 longest and b2 shortest; their sum is
        // strongest in the low tones and thins out gradually upwards.
        b0 = 0.99765 * b0 + w * 0.0990460;
        b1 = 0.96300 * b1 + w * 0.2965164;
        b2 = 0.57000 * b2 + w * 1.0526913;
        double pink = (b0 + b1 + b2 + w * 0.1848) * 0.25;
        // A new drop restarts the single envelope and replaces one that is still sounding.
        if (s.noise.Uniform() < dropsPerSample) {
            dropEnv = 1;
            dropAmp = s.noise.Range(0.2, 1.0);
        }
        // A decay constant of 2 ms turned into a factor per sample, so drops last equally long at
        // any rate.
        dropEnv *= std::exp(-1 / (0.002 * s.sr));
        out[i] = lp(static_cast<float>(pink)) + dropHp(s.noise.White()) * static_cast<float>(dropEnv * dropAmp * 0.6);
    }
    return out;
}

std::vector<float> Thunder(Synth& s, size_t n) {
    std::vector<float> out(n);
    // A close strike starts with a crack; every clap rolls in a few swells.
    const bool crack = s.noise.Uniform() < 0.6;
    // `at` and `width` are in seconds: `at` lies 5 to 55 percent into the clip, while `width` does
    // not scale with its length.
    struct Swell {
        double at, width, amp;
    };
    std::vector<Swell> swells;
    // Gives 3, 4 or 5 swells.
    int count = 3 + static_cast<int>(s.noise.Uniform() * 3);
    // Values in braces are evaluated left to right, so time, width and strength are drawn in a
    // fixed order and a seed keeps its clap.
    for (int k = 0; k < count; ++k)
        swells.push_back({s.noise.Range(0.05, 0.55) * s.seconds, s.noise.Range(0.2, 0.8), s.noise.Range(0.4, 1.0)});
    LowPass lp1(160, s.sr), lp2(160, s.sr);
    HighPass crackHp(400, s.sr);
    double brown = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = s.T(i);
        // A running sum of noise, which favours low tones; the factor 0.998 lets old values leak
        // away so the sum cannot drift off.
        brown = 0.998 * brown + 0.04 * s.noise.White();
        double env = 0;
        // Each swell is a bell curve: full strength at `at`, about 37 percent one width away.
        // Overlapping swells add up.
        for (auto& w : swells) env += w.amp * std::exp(-std::pow((t - w.at) / w.width, 2));
        env *= std::exp(-t / (s.seconds * 0.6)) * std::clamp((s.seconds - t) / 0.3, 0.0, 1.0);
        // Two equal filters in a row cut the highs more steeply than one would.
        double x = lp2(lp1(static_cast<float>(brown))) * 6 * env;
        if (crack) x += crackHp(s.noise.White()) * 0.7 * std::exp(-t / 0.08);
        out[i] = static_cast<float>(x);
    }
    return out;
}

std::vector<float> Crash(Synth& s, size_t n) {
    std::vector<float> out(n);
    LowPass crunchLp(3000, s.sr);
    HighPass debrisHp(1500, s.sr);
    struct Partial {
        double f, decay, amp;
    };
    std::vector<Partial> metal;
    // Shifting each ring by up to 5 percent and varying its decay and strength makes crashes with
    // other seeds sound different.
    for (double f : {430.0, 1170.0, 1890.0, 2710.0, 3530.0})
        metal.push_back({f * s.noise.Range(0.95, 1.05), s.noise.Range(0.3, 0.8), s.noise.Range(0.15, 0.3)});
    double debris = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = s.T(i);
        double x = std::sin(kTwoPi * 55 * t) * std::exp(-t / 0.12);
        x += crunchLp(s.noise.White()) * 2.5 * std::exp(-t / 0.15);
        for (auto& p : metal) x += p.amp * std::sin(kTwoPi * p.f * t) * std::exp(-t / p.decay);
        // Debris hits start at 40 a second and thin out to none at 0.6 s, about 12 in all. After
        // that the time test fails first and no number is drawn here.
        if (t < 0.6 && s.noise.Uniform() < 40 / s.sr * (1 - t / 0.6)) debris = s.noise.Range(0.2, 0.6);
        debris *= std::exp(-1 / (0.003 * s.sr));
        x += debrisHp(s.noise.White()) * debris;
        out[i] = static_cast<float>(x * std::clamp((s.seconds - t) / 0.05, 0.0, 1.0));
    }
    return out;
}

std::vector<float> Tone(Synth& s, size_t n) {
    double f = Number(s.desc, "frequency", 440, 20, 20000);
    if (s.loopable) f = Periodic(f, s.seconds);
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<float>(std::sin(kTwoPi * f * s.T(i)));
    return out;
}

std::vector<float> Silence(Synth&, size_t n) { return std::vector<float>(n, 0.0f); }

// Four bars in C major pentatonic over C, A minor, F and G; eighth notes, 0 a rest.
constexpr int kMelody[32] = {72, 0, 76, 79, 81, 79, 76, 0, 69, 72, 76, 0, 74, 72, 69, 0,
                             65, 69, 72, 74, 72, 0, 69, 65, 67, 71, 74, 0, 79, 76, 74, 0};
// Root note of each bar, matching the four groups of eight steps in kMelody.
constexpr int kBass[4] = {48, 45, 41, 43};

// Note 69 is 440 Hz and 12 steps double the frequency, so 72 is about 523 Hz.
double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

std::vector<float> MenuTune(Synth& s, size_t n, size_t tail) {
    // Must keep the same default and range as the reading in SynthesizeClip, which sets the clip's
    // length from it.
    const double tempo = Number(s.desc, "tempo", 100, 40, 240);
    // Half a beat: 0.3 s at tempo 100, so 32 steps make 9.6 s.
    const double eighth = 30.0 / tempo;
    std::vector<float> out(n + tail, 0.0f);
    const int shift = static_cast<int>(s.noise.Next() % 4) * 8; // seeds start the tune on another bar
    // Adds one note into `out`, over notes still ringing. The list gives the strength of each
    // harmonic from the first up. No limit is applied: the highest note, 81, is 880 Hz, and its
    // third harmonic of 2640 Hz fits even the lowest sample rate.
    auto pluck = [&](double start, double f, double decay, double amp, std::initializer_list<double> harmonics) {
        const size_t i0 = s.Samples(start);
        // After five decay times less than 1 percent of the note is left, so it can stop there.
        const size_t len = s.Samples(decay * 5);
        // The note's oscillator turns by a fixed angle a sample; no sine calls.
        const double dc = std::cos(kTwoPi * f / s.sr), ds = std::sin(kTwoPi * f / s.sr);
        const double fall = std::exp(-1 / (decay * s.sr));
        double c = 1, sn = 0, env = 1;
        for (size_t k = 0; k < len && i0 + k < out.size(); ++k) {
            double x = 0;
            auto a = harmonics.begin();
            // `a` moves through the list in step with the harmonics, so the count passed must be
            // the list's size.
            ForHarmonics(sn, c, static_cast<int>(harmonics.size()), [&](int, double hs, double) { x += *a++ * hs; });
            // A 5 ms rise, so that the note does not start with a click.
            const double attack = std::min(1.0, static_cast<double>(k) / (0.005 * s.sr));
            out[i0 + k] += static_cast<float>(amp * attack * env * x);
            const double nc = c * dc - sn * ds;
            sn = sn * dc + c * ds;
            c = nc;
            env *= fall;
        }
    };
    for (int step = 0; step < 32; ++step) {
        int note = kMelody[(step + shift) % 32];
        if (note) pluck(step * eighth, Midi(note), 0.35, 0.5, {1.0, 0.4, 0.15});
    }
    for (int bar = 0; bar < 4; ++bar) {
        // `shift` is a multiple of 8, so dividing it moves the bass by the same number of bars as
        // the melody. With a shift of 16 both start on the third bar: bass note 41 under melody
        // note 65.
        int root = kBass[(bar + shift / 8) % 4];
        pluck(bar * 8 * eighth, Midi(root), 0.6, 0.6, {1.0, 0.3});
        // The second half of the bar plays the fifth, seven semitones above the root.
        pluck((bar * 8 + 4) * eighth, Midi(root + 7), 0.5, 0.4, {1.0, 0.3});
    }
    return out;
}

struct Kind {
    double seconds;
    bool loopable;
    std::set<std::string> keys; // besides the common ones
    // Must return as many samples as asked, which for a looped clip is a little more than
    // `seconds` covers. It is null for "menutune", so that kind has to be handled before this is
    // called.
    std::function<std::vector<float>(Synth&, size_t)> make;
};

const std::map<std::string, Kind>& Kinds() {
    static const std::map<std::string, Kind> k = {
        {"engine", {1.0, true, {"rpmBand", "rpm"}, Engine}},
        {"enginestart", {1.6, false, {"rpmBand", "rpm"}, EngineStart}},
        {"enginestop", {1.0, false, {"rpmBand", "rpm"}, EngineStop}},
        {"horn", {1.0, false, {"frequency"}, Horn}},
        {"airbrake", {0.9, false, {}, AirBrake}},
        {"brakeoff", {0.4, false, {}, BrakeOff}},
        {"retarder", {1.0, true, {}, Retarder}},
        {"blinker", {0.1, false, {}, Blinker}},
        {"click", {0.05, false, {}, ButtonClick}},
        {"gearshift", {0.35, false, {}, GearShift}},
        {"wiper", {1.6, true, {}, Wiper}},
        {"rain", {4.0, true, {}, Rain}},
        {"thunder", {5.0, false, {}, Thunder}},
        {"menutune", {0, true, {"tempo"}, nullptr}},
        {"crash", {1.2, false, {}, Crash}},
        {"tone", {1.0, false, {"frequency"}, Tone}},
        {"silence", {1.0, false, {}, Silence}},
    };
    return k;
}

// The keys every kind takes.
const std::set<std::string>& CommonKeys() {
    // "asset" is accepted but not read here. "seconds" passes this list for a "menutune" too and
    // is refused later with its own message.
    static const std::set<std::string> common = {"asset", "synth", "seconds", "volume", "seed", "sampleRate", "loopable"};
    return common;
}

std::string KindList() {
    std::string s;
    for (auto& [name, k] : Kinds()) s += (s.empty() ? "" : ", ") + name;
    return s;
}

// Lets the end of the clip run into its start: the last stretch is faded over the
// first, so looping it has no seam.
void Loop(std::vector<float>& x, size_t n, size_t fade) {
    // With n = 44100 and a fade of 2205, sample 0 becomes old sample 44100, the one that followed
    // 44099, so the wrap carries straight on. By sample 2205 the clip is back to its own start. A
    // fade of 0 only trims.
    for (size_t i = 0; i < fade && n + i < x.size(); ++i) {
        float w = static_cast<float>(i) / static_cast<float>(fade);
        x[i] = x[i] * w + x[n + i] * (1 - w);
    }
    x.resize(n);
}

} // namespace

std::vector<std::string> SynthKinds() {
    CommonKeys(); // made here too, so that a caller of this has every table of the synthesiser made
    std::vector<std::string> v;
    for (auto& [name, k] : Kinds()) v.push_back(name);
    return v;
}

AudioClipRef SynthesizeClip(const Json& d, const std::string& name) {
    if (!d.is_object()) Fail("an audio clip is described by an object, found " + d.dump());
    if (!d.contains("synth") || !d["synth"].is_string())
        Fail("'synth' must name the kind of sound (" + KindList() + ")");
    const std::string kindName = d["synth"].get<std::string>();
    auto it = Kinds().find(kindName);
    if (it == Kinds().end()) Fail("'synth' \"" + kindName + "\" is not a kind of sound (" + KindList() + ")");
    const Kind& kind = it->second;
    // Unknown keys are errors, so a misspelt setting is reported rather than silently leaving the
    // default in place.
    for (auto& [key, value] : d.items())
        if (!CommonKeys().count(key) && !kind.keys.count(key))
            Fail("'" + key + "' is not a setting of a \"" + kindName + "\" sound");

    Synth s{d, kindName};
    s.sr = static_cast<double>(Whole(d, "sampleRate", 44100, 8000, 96000));
    const double volume = Number(d, "volume", 0.8, 0, 1);
    // The bounds are the range in which a double holds each whole number exactly. Negative seeds
    // wrap to large unsigned ones and stay distinct.
    s.noise = Noise(static_cast<uint64_t>(Whole(d, "seed", 1, -(1ll << 53), 1ll << 53)));
    if (d.contains("loopable") && !d["loopable"].is_boolean())
        Fail("'loopable' must be true or false, found " + d["loopable"].dump());
    // Relies on the type check above: on a value that is not a boolean the JSON library would
    // throw its own error instead of a SynthError.
    s.loopable = d.value("loopable", kind.loopable);

    std::vector<float> x;
    size_t n = 0;
    if (kindName == "menutune") {
        if (d.contains("seconds")) Fail("'seconds' is not used by a \"menutune\" (it is four bars long; set 'tempo')");
        const double tempo = Number(d, "tempo", 100, 40, 240);
        // Four bars of four beats: 9.6 s at tempo 100.
        s.seconds = 16 * 60.0 / tempo;
        n = s.Samples(s.seconds);
        // Enough room for the longest ring: at tempo 240 the last bar's root starts 1 s before the
        // end and lasts 3 s.
        const size_t tail = s.Samples(2.0);
        x = MenuTune(s, n, tail);
        // Notes still ringing at the end ring on over the start when the tune loops.
        if (s.loopable)
            for (size_t i = n; i < x.size(); ++i) x[(i - n) % n] += x[i];
        // Drops the tail, which for a looping tune has already been added onto the start.
        x.resize(n);
    } else {
        s.seconds = Number(d, "seconds", kind.seconds, 0.01, 60);
        n = s.Samples(s.seconds);
        // 50 ms, but at most a quarter of a short clip: at 44100, a looped clip of 0.05 s has 2205
        // samples and fades over 551.
        const size_t fade = s.loopable ? std::min(s.Samples(0.05), n / 4) : 0;
        x = kind.make(s, n + fade);
        if (s.loopable) Loop(x, n, fade);
        else x.resize(n);
        // A one-shot ends on silence rather than a click.
        const size_t out = std::min(n, s.Samples(0.002));
        // Counts back from the end: the last sample is multiplied by 0 and the factor grows
        // towards 1 over 2 ms, 88 samples at 44100.
        for (size_t i = 0; i < out && !s.loopable; ++i) x[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
    }

    float peak = 0;
    // Measured after looping and fading, because both change the samples and could move the peak.
    // The loudest sample then lands on `volume`; a clip of pure silence has peak 0 and skips the
    // division.
    for (float v : x) peak = std::max(peak, std::fabs(v));
    if (peak > 0)
        for (float& v : x) v *= static_cast<float>(volume) / peak;

    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = static_cast<int>(s.sr);
    clip->channels = 1;
    clip->samples = std::move(x);
    return clip;
}

} // namespace platform
