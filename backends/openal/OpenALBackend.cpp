/*
 * Turns a list of voices into sounding OpenAL sources, on the default sound device or on a
 * loopback device that mixes into the caller's memory. Each Submit carries the whole set of
 * voices: new ids get a source, known ids are updated, and ids no longer listed lose theirs.
 * Samples are converted to 16-bit buffers once per clip, and both buffers and sources are kept for
 * reuse between calls. Both ways of opening end in FinishContext, which must succeed before
 * anything is submitted. With a loopback device, sound comes out only when Render asks for it.
 */
#include "openal/OpenALBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "platform/core/Log.h"

namespace platform {

struct OpenALBackend::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    bool canCheckConnection = false;
    // Set by Submit and not cleared again: from then on Submit returns at once and silent() is
    // true.
    bool disconnected = false;
    bool warnedNoSource = false;
    // Filled in by OpenLoopback alone; Render checks `loopback` before calling it.
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

    struct Playing {
        ALuint source = 0;
        // The voice's seek value when it was last applied; a different one in a later Submit means
        // a jump.
        uint32_t seek = 0;
        bool seen = false;
    };
    std::unordered_map<uint64_t, Playing> playing;
    struct Buffer {
        std::weak_ptr<AudioClip> clip;
        ALuint buffer = 0;
    };
    // Keyed by the clip's address. The weak reference keeps the cache from holding clips alive,
    // and tells a freed clip from a new one at the same address.
    std::unordered_map<const AudioClip*, Buffer> buffers;
    // Stopped sources without a buffer, which keep the relative and roll-off settings
    // AcquireSource gave them.
    std::vector<ALuint> freeSources;

    ~Impl() {
        // Also runs for a half-opened Impl, with a device but no context. Sources go before
        // buffers, because OpenAL refuses to delete a buffer still attached to a source; the
        // context goes before its device.
        if (context) {
            alcMakeContextCurrent(context);
            for (auto& [id, p] : playing) {
                alSourceStop(p.source);
                alDeleteSources(1, &p.source);
            }
            if (!freeSources.empty()) alDeleteSources(static_cast<ALsizei>(freeSources.size()), freeSources.data());
            for (auto& [clip, b] : buffers) alDeleteBuffers(1, &b.buffer);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    // AL calls act on whichever context is current, so this must come before them when several
    // contexts may exist.
    void MakeCurrent() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    ALuint AcquireSource() {
        if (!freeSources.empty()) {
            ALuint s = freeSources.back();
            freeSources.pop_back();
            return s;
        }
        // Clears any older error, so the check below sees only what alGenSources did. A result of
        // 0 tells Submit that no source is to be had.
        alGetError();
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) return 0;
        // Levels and distances are ours; OpenAL only places the sound left and right.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
        return s;
    }

    void ReleaseSource(ALuint s) {
        // The order matters: OpenAL rejects a change of buffer on a playing or paused source.
        // Detaching also lets the buffer be deleted later.
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
        freeSources.push_back(s);
    }

    ALuint BufferFor(const AudioClipRef& clip) {
        auto it = buffers.find(clip.get());
        if (it != buffers.end() && !it->second.clip.expired()) return it->second.buffer;
        if (it != buffers.end()) {
            alDeleteBuffers(1, &it->second.buffer);
            buffers.erase(it);
        }
        // Other layouts have no format here, so 0 is returned and Submit skips the voice. By
        // default OpenAL places only mono buffers by direction; stereo ones play as they are.
        if (clip->channels != 1 && clip->channels != 2) return 0;
        // Clamped before scaling, so loud samples flatten instead of wrapping: 0.5 becomes 16384,
        // and 1.5 becomes 32767, just like 1.0.
        std::vector<ALshort> pcm(clip->samples.size());
        for (size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = static_cast<ALshort>(std::lround(std::clamp(clip->samples[i], -1.0f, 1.0f) * 32767.0f));
        alGetError();
        ALuint b = 0;
        alGenBuffers(1, &b);
        alBufferData(b, clip->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), clip->sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &b);
            return 0;
        }
        buffers[clip.get()] = {clip, b};
        return b;
    }

    // Sent anew for each submitted voice that has a source. The pitch is kept above zero because
    // OpenAL does not accept zero; Held deals with that case.
    static void Apply(ALuint s, const VoiceState& v) {
        alSourcef(s, AL_GAIN, std::max(0.0f, v.gain));
        alSourcef(s, AL_PITCH, std::clamp(v.pitch, 0.01f, 8.0f));
        alSourcei(s, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
        // Ours is left-handed with z ahead; OpenAL looks down its -z.
        alSource3f(s, AL_POSITION, v.direction.x, v.direction.y, -v.direction.z);
    }

    // Held sounds (paused, or a pitch of 0) wait where they are.
    static bool Held(const VoiceState& v) { return v.paused || !(v.pitch > 0); }

    void Submit(const std::vector<VoiceState>& voices, float master) {
        if (disconnected) return;
        MakeCurrent();
        if (canCheckConnection && !loopback) {
            ALCint connected = ALC_TRUE;
            alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
            if (!connected) {
                disconnected = true;
                Log::Warning("audio: the sound device was disconnected; the game runs silent from now on");
                return;
            }
        }
        alListenerf(AL_GAIN, std::clamp(master, 0.0f, 1.0f));
        // Mark and sweep: whatever is still unmarked after the loop over the voices is released.
        for (auto& [id, p] : playing) p.seen = false;
        for (const VoiceState& v : voices) {
            // Skipped without a mark, so a voice that has lost its clip also loses its source
            // below.
            if (!v.clip || v.clip->samples.empty()) continue;
            auto it = playing.find(v.id);
            if (it == playing.end()) {
                ALuint buffer = BufferFor(v.clip);
                if (!buffer) continue;
                ALuint s = AcquireSource();
                if (!s) {
                    if (!warnedNoSource) Log::Warning("audio: out of sound channels; some sounds are not heard");
                    warnedNoSource = true;
                    continue;
                }
                alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
                Apply(s, v);
                // Starts at the voice's own position, so one that had to wait for a free source
                // joins in midway, not from the beginning.
                alSourcef(s, AL_SEC_OFFSET, static_cast<ALfloat>(v.position));
                if (Held(v)) alSourcePause(s);
                else alSourcePlay(s);
                it = playing.emplace(v.id, Playing{s, v.seek, false}).first;
            } else {
                ALuint s = it->second.source;
                Apply(s, v);
                ALint state = AL_STOPPED;
                alGetSourcei(s, AL_SOURCE_STATE, &state);
                // The position is applied only when the seek value changes, say from 3 to 4;
                // otherwise the source runs on by its own clock.
                if (it->second.seek != v.seek) {
                    it->second.seek = v.seek;
                    alSourcef(s, AL_SEC_OFFSET, static_cast<ALfloat>(v.position));
                    if (state == AL_STOPPED && !Held(v)) alSourcePlay(s);
                }
                if (Held(v) && state == AL_PLAYING) alSourcePause(s);
                else if (!Held(v) && state == AL_PAUSED) alSourcePlay(s);
            }
            it->second.seen = true;
        }
        // Comes before the buffers are swept, since releasing a source detaches its buffer.
        // Sources freed here can be taken from the next Submit on.
        for (auto it = playing.begin(); it != playing.end();) {
            if (it->second.seen) {
                ++it;
                continue;
            }
            ReleaseSource(it->second.source);
            it = playing.erase(it);
        }
        // Clips nobody holds any more give their buffers back.
        for (auto it = buffers.begin(); it != buffers.end();) {
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.buffer);
                it = buffers.erase(it);
            } else {
                ++it;
            }
        }
    }
};

namespace {
std::string AlcError(ALCdevice* d, const char* what) {
    ALCenum e = alcGetError(d);
    return std::string(what) + (e != ALC_NO_ERROR ? " (OpenAL error " + std::to_string(e) + ")" : "");
}

// Needs an open impl.device. On failure the device is left to Impl's destructor; null attrs ask
// for the defaults.
bool FinishContext(OpenALBackend::Impl& impl, const ALCint* attrs, std::string* error) {
    impl.context = alcCreateContext(impl.device, attrs);
    if (!impl.context) {
        if (error) *error = AlcError(impl.device, "no OpenAL context could be made on the sound device");
        return false;
    }
    alcMakeContextCurrent(impl.context);
    // Our own fading (AudioSource::DistanceGain) decides levels; OpenAL only pans.
    alDistanceModel(AL_NONE);
    // ALC_CONNECTED may be queried only where this extension exists, so Submit looks at this flag
    // first.
    impl.canCheckConnection = alcIsExtensionPresent(impl.device, "ALC_EXT_disconnect") == ALC_TRUE;
    return true;
}
} // namespace

OpenALBackend::OpenALBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here, where Impl is a complete type and can be deleted.
OpenALBackend::~OpenALBackend() = default;

std::unique_ptr<OpenALBackend> OpenALBackend::OpenDevice(std::string* error) {
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(nullptr);
    if (!impl->device) {
        if (error) *error = "OpenAL found no output device";
        return nullptr;
    }
    if (!FinishContext(*impl, nullptr, error)) return nullptr;
    return std::unique_ptr<OpenALBackend>(new OpenALBackend(std::move(impl)));
}

// Returns null, with the reason in `error` if given, at the first step that fails. The extension
// and its functions are looked up without a device, as they are needed to open one.
std::unique_ptr<OpenALBackend> OpenALBackend::OpenLoopback(int sampleRate, std::string* error) {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        if (error) *error = "this OpenAL has no loopback device (ALC_SOFT_loopback)";
        return nullptr;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported =
        reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto impl = std::make_unique<Impl>();
    impl->renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !impl->renderSamples) {
        if (error) *error = "the loopback functions of OpenAL are missing";
        return nullptr;
    }
    impl->device = open(nullptr);
    if (!impl->device) {
        if (error) *error = "OpenAL could not open a loopback device";
        return nullptr;
    }
    impl->loopback = true;
    if (!supported(impl->device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        if (error) *error = "the loopback device cannot mix float stereo at " + std::to_string(sampleRate) + " Hz";
        return nullptr;
    }
    // Pairs of key and value. The format must be the one tested above, and it fixes what Render
    // writes.
    std::vector<ALCint> attrs{ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                              ALC_FREQUENCY, sampleRate};
    // Plain panning, so levels are what a loudspeaker pair would play.
    if (alcIsExtensionPresent(impl->device, "ALC_SOFT_HRTF") == ALC_TRUE) {
        attrs.push_back(ALC_HRTF_SOFT);
        attrs.push_back(ALC_FALSE);
    }
    // The zero ends the list, so it has to follow the optional pair.
    attrs.push_back(0);
    if (!FinishContext(*impl, attrs.data(), error)) return nullptr;
    return std::unique_ptr<OpenALBackend>(new OpenALBackend(std::move(impl)));
}

void OpenALBackend::Submit(const std::vector<VoiceState>& voices, float masterVolume) { impl_->Submit(voices, masterVolume); }

bool OpenALBackend::silent() const { return impl_->disconnected; }

// Writes two floats per frame, so 512 frames need room for 1024. A real device or a negative count
// gives false and leaves the memory untouched.
bool OpenALBackend::Render(float* interleaved, int frames) {
    if (!impl_->loopback || frames < 0) return false;
    impl_->MakeCurrent();
    impl_->renderSamples(impl_->device, interleaved, frames);
    return true;
}

// Prefers the fuller name of the enumeration extension, then the plain one, then an empty string.
std::string OpenALBackend::deviceName() const {
    const ALCchar* n = nullptr;
    if (alcIsExtensionPresent(impl_->device, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE)
        n = alcGetString(impl_->device, ALC_ALL_DEVICES_SPECIFIER);
    if (!n) n = alcGetString(impl_->device, ALC_DEVICE_SPECIFIER);
    return n ? n : "";
}

// Counts voices holding a source, including paused ones and finished ones still being submitted,
// but not the spare sources.
int OpenALBackend::activeSources() const { return static_cast<int>(impl_->playing.size()); }

} // namespace platform
