// Audio sources keep their state and time without a device; the audio system places
// and levels them; OpenAL's loopback device shows what the speakers would play; clips
// are synthesised from content.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "TempFolder.h"
#include "platform/audio/AudioClipFields.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSynth.h"
#include "platform/audio/AudioSystem.h"
#include "app/Backends.h"
#include "openal/OpenALBackend.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {
// One frame at 60 per second, so 30 frames come to half a second; the times expected below are
// worked out from this step.
constexpr double kDt = 1.0 / 60;

// Goes straight from a JSON description to samples, with no content folder involved. The clip is
// named "test" whatever it holds.
AudioClipRef Clip(const std::string& json) { return SynthesizeClip(Json::parse(json), "test"); }
// std::to_string writes six decimals, so 0.25 goes in as 0.250000, which is still a JSON number.
// Whether a source repeats the clip is decided by the source's own loop flag, not by this
// description.
AudioClipRef Tone(double seconds) {
    return Clip(R"({"synth": "tone", "loopable": true, "seconds": )" + std::to_string(seconds) + "}");
}

// Stands in for a sound device by copying what it is handed. Each Submit overwrites the last, so a
// test sees the voices of the latest frame and no history.
struct Recorder : AudioBackend {
    std::vector<VoiceState> voices;
    float master = -1;
    const char* name() const override { return "recorder"; }
    void Submit(const std::vector<VoiceState>& v, float m) override {
        voices = v;
        master = m;
    }
};
} // namespace

// The steps share one source and its running time, so each expected time builds on the one before;
// adding or moving frames shifts those after it.
TEST(AudioSource, KeepsStateAndRealTimeWithoutADevice) {
    Runtime rt; // no audio system at all
    auto* s = SceneObject::Create("Horn")->AddComponent<AudioSource>();
    s->Play();
    EXPECT_FALSE(s->isPlaying()); // no clip: nothing to play
    s->clip = Tone(1.0);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    rt.Frame(kDt); // the frame it started in does not count
    EXPECT_FLOAT_EQ(s->time(), 0);
    // 30 frames of 1/60 s at pitch 1 add 0.5 s. The starting frame was already used up above, so
    // all 30 count.
    rt.Frames(30, kDt);
    EXPECT_NEAR(s->time(), 0.5f, 1e-4);
    // The pause menu stops game time; sounds go on. Pitch 2 plays twice as fast.
    Time::SetTimeScale(0);
    // 12 frames are 0.2 s of real time, doubled by the pitch to 0.4 s: 0.5 + 0.4 = 0.9.
    s->pitch = 2;
    rt.Frames(12, kDt);
    EXPECT_NEAR(s->time(), 0.9f, 1e-4);
    // The scale is set through a static call and not on rt, so the test puts it back itself.
    Time::SetTimeScale(1);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    rt.Frames(10, kDt);
    EXPECT_NEAR(s->time(), 0.9f, 1e-4);
    s->UnPause();
    // At pitch 2 these frames add up to 0.2 s, which would bring the time from 0.9 to 1.1 in a
    // clip 1.0 s long.
    rt.Frames(6, kDt); // runs past the end: not looping, so it stops at 0
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0);

    s->loop = true;
    s->pitch = 1;
    // The position is set while the source is stopped, and Play has to start from it and not go
    // back to 0.
    s->SetTime(0.9f);
    s->Play();
    // The first of the 13 frames does not count, so 12 frames add 0.2 s: 0.9 + 0.2 = 1.1, less the
    // clip's 1.0 s leaves 0.1.
    rt.Frames(13, kDt);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.1f, 1e-3); // wrapped round
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0);
}

TEST(AudioSource, OneShotsSwitchingOffAndPlayOnAwake) {
    Runtime rt;
    auto* obj = SceneObject::Create("Truck");
    auto* s = obj->AddComponent<AudioSource>();
    s->clip = Tone(2.0);
    // isPlaying also covers one-shots, so the main voice is looked at separately to tell the two
    // apart.
    s->PlayOneShot(Tone(0.25), 0.5f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->mainVoice().clip, nullptr); // the source's own clip is not started
    // 18 frames are 0.3 s. Even without a starting frame that leaves 17 / 60 = 0.28 s, past the
    // end of the 0.25 s clip, and a finished one-shot must leave the list.
    rt.Frames(18, kDt);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->oneShots().empty());

    // Switching the object off stops the sound; switching it on plays the clip again.
    s->Play();
    rt.Frames(10, kDt);
    obj->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    // playOnAwake has not been touched yet, so this relies on its default being on. The clip
    // begins again at 0 and does not resume from where the ten frames had brought it.
    obj->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0);
    // With the flag off, the same off and on must leave the source stopped.
    s->playOnAwake = false;
    obj->SetActive(false);
    obj->SetActive(true);
    EXPECT_FALSE(s->isPlaying());
}

// Each case puts one source in the scene, runs one frame and compares the voice the backend was
// handed with values worked out by hand. Listener and backend stay the same for all cases.
TEST(AudioSystem, PlacesAndLevelsSourcesAroundTheListener) {
    Runtime rt;
    auto rec = std::make_unique<Recorder>();
    // Ownership moves into the audio system on the next line, so this plain pointer is kept for
    // reading the results. It is good for as long as rt holds the system.
    Recorder* backend = rec.get();
    rt.AddSystem(std::make_unique<AudioSystem>(std::move(rec)));
    auto* ears = SceneObject::Create("Main Camera");
    ears->AddComponent<AudioListener>();
    ears->transform().SetPosition({0, 1, 0});
    ears->transform().SetRotation(Euler({0, 90, 0})); // looking along +X

    // gain leaves out the source's volume, and direction is as the listener hears it: +Z ahead, +X
    // right. With min 5 and max 10, logarithmic gives 5 / 8 at 8 m and stays at 5 / 10 beyond the
    // max; linear gives (10 - 7.5) / (10 - 5) = 0.5. Blend 0.5 at 10 m is halfway between 1 and
    // 0.5, so 0.75, and its direction lies midway between straight ahead and right.
    struct Case {
        const char* what;
        Vector3 position;
        float blend;
        AudioRolloffMode mode;
        float gain;
        Vector3 direction;
    } cases[] = {
        {"ahead, inside min distance", {3, 1, 0}, 1, AudioRolloffMode::Logarithmic, 1.0f, {0, 0, 1}},
        {"to the right, 8 m", {0, 1, -8}, 1, AudioRolloffMode::Logarithmic, 5.0f / 8, {1, 0, 0}},
        {"far behind keeps the level at max", {-50, 1, 0}, 1, AudioRolloffMode::Logarithmic, 0.5f, {0, 0, -1}},
        {"linear half way", {0, 1, 7.5f}, 1, AudioRolloffMode::Linear, 0.5f, {-1, 0, 0}},
        {"linear past max is silent", {12, 1, 0}, 1, AudioRolloffMode::Linear, 0.0f, {0, 0, 1}},
        {"2D ignores where it is", {0, 1, -40}, 0, AudioRolloffMode::Logarithmic, 1.0f, {0, 0, 1}},
        {"half 3D", {0, 1, -10}, 0.5f, AudioRolloffMode::Logarithmic, 0.75f,
         glm::normalize(Vector3(0.5f, 0, 0.5f))},
    };
    for (const auto& c : cases) {
        auto* o = SceneObject::Create(c.what);
        o->transform().SetPosition(c.position);
        auto* s = o->AddComponent<AudioSource>();
        s->clip = Tone(1.0);
        s->loop = true;
        s->volume = 0.8f;
        s->spatialBlend = c.blend;
        s->rolloffMode = c.mode;
        s->minDistance = 5;
        s->maxDistance = 10;
        s->Play();
        rt.Frame(kDt);
        // An assertion that ends the test, because the next line indexes the list. It also shows
        // that the source of the previous case has gone.
        ASSERT_EQ(backend->voices.size(), 1u) << c.what;
        const VoiceState& v = backend->voices[0];
        // For the source 8 m to the right this is 0.8 * 5 / 8 = 0.5.
        EXPECT_NEAR(v.gain, 0.8f * c.gain, 1e-4) << c.what;
        EXPECT_NEAR(glm::distance(v.direction, c.direction), 0, 1e-4) << c.what;
        EXPECT_TRUE(v.loop);
        // Removed at once and not at the end of a frame, so the next case again finds a single
        // voice.
        DestroyImmediate(o);
    }

    // Mute keeps the voice (its time runs) at no level; the master volume goes along.
    auto* o = SceneObject::Create("Muted");
    auto* s = o->AddComponent<AudioSource>();
    s->clip = Tone(1.0);
    s->Play();
    s->mute = true;
    AudioListener::SetVolume(0.3f);
    rt.Frame(kDt);
    ASSERT_EQ(backend->voices.size(), 1u);
    EXPECT_EQ(backend->voices[0].gain, 0.0f);
    EXPECT_FLOAT_EQ(backend->master, 0.3f);
    // Values above 1 are held at 1. This also leaves the shared volume at full for tests that
    // follow.
    AudioListener::SetVolume(7);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
    // A source that is destroyed is gone from the device in the same frame.
    Destroy(o);
    rt.Frame(kDt);
    EXPECT_TRUE(backend->voices.empty());
}

// Passing true asks for silence and must give it on any machine. Passing false depends on the
// hardware, so the log line is checked only where no device was opened.
TEST(AudioSystem, WithoutADeviceTheGameRunsSilent) {
    EXPECT_TRUE(app::CreateAudioSystem(true)->silent());
    // Whatever this machine has, asking for the device never fails.
    LogCapture log;
    auto sys = app::CreateAudioSystem(false);
    if (sys->silent()) {
        EXPECT_TRUE(log.Contains("the game runs silent")) << log.Text();
    }
}

// ---- through OpenAL Soft's loopback device

namespace {
// Runs the real OpenAL backend but renders into memory, so loudness can be measured per channel. A
// test sets up sources, and Levels then carries their state to the backend and reads back the
// sound.
class Loopback : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        auto device = OpenALBackend::OpenLoopback(44100, &error);
        // Skipping in SetUp also keeps the test body from running, so no test reaches al while it
        // is null.
        if (!device) GTEST_SKIP() << error;
        // Taken before the move below, which empties device.
        al = device.get();
        rt.AddSystem(std::make_unique<AudioSystem>(std::move(device)));
        SceneObject::Create("Main Camera")->AddComponent<AudioListener>();
    }
    // The volume belongs to AudioListener as a whole and outlives rt, so it is put back after
    // every test, however the test ended.
    void TearDown() override { AudioListener::SetVolume(1); }

    // RMS of the left and right channels over a stretch after the gains have settled.
    std::pair<double, double> Levels() {
        // Sources changed since the last frame reach the backend only when a frame runs, so this
        // comes before rendering.
        rt.Frame(kDt);
        // Left and right samples alternate, so 4096 frames need twice as many floats.
        std::vector<float> buf(2 * 4096);
        al->Render(buf.data(), 4096); // let gain ramps finish
        // Writes over the first stretch, so only sound made after the ramps is measured.
        al->Render(buf.data(), 4096);
        double l = 0, r = 0;
        for (size_t i = 0; i < buf.size(); i += 2) {
            l += buf[i] * buf[i];
            r += buf[i + 1] * buf[i + 1];
        }
        // Each channel has 4096 samples, half the buffer's size, hence that divisor.
        return {std::sqrt(l / 4096), std::sqrt(r / 4096)};
    }
    // Fully 3D, so its position decides left and right. It loops because one call to Levels
    // renders 8192 frames, about 0.19 s at 44100 Hz, while the source's own clock moves by a
    // single 1/60 s frame; with looping neither comes to an end.
    AudioSource* Source(Vector3 at) {
        auto* o = SceneObject::Create("Source");
        o->transform().SetPosition(at);
        auto* s = o->AddComponent<AudioSource>();
        s->clip = Tone(1.0);
        s->loop = true;
        s->spatialBlend = 1;
        s->Play();
        return s;
    }

    Runtime rt;
    // Points into the backend that rt's audio system owns; not to be deleted here.
    OpenALBackend* al = nullptr;
};
} // namespace

TEST_F(Loopback, ASourceToTheRightIsLouderOnTheRight) {
    auto* s = Source({5, 0, 0});
    auto [l, r] = Levels();
    // A floor on the level itself, since near silence on both sides could still meet the ratio
    // below.
    EXPECT_GT(r, 0.05);
    EXPECT_GT(r, 3 * l) << "left " << l << ", right " << r;
    EXPECT_EQ(al->activeSources(), 1);

    s->transform().SetPosition({-5, 0, 0});
    std::tie(l, r) = Levels();
    EXPECT_GT(l, 3 * r) << "left " << l << ", right " << r;

    // A 2D sound sits in the middle wherever its object is.
    s->spatialBlend = 0;
    std::tie(l, r) = Levels();
    EXPECT_NEAR(l, r, 0.02 * r);
}

// Each way of silencing is undone before the next is tried, so every quiet stretch has a single
// cause.
TEST_F(Loopback, MutedPausedAndMasterVolumeZeroAreSilent) {
    auto* s = Source({0, 0, 3});
    auto [l, r] = Levels();
    // Shows the source is audible to begin with; without this the silence checks could pass on a
    // source that was never heard.
    EXPECT_GT(l + r, 0.1);
    s->mute = true;
    std::tie(l, r) = Levels();
    EXPECT_LT(l + r, 1e-5);
    // A muted source still counts as playing, unlike a paused one.
    EXPECT_TRUE(s->isPlaying());
    s->mute = false;
    s->Pause();
    std::tie(l, r) = Levels();
    EXPECT_LT(l + r, 1e-5);
    s->UnPause();
    AudioListener::SetVolume(0);
    std::tie(l, r) = Levels();
    EXPECT_LT(l + r, 1e-5);
    // Full volume again before Stop, so the silence that follows is due to stopping.
    AudioListener::SetVolume(1);
    s->Stop();
    std::tie(l, r) = Levels();
    EXPECT_LT(l + r, 1e-5);
    // Stopping must also hand back the OpenAL source, not merely quieten it.
    EXPECT_EQ(al->activeSources(), 0);
}

// ---- synthesised clips

namespace {
// Energy of `x` at frequency f (Goertzel).
double EnergyAt(const AudioClip& c, double f) {
    // w is the angle the wave at f advances per sample. The loop feeds the samples through a
    // two-term recurrence tuned to w, and the last two terms give the squared magnitude without a
    // full transform. The result grows with clip length and loudness, so compare values taken from
    // the same clip.
    double w = 2 * 3.14159265358979 * f / c.sampleRate, k = 2 * std::cos(w), s1 = 0, s2 = 0;
    for (float x : c.samples) {
        double s0 = x + k * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return s1 * s1 + s2 * s2 - k * s1 * s2;
}
} // namespace

TEST(AudioSynth, EveryKindMakesADeterministicClipAtItsVolume) {
    // Goes by the synthesiser's own list, so a kind added there is tested here without a change.
    for (const std::string& kind : SynthKinds()) {
        Json d = {{"synth", kind}, {"volume", 0.5}, {"sampleRate", 22050}};
        // The tune's length follows from its tempo: the last check's 8 s at 120 beats a minute is
        // 16 beats of 0.5 s, four to a bar.
        if (kind != "menutune") d["seconds"] = 0.5;
        AudioClipRef a = SynthesizeClip(d, "Audio/" + kind);
        ASSERT_TRUE(a) << kind;
        EXPECT_EQ(a->name, "Audio/" + kind);
        EXPECT_EQ(a->sampleRate, 22050);
        if (kind != "menutune") {
            EXPECT_NEAR(a->length(), 0.5f, 1e-4) << kind;
        }
        float peak = 0;
        for (float v : a->samples) peak = std::max(peak, std::fabs(v));
        // The loudest sample must land on the requested volume, whatever the kind; silence has
        // nothing to scale and stays at 0.
        EXPECT_NEAR(peak, kind == "silence" ? 0.0f : 0.5f, 1e-5) << kind;
        // Made a second time under another name, the samples must match exactly: the name plays no
        // part, and any noise has to come from a fixed seed.
        EXPECT_EQ(SynthesizeClip(d, "again")->samples, a->samples) << kind;
    }
    // Other seeds, other thunder.
    EXPECT_NE(Clip(R"({"synth": "thunder", "seed": 1})")->samples, Clip(R"({"synth": "thunder", "seed": 2})")->samples);
    // Four bars at 120 beats a minute are 8 s.
    EXPECT_NEAR(Clip(R"({"synth": "menutune", "tempo": 120})")->length(), 8.0f, 1e-4);
}

TEST(AudioSynth, EngineHumFollowsTheRpmBandAndLoopsWithoutASeam) {
    AudioClipRef low = Clip(R"({"synth": "engine", "rpmBand": 0})");  // 600 rpm: 30 Hz firing
    AudioClipRef high = Clip(R"({"synth": "engine", "rpmBand": 9})"); // 2400 rpm: 120 Hz
    // 600 rpm is 10 turns a second, and 30 Hz is three firings a turn; 2400 rpm gives 40 * 3 = 120
    // Hz in the same way. The comparison is made at 128.4 Hz because 120 is a multiple of 30,
    // where the low hum may have an overtone.
    EXPECT_GT(EnergyAt(*low, 30), 10 * EnergyAt(*low, 120 * 1.07));
    EXPECT_GT(EnergyAt(*high, 120), 10 * EnergyAt(*high, 30));

    // Across the loop point the signal steps no more than it does anywhere else.
    for (const char* kind : {"engine", "rain", "wiper", "retarder"}) {
        AudioClipRef c = Clip(std::string(R"({"synth": ")") + kind + "\"}");
        const auto& x = c->samples;
        // The largest step between neighbours is each clip's own yardstick, so the same check
        // suits noisy rain and a smooth hum.
        float largest = 0;
        for (size_t i = 1; i < x.size(); ++i) largest = std::max(largest, std::fabs(x[i] - x[i - 1]));
        EXPECT_LE(std::fabs(x.front() - x.back()), largest) << kind;
    }
}

// ---- clips named in content

namespace {
// A component with one clip field and one list field, so that both ways of naming clips in a scene
// can be tried.
struct ClipHolder : Component {
    AudioClipRef one;
    std::vector<AudioClipRef> many;
    static void Fields(FieldSet<ClipHolder>& f) { f("one", &ClipHolder::one)("many", &ClipHolder::many); }
};

// A content folder on disk with one scene, S, and a set of good and faulty clip files. The faulty
// ones are there in every test, yet a scene that does not name them must still load.
struct ScratchContent {
    // Has to stay declared before dir, which refers to the path held inside it.
    testsupport::TempFolder tmp{"audio"};
    const fs::path& dir = tmp.Path();
    ScratchContent() {
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "resources" / "Audio");
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // anything reads it.
        std::ofstream(dir / "project.json") << R"({"buildList": ["S"]})";
        Scene("");
        Write("Audio/Horn",
              R"({"comment": "any asset may carry one", "asset": "AudioClip", "synth": "horn", "seconds": 0.3})");
        Write("Audio/Thunder1", R"({"asset": "AudioClip", "synth": "thunder", "seconds": 1, "seed": 1})");
        Write("Audio/Thunder2", R"({"asset": "AudioClip", "synth": "thunder", "seconds": 1, "seed": 2})");
        Write("Audio/Typo", R"({"asset": "AudioClip", "synth": "hron"})");
        Write("Audio/BadBand", R"({"asset": "AudioClip", "synth": "engine", "rpmBand": 12})");
        Write("Audio/Extra", R"({"asset": "AudioClip", "synth": "rain", "rpmBand": 2})");
        Write("Audio/NotAClip", R"({"name": "Box"})");
    }
    // Replaces a file that is already there. Only the Audio folder is created beforehand, so other
    // folders in the path would have to be made first.
    void Write(const std::string& path, const std::string& text) { std::ofstream(dir / "resources" / (path + ".json")) << text; }
    // Rewrites S with one Truck whose ClipHolder gets the given JSON members. The comma is added
    // only when there are some: "one": "Audio/Horn" yields {"type": "ClipHolder", "one":
    // "Audio/Horn"}, and an empty string yields just the type.
    void Scene(const std::string& fields) {
        std::ofstream(dir / "scenes" / "S.json")
            << R"({"objects": [{"name": "Truck", "components": [{"type": "ClipHolder")" + (fields.empty() ? "" : ", " + fields) +
                   "}]}]}";
    }
};
} // namespace

TEST(AudioContent, FieldsNameClipsByResourcePathAndBadOnesSayWhy) {
    RegisterComponent<ClipHolder>("ClipHolder");
    ScratchContent c;
    {
        Runtime rt;
        Content::Open(c.dir, rt);
        // Written after Open: the scene file is read when the scene loads, so this text is the one
        // used.
        c.Scene(R"("one": "Audio/Horn", "many": ["Audio/Thunder1", "Audio/Thunder2"])");
        rt.scenes().LoadSceneImmediate("S");
        auto* h = SceneObject::Find("Truck")->GetComponent<ClipHolder>();
        ASSERT_TRUE(h->one);
        EXPECT_NEAR(h->one->length(), 0.3f, 1e-4);
        ASSERT_EQ(h->many.size(), 2u);
        // The two seeds sound different, so equal samples would mean that both entries got the
        // same clip.
        EXPECT_NE(h->many[0]->samples, h->many[1]->samples);
        // Clips are shared, and written back as their paths.
        EXPECT_EQ(LoadAudioClip("Audio/Horn"), h->one);
        EXPECT_EQ(ComponentRegistry::ReadField(*h, "many"), Json::parse(R"(["Audio/Thunder1", "Audio/Thunder2"])"));
        Content::Close();
    }
    struct Case {
        const char* fields;
        const char* message;
    } cases[] = {
        {R"("one": "Audio/Typo")", "\"hron\" is not a kind of sound (airbrake, "},
        {R"("one": "Audio/BadBand")", "'rpmBand' must be a whole number from 0 to 9, found 12"},
        {R"("one": "Audio/Extra")", "'rpmBand' is not a setting of a \"rain\" sound"},
        {R"("one": "Audio/NotAClip")", "resource 'Audio/NotAClip' is not an audio clip"},
        {R"("one": "Audio/Missing")", "there is no audio clip 'Audio/Missing'"},
        {R"("many": ["Audio/Horn", 3])", "expected the resource path of an audio clip, found"},
    };
    // A fresh runtime for each case, so a failed load leaves nothing behind for the next.
    for (const auto& k : cases) {
        Runtime rt;
        Content::Open(c.dir, rt);
        c.Scene(k.fields);
        std::string error;
        try {
            rt.scenes().LoadSceneImmediate("S");
        } catch (const ContentError& e) {
            error = e.what();
        }
        // If nothing was thrown, error is empty and the search fails, so a fault that goes
        // unnoticed fails the test too.
        EXPECT_NE(error.find(k.message), std::string::npos) << k.fields << " -> " << error;
        Content::Close();
    }
}

// The first clip a scene asks for sets the rest of the folder synthesising on a helper
// thread. Whoever makes a clip, it is the clip its description gives; one whose file has
// changed since is made from the new description, and a bad one still says why.
TEST(AudioContent, ClipsMadeMeanwhileAreTheOnesTheirDescriptionsGive) {
    RegisterComponent<ClipHolder>("ClipHolder");
    ScratchContent c;
    // Same text as the file ScratchContent writes; the expected samples are made from it directly,
    // without going through the content folder.
    const Json thunder1 = Json::parse(R"({"asset": "AudioClip", "synth": "thunder", "seconds": 1, "seed": 1})");
    const Json thunder2 = Json::parse(R"({"asset": "AudioClip", "synth": "thunder", "seconds": 1, "seed": 2})");
    {
        Runtime rt;
        Content::Open(c.dir, rt);
        // Horn is asked for first, so the thunders may already be in the making when the list
        // reaches them. They are listed in reverse to show that each entry gets its own clip.
        c.Scene(R"("one": "Audio/Horn", "many": ["Audio/Thunder2", "Audio/Thunder1"])");
        rt.scenes().LoadSceneImmediate("S");
        auto* h = SceneObject::Find("Truck")->GetComponent<ClipHolder>();
        ASSERT_EQ(h->many.size(), 2u);
        EXPECT_EQ(h->many[0]->samples, SynthesizeClip(thunder2, "Audio/Thunder2")->samples);
        EXPECT_EQ(h->many[1]->samples, SynthesizeClip(thunder1, "Audio/Thunder1")->samples);
        EXPECT_EQ(h->many[1]->name, "Audio/Thunder1");
        Content::Close();
    }
    // Thunder2 rewritten with another seed: not the clip the helper may have made before.
    const Json thunder3 = Json::parse(R"({"asset": "AudioClip", "synth": "thunder", "seconds": 1, "seed": 3})");
    // Changed while no content is open; the path stays the same, so a clip remembered by path
    // alone would be the wrong one.
    c.Write("Audio/Thunder2", thunder3.dump());
    {
        Runtime rt;
        Content::Open(c.dir, rt);
        c.Scene(R"("many": ["Audio/Thunder2"])");
        rt.scenes().LoadSceneImmediate("S");
        auto* h = SceneObject::Find("Truck")->GetComponent<ClipHolder>();
        ASSERT_EQ(h->many.size(), 1u);
        EXPECT_EQ(h->many[0]->samples, SynthesizeClip(thunder3, "Audio/Thunder2")->samples);
        Content::Close();
    }
    {
        Runtime rt;
        Content::Open(c.dir, rt);
        // Whether the helper or the load itself meets the bad file first, the error has to reach
        // the caller of the load and name the file.
        c.Scene(R"("one": "Audio/Typo")");
        std::string error;
        try {
            rt.scenes().LoadSceneImmediate("S");
        } catch (const ContentError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find("Audio/Typo.json: 'synth' \"hron\" is not a kind of sound"), std::string::npos) << error;
        Content::Close();
    }
}
