// The animator turns its object at the controller's rate; controllers that cannot turn
// anything are content errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempFolder.h"
#include "platform/anim/Animator.h"
#include "platform/content/Content.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

using namespace platform;

namespace {
// Writes a tiny content project into a temporary folder and turns objects with the controllers in
// it. Awake and Advance are called directly, so the seconds are exact and no frame has to run.
// Content must be opened after the files are written and before a controller is loaded.
void Write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}
} // namespace

TEST(Animator, TurnsAboutTheAxisAtTheRateAndRefusesBadControllers) {
    testsupport::TempFolder dir("anim");
    Write(dir.Path() / "project.json", R"({"buildList": []})");
    // The axis has length 2 on purpose: its length must not change the rate.
    Write(dir.Path() / "resources/Spin.json",
          R"({"asset": "AnimationController", "axis": [2, 0, 0], "degreesPerSecond": 90})");
    Write(dir.Path() / "resources/NoAxis.json", R"({"asset": "AnimationController", "axis": [0, 0, 0]})");
    Write(dir.Path() / "resources/Typo.json", R"({"asset": "AnimationController", "degreesPerSecnd": 90})");
    Runtime rt;
    Time::Reset();
    Content::Open(dir.Path(), rt);
    SceneObject* wheel = SceneObject::Create("Wheel");
    auto* a = wheel->AddComponent<Animator>();
    a->controller = "Spin";
    a->Awake();
    a->Advance(0.5f);
    // 90 degrees per second for 0.5 s gives 45, not 90 as an axis used unscaled might.
    EXPECT_NEAR(wheel->transform().localEulerAngles().x, 45, 1e-3);
    a->speed = 0;
    a->Advance(1);
    EXPECT_NEAR(wheel->transform().localEulerAngles().x, 45, 1e-3) << "speed 0 holds it";

    SceneObject* still = SceneObject::Create("Still");
    auto* none = still->AddComponent<Animator>();
    none->controller = "Missing";
    none->Awake();
    // A controller that cannot be found leaves the object still and does not throw, unlike the
    // faulty ones below.
    none->Advance(1);
    EXPECT_NEAR(still->transform().localEulerAngles().x, 0, 1e-6);

    EXPECT_THROW(Resources::LoadAs<AnimationController>("NoAxis"), ContentError);
    // A misspelt key is refused, so it cannot silently leave the rate at its default.
    EXPECT_THROW(Resources::LoadAs<AnimationController>("Typo"), ContentError);
    Content::Close();
}
