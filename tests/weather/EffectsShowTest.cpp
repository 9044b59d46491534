// The effects show: particles thrown and gone again, canned clips that put their object
// back, the magic ball's flight, and one effect at a time on the show's three buttons.
#include <gtest/gtest.h>

#include "cockpit/AnimateLight.h"
#include "cockpit/OtherButton.h"
#include "platform/anim/Animation.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "weather/MagicBall.h"
#include "weather/PlayEffects.h"

using namespace platform;
using namespace game;

namespace {

// Builds a clip that lifts the object by 1 at half its length and brings it back to 0 at the end.
// A negative length gives an unusable clip for the failure case.
AnimationClip Clip(const char* name, float length) {
    AnimationClip c;
    c.name = name;
    c.length = length;
    c.positionY.keys = {{0, 0, 0, 0}, {length / 2, 1, 0, 0}, {length, 0, 0, 0}};
    return c;
}

TEST(ParticleSystemTest, ThrowsItsParticlesForItsDurationAndTheyDie) {
    Runtime rt;
    auto* o = SceneObject::Create("Sparks");
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->rate = 100;
    ps->duration = 0.5f;
    ps->lifetime = 0.4f;
    rt.Frame(0.02);
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    int most = 0;
    // 25 frames of 0.02 s make up the 0.5 s duration, so throwing must have ended after the loop
    // while the peak was recorded on the way.
    for (int i = 0; i < 25; ++i) {
        rt.Frame(0.02);
        most = std::max(most, ps->live());
    }
    EXPECT_FALSE(ps->emitting());
    EXPECT_GT(most, 20);
    // 100 particles a second, each living 0.4 s, settle at about 40; the bounds of 20 and 60 leave
    // room around that.
    EXPECT_LE(most, 60); // about rate x the longest life
    // Another 0.8 s, twice the lifetime, so the last particle thrown must be gone.
    for (int i = 0; i < 40; ++i) rt.Frame(0.02);
    EXPECT_EQ(ps->live(), 0);
    EXPECT_FALSE(ps->isPlaying());

    LogCapture log;
    ps->size = -1;
    ps->Play();
    // The second Play repeats the failure to show that the bad size is logged once, not per call.
    ps->Play();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(log.Count("not usable"), 1);
}

TEST(AnimationTest, PlaysAClipFromWhereTheObjectIsAndPutsItBack) {
    Runtime rt;
    auto* o = SceneObject::Create("Rig");
    o->transform().SetLocalPosition(Vector3(2, 0, 3));
    auto* a = o->AddComponent<Animation>();
    a->clips = {Clip("Fire", 1.0f), Clip("Broken", -1)};
    rt.Frame(0.02);
    ASSERT_TRUE(a->Play("Fire"));
    a->Advance(0.5f);
    EXPECT_NEAR(o->transform().localPosition().y, 1.0f, 1e-4f);
    // The clip has keys for y alone, so x stays where the object was placed.
    EXPECT_FLOAT_EQ(o->transform().localPosition().x, 2.0f);
    // Brings the total to 1.1 s, past the clip's 1 s, which ends it and restores the starting
    // height.
    a->Advance(0.6f);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_FLOAT_EQ(o->transform().localPosition().y, 0.0f);
    LogCapture log;
    EXPECT_FALSE(a->Play("Broken"));
    // An unknown name fails like an unusable clip, with one log line for each of the two calls.
    EXPECT_FALSE(a->Play("Nothing"));
    EXPECT_EQ(log.Count("Animation on"), 2);
}

TEST(MagicBallTest, FliesUpASpiralAndRestsHiddenAfter) {
    Runtime rt;
    auto* o = SceneObject::Create("Ball");
    auto* glow = SceneObject::Create("Glow", &o->transform());
    // Hidden beforehand, so that its appearance below is the work of Launch.
    glow->SetActive(false);
    auto* ball = o->AddComponent<MagicBall>();
    rt.Frame(0.02);
    ball->Launch();
    EXPECT_TRUE(glow->activeSelf());
    // The full height is reached at the end of the flight, not halfway.
    EXPECT_NEAR(ball->OffsetAt(ball->flightSeconds).y, ball->height, 1e-4f);
    // Three seconds of frames have to outlast the flight; a longer flightSeconds needs more of
    // them.
    for (int i = 0; i < 60; ++i) rt.Frame(0.05);
    EXPECT_FALSE(ball->flying());
    EXPECT_FALSE(glow->activeSelf());
    EXPECT_FLOAT_EQ(o->transform().localPosition().y, 0.0f);
}

TEST(PlayEffectsTest, OneEffectAtATimeAndAPressDuringAnotherIsDropped) {
    Runtime rt;
    auto* rig = SceneObject::Create("Show");
    auto* anim = rig->AddComponent<Animation>();
    anim->clips = {Clip("Magic", 1.0f), Clip("Fire", 1.0f), Clip("Ray", 1.0f)};
    auto* show = rig->AddComponent<PlayEffects>();
    // The position in the list decides which clip an effect belongs to: 0 and 1 go with the fire,
    // 5 and 6 with the magic. Entry 6 must be the ball, the others particle systems.
    for (int i = 0; i < 7; ++i) {
        auto* e = SceneObject::Create("Effect" + std::to_string(i), &rig->transform());
        if (i < 6) e->AddComponent<ParticleSystem>();
        else e->AddComponent<MagicBall>();
        show->effects.emplace_back(e);
    }
    auto button = [&](const char* n) { return SceneObject::Create(n)->AddComponent<OtherButton>(); };
    show->fire = button("Fire");
    show->magic = button("Magic");
    show->ray = button("Ray");
    rt.Frame(0.02); // starts with the magic
    EXPECT_EQ(anim->playingName(), "Magic");
    auto ps = [&](int i) { return show->effects[static_cast<size_t>(i)]->GetComponent<ParticleSystem>(); };
    EXPECT_TRUE(ps(5)->isPlaying());
    EXPECT_TRUE(show->effects[6]->GetComponent<MagicBall>()->flying());

    // The press is used up without effect. It is not kept for later, otherwise the fire would
    // start by itself once the magic ends.
    show->fire->SetClicked(); // while the magic plays: dropped
    rt.Frame(0.02);
    EXPECT_FALSE(show->fire->clicked);
    EXPECT_EQ(anim->playingName(), "Magic");
    EXPECT_FALSE(ps(0)->isPlaying());
    // 1.5 s of frames, enough for the 1 s magic clip to finish and free the show for the next
    // press.
    for (int i = 0; i < 30; ++i) rt.Frame(0.05);
    EXPECT_FALSE(anim->isPlaying());
    show->fire->SetClicked();
    rt.Frame(0.02);
    EXPECT_EQ(anim->playingName(), "Fire");
    EXPECT_TRUE(ps(0)->isPlaying());
    EXPECT_TRUE(ps(1)->isPlaying());
    EXPECT_FALSE(ps(2)->isPlaying());
}

} // namespace
