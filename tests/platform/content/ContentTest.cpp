// Loading scenes and templates from JSON, and what a broken file reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "TempFolder.h"
#include "platform/content/Content.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {
// The folder is found from a macro and not from the working directory, so the tests can be started
// from anywhere.
fs::path TestContent() { return fs::path(LONGHAUL_SOURCE_DIR) / "tests" / "content"; }

// Opens the shared test content around each test. rt is a member, so it exists before SetUp and
// outlives TearDown, and content is closed while the runtime is still there.
class ContentFixture : public ::testing::Test {
protected:
    void SetUp() override { Content::Open(TestContent(), rt); }
    void TearDown() override { Content::Close(); }
    Runtime rt;
};

// A scratch content folder with one scene written by the test, and templates by path.
struct ScratchContent {
    // Must come before dir, which is bound to this member's path.
    testsupport::TempFolder tmp{"content"};
    const fs::path& dir = tmp.Path();
    // Keys of templates are resource paths without the ending: "Props/Crate" becomes
    // resources/Props/Crate.json.
    explicit ScratchContent(const std::string& sceneText, const std::map<std::string, std::string>& templates = {}) {
        fs::create_directories(dir / "scenes");
        // Player is the one tag declared here, which is what makes the tag "Nope" an error further
        // down.
        std::ofstream(dir / "project.json") << R"({"buildList": ["S"], "tags": ["Player"]})";
        std::ofstream(dir / "scenes" / "S.json") << sceneText;
        for (const auto& [path, text] : templates) {
            const fs::path file = dir / "resources" / (path + ".json");
            // Keys may contain slashes, and a stream does not create missing folders.
            fs::create_directories(file.parent_path());
            std::ofstream(file) << text;
        }
    }
};

// Loads the given scene from a scratch folder and returns the error's text, or an empty string if
// it loaded. Callers search the result for a phrase, so a load that wrongly succeeds fails their
// check. Content is closed on both ways out, ahead of the next case.
std::string LoadError(const std::string& sceneText, const std::map<std::string, std::string>& templates = {}) {
    ScratchContent c(sceneText, templates);
    Runtime rt;
    Content::Open(c.dir, rt);
    try {
        rt.scenes().LoadSceneImmediate("S");
    } catch (const ContentError& e) {
        Content::Close();
        return e.what();
    }
    Content::Close();
    return "";
}
} // namespace

TEST_F(ContentFixture, SceneBuildsObjectsComponentsReferencesAndTemplates) {
    rt.scenes().LoadSceneImmediate("Test");
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Test");
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 0);
    auto* title = SceneObject::Find("UI/Title");
    // Ends the test on null, since the next line goes through the pointer.
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetComponent<Text>()->fontSize, 32);
    auto* box = SceneObject::Find("World/Box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->tag(), "SpawnPoint");
    EXPECT_EQ(box->layer(), 8);
    EXPECT_NEAR(box->transform().eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(SceneObject::FindWithTag("SpawnPoint"), box);
    // A placed template with its own name and pose.
    auto* lid = SceneObject::Find("World/Crate/Lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_NEAR(lid->transform().position().y, 1, 1e-4);
    EXPECT_NEAR(lid->transform().position().x, 3, 1e-4);
    // Inactive objects exist and are found through their parent's transform.
    EXPECT_EQ(SceneObject::Find("UI/Hidden/Inner"), nullptr);
    // Starts from the parent because the scene-wide lookup above passes over inactive objects.
    EXPECT_NE(SceneObject::Find("UI")->transform().Find("Hidden/Inner"), nullptr);
    // A persistent click call set in the content.
    auto* volume = SceneObject::Find("UI/Volume")->GetComponent<Slider>();
    // Pressing runs the call stored in the scene file, which moves the slider; no code in this
    // test connects the two.
    SceneObject::Find("UI/Play")->GetComponent<Button>()->Press();
    EXPECT_FLOAT_EQ(volume->value, 0.75f);
    EXPECT_NE(Resources::Load("Props/Crate"), nullptr);
    EXPECT_EQ(Resources::Load("Props/Nothing"), nullptr);
    EXPECT_EQ(Resources::Load("../project"), nullptr) << "resource paths stay inside the folder";
}

// Holds a finished load back with allowSceneActivation, then lets it go. Until then the progress
// may rise but not fall, and it stops at 0.9.
TEST_F(ContentFixture, AsyncLoadReportsProgressAndWaitsForActivation) {
    rt.scenes().LoadSceneImmediate("Test");
    auto op = rt.scenes().LoadSceneAsync("Second");
    // Set before the first frame runs; later, the scene might already have taken over.
    op->allowSceneActivation = false;
    float last = -1;
    for (int i = 0; i < 5; ++i) {
        rt.Frame(1.0 / 60);
        EXPECT_GE(op->progress, last);
        last = op->progress;
    }
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_NE(SceneObject::Find("UI"), nullptr) << "the old scene stays until activation";
    op->allowSceneActivation = true;
    // One frame is enough for the swap once it is allowed.
    rt.Frame(1.0 / 60);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(SceneObject::Find("UI"), nullptr);
    EXPECT_NE(SceneObject::Find("Marker"), nullptr);
    EXPECT_EQ(SceneManager::ActiveSceneIndex(), 2);
    // An unknown name or index is reported by the return value, not by an exception.
    EXPECT_FALSE(rt.scenes().LoadScene("NoSuchScene"));
    EXPECT_FALSE(rt.scenes().LoadScene(99));
}

// A fault found while a scene is built over frames (in its text, or in a reference once
// every object is built) throws before anything of it is added: the old scene plays on and
// the next load is not held up by the failed one.
TEST_F(ContentFixture, AnAsyncLoadThatFailsLeavesTheOldSceneWhole) {
    rt.scenes().LoadSceneImmediate("Test");
    for (const char* bad : {"Malformed", "BadReference"}) {
        SCOPED_TRACE(bad);
        auto op = rt.scenes().LoadSceneAsync(bad);
        bool threw = false;
        // The frame in which the fault comes to light is left open, within a limit of ten, so that
        // a load that never fails ends the loop and is caught below.
        for (int i = 0; i < 10 && !threw; ++i) {
            try {
                // The error comes out of the frame that does the work, not out of the
                // LoadSceneAsync call.
                rt.Frame(1.0 / 60);
            } catch (const ContentError& e) {
                threw = true;
                EXPECT_NE(std::string(e.what()).find(std::string("scenes/") + bad + ".json"), std::string::npos) << e.what();
            }
        }
        EXPECT_TRUE(threw);
        EXPECT_FALSE(op->isDone);
        // A failed load must be dropped; left pending, it would stand in the way of the next one.
        EXPECT_FALSE(rt.scenes().HasPending());
        EXPECT_EQ(SceneManager::ActiveSceneName(), "Test");
        EXPECT_NE(SceneObject::Find("UI/Title"), nullptr);
        EXPECT_EQ(SceneObject::Find("Oops"), nullptr);
        EXPECT_EQ(SceneObject::Find("A"), nullptr);
    }
    // Run after both failures, to show that an ordinary load still gets through.
    auto op = rt.scenes().LoadSceneAsync("Second");
    for (int i = 0; i < 10 && !op->isDone; ++i) rt.Frame(1.0 / 60);
    EXPECT_TRUE(op->isDone);
    EXPECT_NE(SceneObject::Find("Marker"), nullptr);
}

TEST(ContentErrors, NameTheFileThePlaceAndTheFault) {
    // expect is a piece of the message, not all of it. Faults in the text are placed by line and
    // column, faults in the content by a path of keys and indexes plus the object's name. In the
    // first case column 29 is the closing brace after the stray comma, the first character that
    // cannot be right.
    struct Case {
        const char* scene;
        const char* expect;
    } cases[] = {
        {R"({"objects": [ {"name": "A", } ]})", "scenes/S.json: at line 1, column 29: malformed JSON"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Wobbler"}]}]})",
         "at /objects/0/components/0 (object \"A\"): unknown component type 'Wobbler'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Text", "fontSise": 3}]}]})",
         "at /objects/0/components/0/fontSise (object \"A\"): component 'Text' has no field 'fontSise'"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Text", "fontSize": "big"}]}]})",
         "at /objects/0/components/0/fontSize (object \"A\"): expected a number"},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Button", "targetGraphic": "A/C"}]}]}]})",
         "at /objects/0/children/0/components/0/targetGraphic (object \"A/B\"): reference 'A/C' resolves to nothing"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Button", "targetGraphic": "A"}]}]})",
         "object 'A' has no component of the referenced type"},
        {R"({"objects": [{"name": "A", "tag": "Nope"}]})", "tag 'Nope' is not declared"},
        {R"({"objects": [{"name": "A", "positon": [1, 2, 3]}]})", "unknown object key 'positon'"},
        {R"({"objects": [{"name": "A", "position": [1, 2]}]})", "expected a list of 3 numbers"},
        {R"({"objects": [{"template": "Nowhere/Thing"}]})", "template 'Nowhere/Thing' does not exist"},
        {R"({"things": []})", "a scene file needs {\"objects\": [ ... ]}"},
    };
    for (const auto& c : cases) {
        std::string err = LoadError(c.scene);
        EXPECT_NE(err.find(c.expect), std::string::npos) << "scene: " << c.scene << "\nerror: " << err;
    }
}

TEST(ContentErrors, NumbersBeyondTheirTypeAndNestingTooDeepAreErrorsThatNameTheFileAndPlace) {
    // 100000 objects, each inside the one before, with every bracket closed again. The text is
    // well formed, so depth is the only thing wrong with it.
    std::string deep = R"({"objects": [)";
    for (int i = 0; i < 100000; ++i) deep += R"({"name": "A", "children": [)";
    for (int i = 0; i < 100000; ++i) deep += "]}";
    deep += "]}";
    // Columns point at the start of the number: in the first case 1e999 begins at character 41. A
    // float ends near 3.4e38, so 1e39 and -4e38 fit a double but not the field. The layer
    // 4294967297 is 2^32 + 1, which cut to 32 bits would pass as layer 1, so the range has to be
    // checked before narrowing. The deep scene appears twice to check both the place and the
    // reason.
    const struct Case {
        std::string scene;
        std::map<std::string, std::string> templates;
        const char* expect;
    } cases[] = {
        // Numbers no double holds: the parser stops, and the line and column say where.
        {R"({"objects": [{"name": "A", "position": [1e999, 0, 0]}]})", {},
         "scenes/S.json: at line 1, column 41: number out of range: 1e999"},
        {"{\n  \"objects\": [\n    {\"name\": \"A\",\n     \"scale\": -1e999}]}", {},
         "scenes/S.json: at line 4, column 15: number out of range: -1e999"},
        {R"({"objects": [{"template": "Big"}]})", {{"Big", "{\"name\": \"Big\", \"position\": [0, 1e400, 0]}"}},
         "resources/Big.json: at line 1, column 33: number out of range: 1e400"},
        // Numbers a double holds but the field's type does not.
        {R"({"objects": [{"name": "A", "position": [1e300, 0, 0]}]})", {},
         "scenes/S.json: at /objects/0/position (object \"A\"): the number 1e+300 is out of range for a float"},
        {R"({"objects": [{"name": "A", "scale": 1e39}]})", {}, "at /objects/0/scale (object \"A\"): the number"},
        {R"({"objects": [{"name": "A", "layer": 4294967297}]})", {}, "at /objects/0/layer (object \"A\"): expected a layer name or a number 0..31"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Camera", "fieldOfView": -4e38}]}]})", {},
         "at /objects/0/components/0/fieldOfView (object \"A\"): the number -4e+38 is out of range for a float"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Text", "fontSize": 99999999999}]}]})", {},
         "at /objects/0/components/0/fontSize (object \"A\"): the number 99999999999 is out of range for an int"},
        // Nesting that would overflow the stack, and a template that places itself.
        {deep, {}, "scenes/S.json: at line 1, column "},
        {deep, {}, "nested more than 100 levels deep"},
        {R"({"objects": [{"template": "Loop"}]})", {{"Loop", R"({"name": "Loop", "children": [{"template": "Again"}]})"},
                                                    {"Again", R"({"name": "Again", "children": [{"template": "Loop"}]})"}},
         "resources/Again.json: at /children/0/template (object \"Again\"): template 'Loop' places itself (Loop, Again, Loop)"},
    };
    for (const auto& c : cases) {
        std::string err = LoadError(c.scene, c.templates);
        // Cut short because the deep scene is nearly three megabytes of text.
        EXPECT_NE(err.find(c.expect), std::string::npos)
            << "scene: " << c.scene.substr(0, 200) << "\nerror: " << err.substr(0, 2000);
    }
}

TEST(ContentErrors, NothingHalfBuiltIsLeftInTheScene) {
    // The sound object comes first and the faulty one second, so a loader that added objects as it
    // went would leave Good behind.
    ScratchContent c(R"({"objects": [{"name": "Good"}, {"name": "Bad", "components": [{"type": "Wobbler"}]}]})");
    Runtime rt;
    Content::Open(c.dir, rt);
    EXPECT_THROW(rt.scenes().LoadSceneImmediate("S"), ContentError);
    // The exception alone is not enough: the object ahead of the fault must be absent as well.
    EXPECT_EQ(SceneObject::Find("Good"), nullptr);
    Content::Close();
}
