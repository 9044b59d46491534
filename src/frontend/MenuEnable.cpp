#include "frontend/MenuEnable.h"

#include <algorithm>

#include "platform/audio/AudioClipFields.h"
#include "platform/audio/AudioSource.h"
#include "platform/content/Fields.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/vehicle/Drv_Settings.h"
#include "jobs/JobFunctions.h"
#include "world/CameraMouseOrbit.h"

using namespace platform;

namespace game {

void MenuEnable::Fields(FieldSet<MenuEnable>& f) {
    f("song", &MenuEnable::song)("MenuNav", &MenuEnable::MenuNav);
    f.Method("Enabled", &MenuEnable::Enabled);
    f.Method("Disabled", &MenuEnable::Disabled);
}

void MenuEnable::SetOrbit(bool on) {
    // The driving camera's orbit mode sits on the main camera beside its controller.
    SceneObject* cam = SceneObject::FindWithTag("MainCamera");
    if (auto* orbit = cam ? cam->GetComponent<CameraMouseOrbit>() : nullptr) orbit->orbit = on;
}

void MenuEnable::Enabled() {
    // Opening again while time is still easing in: the panel stops time once more.
    StopRoutine("FadeTimeScale");
    fading_ = false;
    SetOrbit(false);
    for (AudioSource* s : Runtime::Current().activeScene().FindObjectsOfType<AudioSource>(true)) {
        if (s->mute || s == music_.get()) continue;
        s->mute = true;
        muted_.push_back(s);
    }
    if (!music_ && song) {
        music_ = gameObject().AddComponent<AudioSource>();
        music_->playOnAwake = false;
        music_->clip = song;
        music_->loop = true;
        music_->volume = kSongVolume;
        music_->Play();
    }
    if (MenuNav) MenuNav->SetActive(true);
}

void MenuEnable::Disabled() {
    if (!gameObject().activeInHierarchy()) return;
    SetOrbit(true);
    Unmute();
    StopMusic();
    if (MenuNav) MenuNav->SetActive(false);
    // Paused over the payout: the world goes back to the payout's slow motion, and the
    // payout's Continue brings it back to speed.
    if (JobFunctions* payout = JobFunctions::Find(); payout && payout->slowed()) {
        Time::SetTimeScale(JobFunctions::kSlowTimeScale);
        Time::SetFixedDeltaTime(JobFunctions::kSlowStep);
        return;
    }
    Time::SetTimeScale(kFadeFrom);
    Time::SetFixedDeltaTime(kFadeStepFrom);
    fading_ = true;
    StartRoutine("FadeTimeScale", FadeTimeScale());
}

bool MenuEnable::EaseTimeBack() {
    if (!gameObject().activeInHierarchy()) return false;
    StopRoutine("FadeTimeScale");
    Time::SetTimeScale(kFadeFrom);
    Time::SetFixedDeltaTime(kFadeStepFrom);
    fading_ = true;
    StartRoutine("FadeTimeScale", FadeTimeScale());
    return true;
}

Routine MenuEnable::FadeTimeScale() {
    // Each wait is slowed game time, so the fade starts slowly and quickens: about 2.4 s.
    while (Time::timeScale() < 1.0f) {
        Time::SetTimeScale(std::min(1.0f, Time::timeScale() + kFadeRise));
        Time::SetFixedDeltaTime(Time::fixedDeltaTime() + kFadeStepRise);
        co_await WaitForSeconds(kFadeWait);
    }
    EndFade();
}

void MenuEnable::EndFade() {
    Time::SetTimeScale(1.0f);
    Time::SetFixedDeltaTime(Drv_Settings::Instance()->fixedTimeStep);
    fading_ = false;
}

void MenuEnable::Unmute() {
    for (auto& s : muted_)
        if (s) s->mute = false;
    muted_.clear();
}

void MenuEnable::StopMusic() {
    if (music_) Destroy(music_.get());
    music_ = nullptr;
}

void MenuEnable::RestoreAtOnce() {
    SetOrbit(true);
    Unmute();
    StopMusic();
    if (MenuNav) MenuNav->SetActive(false);
}

// Switched off or removed during the fade (the world closing, the button hidden): the
// routine that would finish it stops with the object, so finish it now.
void MenuEnable::OnDisable() {
    if (fading_) EndFade();
}

// Gone for good: the sources it muted must not stay silent.
void MenuEnable::OnDestroy() {
    if (fading_) EndFade();
    Unmute();
}

} // namespace game
