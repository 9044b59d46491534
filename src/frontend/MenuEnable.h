#pragma once
// On the dashboard's pause button "UI/Pause": while the pause panel is open the world is
// silent, the orbit camera holds still and the menu music plays; when the panel closes the
// sound and the camera come back and time eases back to full speed over about 2.4 s.
//
//   {"type": "MenuEnable", "song": "Audio/MenuMusic", "MenuNav": "<the panel's tab bar>"}
#include <vector>

#include "jobs/InGameMenu.h"
#include "platform/audio/AudioClip.h"
#include "platform/content/FieldsFwd.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace platform {
class AudioSource;
}

namespace game {

class MenuEnable : public platform::Component, public InGameMenu {
public:
    platform::AudioClipRef song;
    platform::Ref<platform::SceneObject> MenuNav;

    // The menu music's volume.
    static constexpr float kSongVolume = 0.7f;
    // The fade: from this time scale (and physics step), rising by these steps.
    static constexpr float kFadeFrom = 0.02f, kFadeStepFrom = 0.0004f;
    static constexpr float kFadeRise = 0.04f, kFadeStepRise = 0.0008f;
    static constexpr float kFadeWait = 0.03f; // seconds of game time between rises

    static void Fields(platform::FieldSet<MenuEnable>& f);
    void OnDisable() override;
    void OnDestroy() override;

    // The pause panel opened: mute the world, hold the orbit camera, play the music.
    void Enabled();
    // The pause panel closed (only while this object is active): sound and camera back, and
    // the time fade begins.
    void Disabled();
    platform::Routine FadeTimeScale();
    // The panel closed while this object is inactive (no fade can run on it): sound and
    // camera back at once; the panel puts time back.
    void RestoreAtOnce();

    bool fading() const { return fading_; }

    // For the payout panel, which slows the world the same way.
    platform::AudioClipRef MenuSong() const override { return song; }
    bool EaseTimeBack() override;

private:
    void SetOrbit(bool on);
    void Unmute();
    void StopMusic();
    void EndFade();
    // The sources this muted (those muted before stay muted).
    std::vector<platform::Ref<platform::AudioSource>> muted_;
    platform::Ref<platform::AudioSource> music_;
    bool fading_ = false;
};

} // namespace game
