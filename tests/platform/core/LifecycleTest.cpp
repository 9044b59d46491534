// Hook order of components, activation, destruction and copies, shown by a recorder.
#include <gtest/gtest.h>

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

using namespace platform;

namespace {
// Shared by the Recorders of a test. Entries read "label:hook" and stand in call order, so a
// comparison with the whole text checks both which hooks ran and their order.
std::vector<std::string> g_log;

struct Recorder : Component {
    std::string label = "r";
    int copies = 0;
    Recorder* peer = nullptr;
    // Instantiate carries over the fields named here. The clone test relies on this for the label
    // text and for the peer pointer.
    static void Fields(FieldSet<Recorder>& f) { f("label", &Recorder::label)("peer", &Recorder::peer); }
    // The label is read when the hook runs. A hook that fires inside AddComponent therefore logs
    // the default "r", because the caller has had no chance to set another label yet.
    void Note(const char* hook) { g_log.push_back(label + ":" + hook); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

struct Quiet : Component {
    static void Fields(FieldSet<Quiet>&) {}
};

class Lifecycle : public ::testing::Test {
protected:
    // gtest builds a new fixture, and so a new Runtime, for each test. The log is a global that
    // outlives the fixture and has to be emptied by hand.
    void SetUp() override {
        g_log.clear();
        RegisterComponent<Recorder>("TestRecorder");
        Time::SetFixedDeltaTime(0); // no physics steps unless a test wants them
    }
    Runtime rt;
};

// Returns the log as one line with a space after each entry and empties it, so the next call shows
// only the hooks that ran since this one.
std::string Joined() {
    std::string s;
    for (auto& e : g_log) s += e + " ";
    g_log.clear();
    return s;
}
} // namespace

TEST_F(Lifecycle, HooksRunInFrameOrder) {
    auto* o = SceneObject::Create("A");
    auto* r = o->AddComponent<Recorder>();
    r->label = "a";
    EXPECT_EQ(Joined(), "r:Awake r:OnEnable "); // label set after Awake ran
    // Start was held back until this first frame, where it runs just before Update.
    rt.Frame(1.0 / 60);
    EXPECT_EQ(Joined(), "a:Start a:Update a:LateUpdate ");
    o->SetActive(false);
    EXPECT_EQ(Joined(), "a:OnDisable ");
    rt.Frame(1.0 / 60);
    EXPECT_EQ(Joined(), "");
    o->SetActive(true);
    rt.Frame(1.0 / 60);
    EXPECT_EQ(Joined(), "a:OnEnable a:Update a:LateUpdate "); // Start only once
    // Destroy only marks the object. The next frame still gives it Update and LateUpdate, then
    // OnDisable and OnDestroy, and only after that does Find miss it.
    Destroy(o);
    EXPECT_NE(SceneObject::Find("A"), nullptr) << "destruction waits for the end of the frame";
    rt.Frame(1.0 / 60);
    EXPECT_EQ(Joined(), "a:Update a:LateUpdate a:OnDisable a:OnDestroy ");
    EXPECT_EQ(SceneObject::Find("A"), nullptr);
}

TEST_F(Lifecycle, FixedStepsFollowScaledTimeAndStopAtZeroStep) {
    auto* r = SceneObject::Create("A")->AddComponent<Recorder>();
    // A frame of zero length gets Start out of the way without advancing game time, so the counts
    // below begin at zero.
    rt.Frame(0.0);
    g_log.clear();
    // Counts the fixed steps since the last call and empties the log. The match needs the default
    // label "r", which this test leaves unchanged.
    auto fixedCount = [] {
        int n = 0;
        for (auto& e : g_log) n += e == "r:FixedUpdate";
        g_log.clear();
        return n;
    };
    Time::SetFixedDeltaTime(0.02f);
    rt.Frames(50, 0.02); // one second
    EXPECT_EQ(fixedCount(), 50);
    // Half speed turns 50 frames of 0.02 s into 0.5 s of game time, which holds 25 steps of 0.02
    // s.
    Time::SetTimeScale(0.5f);
    rt.Frames(50, 0.02);
    EXPECT_EQ(fixedCount(), 25);
    Time::SetTimeScale(1);
    Time::SetFixedDeltaTime(0);
    rt.Frames(50, 0.02);
    EXPECT_EQ(fixedCount(), 0) << "a step length of 0 runs no fixed steps";
    Time::SetFixedDeltaTime(0.01f);
    // 10 frames of 0.02 s are 0.2 s, or 20 steps of 0.01 s, so one frame runs two steps.
    rt.Frames(10, 0.02);
    EXPECT_EQ(fixedCount(), 20) << "a changed length takes effect at the next step";
    (void)r;
}

TEST_F(Lifecycle, TimeScaleAndCap) {
    rt.Frame(0.1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
    Time::SetTimeScale(0);
    rt.Frame(0.1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    Time::SetTimeScale(1);
    rt.Frame(5.0); // a stall does not fast-forward the game
    EXPECT_LE(Time::deltaTime(), Time::maximumDeltaTime());
    // Real time ignores both the scale of 0 and the cap on long frames: 0.1 + 0.1 + 5.0 = 5.2.
    EXPECT_NEAR(Time::realtimeSinceStartup(), 5.2, 1e-6);
    EXPECT_EQ(Time::frameCount(), 3);
}

TEST_F(Lifecycle, InactiveParentKeepsChildHooksFromRunning) {
    auto* parent = SceneObject::Create("P");
    parent->SetActive(false);
    auto* child = SceneObject::Create("C", &parent->transform());
    // The parent is off, so Awake has not run yet when the label is set. That is why the later
    // entries start with "c" and not "r".
    child->AddComponent<Recorder>()->label = "c";
    EXPECT_EQ(Joined(), "") << "no Awake while the parent is off";
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    parent->SetActive(true);
    rt.Frame(1.0 / 60);
    EXPECT_EQ(Joined(), "c:Awake c:OnEnable c:Start c:Update c:LateUpdate ");
}

TEST_F(Lifecycle, DisabledComponentAwakesButDoesNotStart) {
    auto* o = SceneObject::Create("A");
    auto* r = o->AddComponent<Recorder>();
    // AddComponent has already run Awake and OnEnable, so this adds OnDisable alone. Start stays
    // pending until the first frame in which the component is enabled.
    r->SetEnabled(false);
    rt.Frame(1.0 / 60);
    EXPECT_EQ(Joined(), "r:Awake r:OnEnable r:OnDisable ");
    r->SetEnabled(true);
    rt.Frame(1.0 / 60);
    EXPECT_EQ(Joined(), "r:OnEnable r:Start r:Update r:LateUpdate ");
}

TEST_F(Lifecycle, InstantiateCopiesFieldsRemapsInnerReferencesAndNamesClone) {
    // Objects below a detached root belong to no running scene, so adding components to them calls
    // no hooks until a copy is made.
    auto templ = SceneObject::CreateDetached("Truck");
    auto* cab = SceneObject::Create("Cab", &templ->transform());
    cab->transform().SetLocalPosition({0, 2, 1});
    auto* a = templ->AddComponent<Recorder>();
    auto* b = cab->AddComponent<Recorder>();
    a->label = "truck";
    b->label = "cab";
    a->peer = b;                         // inside the template: follows the copy
    auto* outside = SceneObject::Create("Outside")->AddComponent<Recorder>();
    b->peer = outside;                   // outside: kept as is
    EXPECT_EQ(Joined(), "r:Awake r:OnEnable ") << "templates run no hooks; only the scene object did";

    // The yaw of 90 degrees turns the cab's local offset (0, 2, 1) into (1, 2, 0). Adding the
    // position (5, 0, 0) gives the (6, 2, 0) checked below.
    SceneObject* copy = Instantiate(*templ, Vector3(5, 0, 0), Euler(0, 90, 0));
    EXPECT_EQ(copy->name(), "Truck(Clone)");
    // The labels are already copied when Awake runs, and the root gets both of its hooks before
    // the child gets its first.
    EXPECT_EQ(Joined(), "truck:Awake truck:OnEnable cab:Awake cab:OnEnable ");
    auto* ca = copy->GetComponent<Recorder>();
    auto* cb = copy->transform().Find("Cab")->gameObject().GetComponent<Recorder>();
    EXPECT_EQ(ca->peer, cb);
    EXPECT_EQ(cb->peer, outside);
    EXPECT_NE(ca, a);
    Vector3 p = copy->transform().Find("Cab")->position();
    EXPECT_NEAR(p.x, 6, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 0, 1e-4);
    EXPECT_EQ(SceneObject::Find("Truck(Clone)/Cab"), &cb->gameObject());
}

TEST_F(Lifecycle, RefBecomesNullWhenTheObjectIsDestroyed) {
    auto* o = SceneObject::Create("Trailer");
    Ref<SceneObject> ref = o;
    // A Ref to a component is cleared together with the object that owns it, not just a Ref to the
    // object itself.
    Ref<Recorder> comp = o->AddComponent<Recorder>();
    EXPECT_TRUE(ref);
    Destroy(o);
    rt.Frame(1.0 / 60);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(Lifecycle, ComponentsAddedDuringUpdateStartNextFrame) {
    struct Spawner : Component {
        bool done = false;
        static void Fields(FieldSet<Spawner>&) {}
        void Update() override {
            // Without this guard the second frame would add another Recorder and put more entries
            // in the log.
            if (done) return;
            done = true;
            // Awake and OnEnable run inside this call, before the label is set, and so log "r".
            // Start, Update and LateUpdate wait for the next frame and log "late".
            gameObject().AddComponent<Recorder>()->label = "late";
        }
    };
    SceneObject::Create("S")->AddComponent<Spawner>();
    rt.Frame(1.0 / 60);
    EXPECT_EQ(Joined(), "r:Awake r:OnEnable ");
    rt.Frame(1.0 / 60);
    EXPECT_EQ(Joined(), "late:Start late:Update late:LateUpdate ");
}

TEST_F(Lifecycle, DontDestroyOnLoadSurvivesSceneChange) {
    auto* keep = SceneObject::Create("Keeper");
    keep->AddComponent<Recorder>()->label = "keep";
    auto* gone = SceneObject::Create("Gone");
    gone->AddComponent<Recorder>()->label = "gone";
    DontDestroyOnLoad(keep);
    rt.Frame(1.0 / 60);
    g_log.clear();
    // The old scene's objects are torn down during this call, with no frame needed. The kept
    // object gets no hook here and does not start again later.
    rt.ReplaceScene(std::make_unique<Scene>("Next", 1));
    EXPECT_EQ(Joined(), "gone:OnDisable gone:OnDestroy ");
    EXPECT_NE(SceneObject::Find("Keeper"), nullptr);
    EXPECT_EQ(SceneObject::Find("Gone"), nullptr);
    rt.Frame(1.0 / 60);
    EXPECT_EQ(Joined(), "keep:Update keep:LateUpdate ");
}

namespace {
// Throws from the hook named in `when`; counts the hooks that did run.
struct Thrower : Component {
    std::string when;
    int updates = 0, quits = 0;
    static void Fields(FieldSet<Thrower>&) {}
    // Throws only if `when` names the calling hook. A Thrower whose `when` is left alone serves as
    // the healthy component.
    void Fail(const char* hook) {
        if (when == hook) throw std::runtime_error(std::string("broken ") + hook);
    }
    void Awake() override { Fail("Awake"); }
    void Start() override { Fail("Start"); }
    void Update() override {
        // Counted before the throw, so a failing call is included. The last test relies on this
        // when it expects exactly 1.
        ++updates;
        Fail("Update");
    }
    void OnApplicationQuit() override {
        ++quits;
        Fail("OnApplicationQuit");
    }
    void OnDestroy() override { Fail("OnDestroy"); }
};
} // namespace

TEST_F(Lifecycle, AComponentThatThrowsIsReportedOnceAndSwitchedOffWhileTheGameGoesOn) {
    // The name given here is the one that appears in the logged message, not the C++ type name.
    RegisterComponent<Thrower>("TestThrower");
    for (const char* hook : {"Awake", "Start", "Update", "OnApplicationQuit", "OnDestroy"}) {
        SCOPED_TRACE(hook);
        LogCapture log;
        auto* parent = SceneObject::Create("Truck");
        auto* o = SceneObject::Create("Engine");
        // The parent gives the object the path 'Truck/Engine' in the message and lets the
        // destruction below reach it through its parent.
        o->transform().SetParent(&parent->transform());
        o->SetActive(false); // its hooks wait until it is switched on, after `when` is set
        auto* bad = o->AddComponent<Thrower>();
        bad->when = hook;
        o->SetActive(true);
        auto* good = SceneObject::Create("Other")->AddComponent<Thrower>();
        // Three frames here and one after the quit make up the healthy component's 4 updates.
        for (int i = 0; i < 3; ++i) rt.Frame(1.0 / 60);
        rt.SendApplicationQuit();
        Destroy(parent);
        rt.Frame(1.0 / 60);

        // The other component went on and heard the quit (the save on quit runs).
        EXPECT_EQ(good->updates, 4);
        EXPECT_EQ(good->quits, 1);
        const std::string expected = std::string("TestThrower on 'Truck/Engine' threw in ") + hook + ": broken " + hook;
        EXPECT_TRUE(log.Contains(expected)) << log.Text();
        EXPECT_TRUE(log.Contains("the component is switched off")) << log.Text();
        // Removes the healthy object before the next hook is tried, so the passes do not pile up
        // objects in the shared runtime.
        Destroy(&good->gameObject());
        rt.Frame(1.0 / 60);
    }
}

TEST_F(Lifecycle, AThrowingUpdateStopsThatComponentOnlyAndIsLoggedOnce) {
    RegisterComponent<Thrower>("TestThrower");
    LogCapture log;
    auto* bad = SceneObject::Create("Bad")->AddComponent<Thrower>();
    bad->when = "Update";
    // The first frame throws and switches the component off, so the other four neither call Update
    // nor log again.
    for (int i = 0; i < 5; ++i) rt.Frame(1.0 / 60);
    EXPECT_EQ(bad->updates, 1);
    EXPECT_FALSE(bad->enabled());
    EXPECT_TRUE(bad->hookFailed());
    EXPECT_EQ(log.Count("threw in Update"), 1) << log.Text();
}
