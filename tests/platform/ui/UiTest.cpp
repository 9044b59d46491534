// Layout, canvas scaling, controls and pointer events of the UI model.
#include <gtest/gtest.h>

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

using namespace platform;

namespace {
// Checks the UI model by building a small scene and comparing the numbers it yields. The fixture
// makes a canvas and an event system inside a live runtime and feeds the canvas its screen size
// from a member. Layout tests place elements by anchors, change that member, call the canvas's
// LateUpdate and read back pixels. Pointer tests pass lists of pointers to the event system and
// count what the listeners saw. The scale and rich text tests call static functions and need no
// scene.
class Ui : public ::testing::Test {
protected:
    void SetUp() override {
        // Captures the fixture, not a size, so a test that assigns a new size to the member
        // changes what the canvas reads next.
        Canvas::screenSizeProvider = [this] { return screen; };
        canvasObj = SceneObject::Create("UI");
        canvas = canvasObj->AddComponent<Canvas>();
        canvasObj->AddComponent<RectTransform>();
        events = SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    }
    // The provider is static and holds a pointer to this fixture, so it must be cleared before the
    // fixture is destroyed.
    void TearDown() override { Canvas::screenSizeProvider = nullptr; }

    // A null parent means the canvas itself. Anchors are fractions of the parent's rectangle, and
    // the size is added to the span between them, so a size of -10 across a full 1280 span gives
    // 1270.
    RectTransform* Element(const std::string& name, Transform* parent, Vector2 aMin, Vector2 aMax, Vector2 pos,
                           Vector2 size) {
        auto* o = SceneObject::Create(name, parent ? parent : &canvasObj->transform());
        auto* rect = o->AddComponent<RectTransform>();
        rect->anchorMin = aMin;
        rect->anchorMax = aMax;
        rect->anchoredPosition = pos;
        rect->SetSizeDelta(size);
        return rect;
    }
    // A click takes a press and a release, so the same pointer id is sent down and then up at one
    // point.
    void Tap(Vector2 p) {
        events->Process({{0, p, true}});
        events->Process({{0, p, false}});
    }

    Vector2 screen{1280, 720};
    // Constructed with the fixture, so it exists before SetUp creates objects. The pointers below
    // do not own what they point to.
    Runtime rt;
    SceneObject* canvasObj = nullptr;
    Canvas* canvas = nullptr;
    EventSystem* events = nullptr;
};
} // namespace

TEST_F(Ui, AnchorsPivotAndScaleGiveScreenPixels) {
    // Bottom-right corner button, pivot at its own corner.
    auto* br = Element("BR", nullptr, {1, 0}, {1, 0}, {-10, 20}, {100, 50});
    // With this pivot the anchored position places the lower right corner: right edge at 1280 - 10
    // = 1270, left edge at 1170, bottom at 20, as y grows upwards.
    br->SetPivot({1, 0});
    Rect r = br->ScreenRect();
    EXPECT_NEAR(r.x, 1280 - 10 - 100, 1e-3);
    EXPECT_NEAR(r.y, 20, 1e-3);
    EXPECT_NEAR(r.width, 100, 1e-3);
    // Stretched across the top, inset 5 each side.
    auto* bar = Element("Bar", nullptr, {0, 1}, {1, 1}, {0, -20}, {-10, 40});
    r = bar->ScreenRect();
    // The anchors span 1280 and the size takes 10 off, leaving 1270, centred with 5 on either
    // side. Vertically the 40 high bar is centred 20 below the top, so its upper edge touches 720.
    EXPECT_NEAR(r.x, 5, 1e-3);
    EXPECT_NEAR(r.width, 1270, 1e-3);
    EXPECT_NEAR(r.y + r.height, 720, 1e-3);
    // A child in its parent's rectangle; world position is in pixels.
    auto* child = Element("Dot", &br->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
    // The parent covers x 1170 to 1270 and y 20 to 70, so its centre is at (1220, 45).
    Vector3 p = child->transform().position();
    EXPECT_NEAR(p.x, 1280 - 10 - 50, 1e-3);
    EXPECT_NEAR(p.y, 45, 1e-3);

    // A screen twice the reference size doubles everything.
    screen = {2560, 1440};
    // The new size takes effect through this call. Offsets scale along with sizes: the left edge
    // is 2560 - 2 * (10 + 100) = 2340.
    canvas->LateUpdate();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    r = br->ScreenRect();
    EXPECT_NEAR(r.x, 2560 - 220, 1e-2);
    EXPECT_NEAR(r.width, 200, 1e-2);
    EXPECT_NEAR(child->transform().position().y, 90, 1e-2);
}

TEST_F(Ui, APositionSetByCodeSticksThroughLaterLayoutPasses) {
    // A right-anchored button that code moves through its transform (as a control layout
    // puts one button where another one is).
    auto* panel = Element("Panel", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* button = Element("Button", &panel->transform(), {1, 0}, {1, 0}, {-100, 100}, {80, 80});
    // The anchor lies at (1280, 0), so this position equals an anchored position of (-1080, 300),
    // no longer the (-100, 100) given above.
    button->transform().SetPosition({200, 300, 0});
    // The parent slides and is laid out again; the button moves with it and keeps its place in it.
    panel->SetAnchoredPosition({0, -50});
    EXPECT_NEAR(button->transform().position().x, 200, 1e-3);
    EXPECT_NEAR(button->transform().position().y, 250, 1e-3);
    panel->SetAnchoredPosition({0, 0});
    // A repeated layout pass must not bring back the old anchored position, which would put the
    // button at (1180, 100).
    button->Apply();
    EXPECT_NEAR(button->transform().position().x, 200, 1e-3);
    EXPECT_NEAR(button->transform().position().y, 300, 1e-3);
    EXPECT_NEAR(button->anchoredPosition.x, 200 - 1280, 1e-3) << "the move became part of the anchored position";
    // A new screen size keeps it at the same place relative to its anchor.
    screen = {2560, 1440};
    canvas->LateUpdate();
    // The anchor is now at x 2560 and the offset doubles: 2560 - 2 * 1080 = 400.
    EXPECT_NEAR(button->transform().position().x, 2 * 200, 1e-2);
    EXPECT_NEAR(button->transform().position().y, 2 * 300, 1e-2);
    // Moved by its local position, then given an anchored position: the anchored one wins.
    button->transform().SetLocalPosition({1, 2, 0});
    // The local move before this has not been through a layout pass yet; it must not be taken up
    // later and overwrite the value set here.
    button->SetAnchoredPosition({-10, 20});
    EXPECT_EQ(button->anchoredPosition, Vector2(-10, 20));
    screen = {1280, 720};
    canvas->LateUpdate();
    EXPECT_NEAR(button->transform().position().x, 1280 - 10, 1e-3);
    EXPECT_NEAR(button->transform().position().y, 20, 1e-3);
}

TEST(UiScale, MatchesWidthHeightOrBlend) {
    // Match 0 follows the width ratio and 1 the height ratio. Between them the blend is geometric:
    // ratios 2 and 1 at 0.5 give the square root of 2, not 1.5. An empty screen gives 1, so
    // nothing is scaled to zero.
    struct Case { Vector2 screen; float match; float scale; } cases[] = {
        {{1280, 720}, 0.5f, 1.0f}, {{2560, 720}, 0.0f, 2.0f}, {{2560, 720}, 1.0f, 1.0f},
        {{2560, 720}, 0.5f, std::sqrt(2.0f)}, {{640, 360}, 0.5f, 0.5f}, {{0, 0}, 0.5f, 1.0f},
    };
    for (auto& c : cases)
        EXPECT_NEAR(Canvas::ComputeScale(c.screen, {1280, 720}, c.match), c.scale, 1e-5)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
}

TEST_F(Ui, ClicksReachTheTopmostButtonAndRespectInteractable) {
    int clicks = 0, bottomClicks = 0;
    auto* bottom = Element("Bottom", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    bottom->gameObject().AddComponent<Image>();
    bottom->gameObject().AddComponent<Button>()->onClick.AddListener([&] { ++bottomClicks; });
    auto* top = Element("Top", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    top->gameObject().AddComponent<Image>();
    auto* button = top->gameObject().AddComponent<Button>();
    button->onClick.AddListener([&] { ++clicks; });
    rt.Frame(1.0 / 60);

    // The screen centre lies inside both buttons; the later sibling is on top and takes the click
    // alone.
    Tap({640, 360});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(bottomClicks, 0);
    // x 720 is past the top button's right edge at 690 but within the bottom one's at 740.
    Tap({640 + 80, 360}); // outside the top one, inside the bottom one
    EXPECT_EQ(bottomClicks, 1);

    // Press inside, release outside: no click.
    events->Process({{0, {640, 360}, true}});
    events->Process({{0, {10, 10}, false}});
    EXPECT_EQ(clicks, 1);

    button->SetInteractable(false);
    Tap({640, 360});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(bottomClicks, 1) << "a disabled button still covers what is below";
    button->SetInteractable(true);

    // Rebinding: remove all, add one.
    button->onClick.RemoveAllListeners();
    int rebound = 0;
    button->onClick.AddListener([&] { ++rebound; });
    Tap({640, 360});
    EXPECT_EQ(rebound, 1);
    EXPECT_EQ(clicks, 1);

    top->gameObject().SetActive(false);
    Tap({640, 360});
    EXPECT_EQ(bottomClicks, 2) << "inactive graphics take no pointers";
}

TEST_F(Ui, TwoPointersPressTwoControlsAtOnce) {
    struct Hold : Component, IPointerDownHandler, IPointerUpHandler {
        bool pressing = false;
        void OnPointerDown(PointerEventData&) override { pressing = true; }
        void OnPointerUp(PointerEventData&) override { pressing = false; }
    };
    auto* gas = Element("Gas", nullptr, {1, 0}, {1, 0}, {-100, 100}, {100, 100});
    gas->gameObject().AddComponent<Image>();
    auto* gasHold = gas->gameObject().AddComponent<Hold>();
    auto* wheel = Element("Wheel", nullptr, {0, 0}, {0, 0}, {150, 150}, {200, 200});
    wheel->gameObject().AddComponent<Image>();
    auto* wheelHold = wheel->gameObject().AddComponent<Hold>();
    events->Process({{1, {1180, 100}, true}, {2, {150, 150}, true}});
    EXPECT_TRUE(gasHold->pressing);
    EXPECT_TRUE(wheelHold->pressing);
    // A list holds the pointers down at that moment, so an id missing from it counts as a release.
    events->Process({{2, {150, 150}, true}}); // finger 1 lifted (gone from the list)
    EXPECT_FALSE(gasHold->pressing);
    EXPECT_TRUE(wheelHold->pressing);
}

TEST_F(Ui, TogglesInAGroupAndSliders) {
    auto* groupObj = SceneObject::Create("Group", &canvasObj->transform());
    auto* group = groupObj->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        auto* o = SceneObject::Create("T" + std::to_string(i), &groupObj->transform());
        auto* t = o->AddComponent<Toggle>();
        // Set before the listener is added, so this starting state leaves no entry in the recorded
        // changes.
        t->isOn = i == 0;
        t->SetGroup(group);
        t->onValueChanged.AddListener([&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "on" : "off")); });
        toggles.push_back(t);
    }
    rt.Frame(1.0 / 60);
    toggles[2]->SetIsOn(true);
    EXPECT_FALSE(toggles[0]->isOn);
    EXPECT_TRUE(toggles[2]->isOn);
    // The toggle that loses its place reports first, then the new one.
    EXPECT_EQ(changes, (std::vector<std::string>{"0off", "2on"}));
    toggles[2]->SetIsOn(false);
    EXPECT_TRUE(toggles[2]->isOn) << "the last toggle on stays on unless switching off is allowed";
    group->allowSwitchOff = true;
    toggles[2]->SetIsOn(false);
    EXPECT_FALSE(toggles[2]->isOn);

    auto* s = SceneObject::Create("S", &canvasObj->transform())->AddComponent<Slider>();
    s->minValue = 0;
    s->maxValue = 10;
    s->wholeNumbers = true;
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    // 3.6 rounds to 4 and 42 is clamped to 10. The second 42 changes nothing and so sends no
    // event, and the last call is silent by request, which leaves two events.
    s->SetValue(3.6f);
    s->SetValue(42);
    s->SetValue(42);
    s->SetValueWithoutNotify(1);
    EXPECT_EQ(seen, (std::vector<float>{4, 10}));
    EXPECT_FLOAT_EQ(s->value, 1);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.1f);
}

TEST(RichText, RunsKeepColoursAndUnknownTagsStayText) {
    auto runs = RichText::Parse("Pay <color=#FF0000>€ 120</color> now <b>fast</b> <size=3>x", Color::White());
    // An assertion, because the lines below index up to run 4. The unknown size tag joins the text
    // after the bold run instead of starting a run of its own.
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].text, "Pay ");
    EXPECT_EQ(runs[1].text, "€ 120");
    EXPECT_EQ(runs[1].color, Color(1, 0, 0, 1));
    EXPECT_EQ(runs[2].color, Color::White());
    EXPECT_TRUE(runs[3].bold);
    EXPECT_EQ(runs[4].text, " <size=3>x");
    // A known pair is removed, while a closing tag with no opening one stays as text.
    EXPECT_EQ(RichText::Strip("<color=red>A</color>B</color>"), "AB</color>");
    Color c;
    // Eight digits are red, green, blue and alpha: 66 is 102, FF is 255, 29 is 41 and C8 is 200.
    EXPECT_TRUE(RichText::ParseColor("#66FF29C8", c));
    EXPECT_EQ(c, Color::FromBytes(102, 255, 41, 200));
    EXPECT_FALSE(RichText::ParseColor("#12", c));
}
