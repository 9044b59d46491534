/*
 * Checks when routines run: at once up to their first wait, then again from the runtime's frames
 * once the wait is over. Blinker's routines write to its log, and the tests advance a Runtime by
 * fixed steps and compare that log. The count of live routines shows whether finished, stopped or
 * failed ones are dropped.
 */
#include <gtest/gtest.h>

#include "platform/core/Runtime.h"

using namespace platform;

namespace {
struct Blinker : Component {
    std::vector<std::string> log;
    Routine Blink(float period, int times) {
        for (int i = 0; i < times; ++i) {
            // Records the frame number at which the routine resumed, so the log shows timing as
            // well as order.
            log.push_back("on@" + std::to_string(Time::frameCount()));
            co_await WaitForSeconds(period);
        }
        log.push_back("done");
    }
    Routine Inner() {
        log.push_back("inner-start");
        co_await NextFrame();
        log.push_back("inner-end");
    }
    Routine Outer() {
        log.push_back("outer-start");
        // Inner starts within the same call, and Outer resumes in the same frame in which Inner
        // ends.
        co_await Inner();
        log.push_back("outer-end");
    }
    Routine Realtime() {
        co_await WaitForSecondsRealtime(0.5f);
        log.push_back("real");
    }
    Routine Fixed() {
        co_await WaitForFixedUpdate();
        log.push_back(Time::inFixedTimeStep() ? "fixed-in-step" : "fixed");
    }
    Routine Throws() {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
};
} // namespace

class Routines : public ::testing::Test {
protected:
    void SetUp() override { Time::SetFixedDeltaTime(0); }
    Runtime rt;
    // Declared after rt, so the runtime exists before the object is created.
    Blinker* b = SceneObject::Create("B")->AddComponent<Blinker>();
};

TEST_F(Routines, RunsAtOnceThenWaitsGameTime) {
    b->StartRoutine("Blink", b->Blink(0.5f, 2));
    EXPECT_EQ(b->log, (std::vector<std::string>{"on@0"})) << "runs until the first wait at once";
    // A wait of 0.5 s is 30 frames at 60 per second, so after 29 the routine is still waiting.
    rt.Frames(29, 1.0 / 60);
    EXPECT_EQ(b->log.size(), 1u);
    rt.Frames(1, 1.0 / 60);
    // The 30th frame still reads as 29 here, because the count goes up only after routines have
    // resumed.
    EXPECT_EQ(b->log.back(), "on@29");
    rt.Frames(30, 1.0 / 60);
    EXPECT_EQ(b->log.back(), "done");
    EXPECT_EQ(rt.routines().Count(), 0u);
}

TEST_F(Routines, GameTimeWaitsStopWithTimeButRealTimeGoesOn) {
    Time::SetTimeScale(0);
    b->StartRoutine(b->Blink(0.1f, 1));
    b->StartRoutine(b->Realtime());
    rt.Frames(60, 1.0 / 60);
    EXPECT_EQ(b->log, (std::vector<std::string>{"on@0", "real"}));
    Time::SetTimeScale(1);
    // 7 frames are about 0.117 s, just past the 0.1 s wait that stood still while the scale was 0.
    rt.Frames(7, 1.0 / 60);
    EXPECT_EQ(b->log.back(), "done");
}

TEST_F(Routines, NestedRoutineRunsToItsEndFirst) {
    b->StartRoutine(b->Outer());
    EXPECT_EQ(b->log, (std::vector<std::string>{"outer-start", "inner-start"}));
    rt.Frame(1.0 / 60);
    EXPECT_EQ(b->log, (std::vector<std::string>{"outer-start", "inner-start", "inner-end", "outer-end"}));
}

TEST_F(Routines, StopByNameStopAllAndDeactivation) {
    b->StartRoutine("Blink", b->Blink(0.1f, 100));
    b->StartRoutine("Other", b->Blink(0.1f, 100));
    EXPECT_TRUE(b->IsRoutineRunning("Blink"));
    b->StopRoutine("Blink");
    EXPECT_FALSE(b->IsRoutineRunning("Blink"));
    EXPECT_TRUE(b->IsRoutineRunning("Other"));
    b->StopAllRoutines();
    EXPECT_EQ(rt.routines().Count(), 0u);

    // The name is only a label for the running routine and need not match the function.
    b->StartRoutine("Blink", b->Outer());
    b->gameObject().SetActive(false);
    EXPECT_EQ(rt.routines().Count(), 0u) << "deactivating an object stops its routines, nested ones too";
    rt.Frames(3, 1.0 / 60);
    EXPECT_EQ(b->log.back(), "inner-start");
    // An inactive object cannot start one.
    EXPECT_FALSE(b->StartRoutine(b->Blink(1, 1)));
}

TEST_F(Routines, FixedUpdateWaitAndExceptions) {
    Time::SetFixedDeltaTime(0.02f);
    b->StartRoutine(b->Fixed());
    b->StartRoutine(b->Throws());
    // One frame of 0.02 s holds exactly one fixed step. The exception does not leave Frame.
    rt.Frame(0.02);
    EXPECT_EQ(b->log, (std::vector<std::string>{"fixed-in-step"}));
    EXPECT_EQ(rt.routines().Count(), 0u) << "a routine that throws is stopped";
}

TEST_F(Routines, DestroyedOwnerStopsRoutines) {
    b->StartRoutine(b->Blink(0.1f, 100));
    Destroy(&b->gameObject());
    rt.Frame(1.0 / 60);
    EXPECT_EQ(rt.routines().Count(), 0u);
    rt.Frames(20, 1.0 / 60); // must not touch the freed component
}
