// Dressing a truck from its saved paint and items.
#include <gtest/gtest.h>

#include <filesystem>

#include "garage/Custom.h"
#include "platform/content/Content.h"
#include "platform/core/Runtime.h"
#include "platform/render/Renderer.h"
#include "platform/store/Store.h"
#include "state/Prefs.h"

using namespace platform;
using game::Custom;
using game::Prefs;

namespace {
// Dresses a Daf instance from saved colours and item numbers and reads the result off its
// renderers and mounts. The colour and item setters take no truck name, so SetUp makes the Daf
// current before a test saves anything. A test then writes its preferences, runs
// Custom::ApplyUpgrade on the same instance and looks again, often twice over, because a second
// dressing must replace the first. The display copy is made by name instead and hangs under its
// own parent.
class Appearance : public ::testing::Test {
protected:
    void SetUp() override {
        Stores::OpenInMemory();
        // The tests' own content tree: the template placement expected below, a middle item at
        // height 9, comes from here.
        Content::Open(std::filesystem::path(LONGHAUL_SOURCE_DIR) / "tests/content", rt);
        Prefs::SetCurrentTruck("Daf");
        truck = Instantiate(*Resources::Load("Truck/Daf"));
    }
    void TearDown() override {
        Content::Close();
        Stores::Close();
    }
    Renderer* R(const char* path) { return truck->transform().Find(path)->gameObject().GetComponent<Renderer>(); }
    Transform* Mount(const char* path) { return truck->transform().Find(path); }
    Runtime rt;
    SceneObject* truck = nullptr;
};
} // namespace

TEST_F(Appearance, PaintSharesOrSplitsTheMaterial) {
    Prefs::SetTruckTopColor("Red");
    Prefs::SetTruckBottomColor("Red");
    Custom::ApplyUpgrade(*truck);
    EXPECT_EQ(R("Chassis/Body")->sharedMaterial(), R("Chassis/Head")->sharedMaterial()) << "equal colours share one material";
    ASSERT_NE(R("Chassis/Head")->sharedMaterial()->GetTexture("_DetailAlbedoMap"), nullptr);

    Prefs::SetTruckTopColor("Blue");
    // Unequal colours must end the sharing set up by the first call, or painting the body would
    // repaint the head too.
    Prefs::SetTruckBottomColor("Grey");
    Custom::ApplyUpgrade(*truck);
    EXPECT_NE(R("Chassis/Body")->sharedMaterial(), R("Chassis/Head")->sharedMaterial());
    EXPECT_EQ(R("Chassis/Body")->material()->GetTexture("_DetailAlbedoMap"), nullptr) << "Grey is no paint";
    EXPECT_NE(R("Chassis/Head")->sharedMaterial()->GetTexture("_DetailAlbedoMap"), nullptr);

    // The head still wears Blue on the first pass, so a null texture shows that an unknown colour
    // clears the old paint instead of leaving it.
    for (const char* missing : {"Purple", "NotATexture"}) {
        Prefs::SetTruckTopColor(missing);
        Custom::ApplyUpgrade(*truck);
        EXPECT_EQ(R("Chassis/Head")->sharedMaterial()->GetTexture("_DetailAlbedoMap"), nullptr) << missing;
    }
}

TEST_F(Appearance, SlotsAreRebuiltFromScratch) {
    Prefs::SetTruckTopItem(1);
    Prefs::SetTruckMiddleItem(3); // no catalogue row for the Daf: template placement
    Prefs::SetTruckBottomItem(2);
    Custom::ApplyUpgrade(*truck);
    Custom::ApplyUpgrade(*truck);
    // Removed items leave at the end of the frame, so the children are counted only after one has
    // run.
    rt.Frame(1.0 / 60);
    ASSERT_EQ(Mount("Chassis/Head/Upgrade/Top")->childCount(), 1u) << "twice is the same as once";
    Transform* top = Mount("Chassis/Head/Upgrade/Top")->GetChild(0);
    EXPECT_EQ(top->name(), "TopItem1(Clone)");
    EXPECT_NEAR(top->localPosition().z, 1.277f, 1e-5);
    EXPECT_NEAR(top->localEulerAngles().x, 90, 1e-3);
    Transform* mid = Mount("Chassis/Upgrade/Middle")->GetChild(0);
    EXPECT_NEAR(mid->localPosition().y, 9, 1e-5) << "without a row the template's own placement stays";

    Prefs::SetTruckTopItem(0);
    Prefs::SetTruckMiddleItem(0);
    // The slot held item 2 until now: a missing template must still clear the old item.
    Prefs::SetTruckBottomItem(7); // no such template: the slot stays empty
    Custom::ApplyUpgrade(*truck);
    rt.Frame(1.0 / 60);
    EXPECT_EQ(Mount("Chassis/Head/Upgrade/Top")->childCount(), 0u);
    EXPECT_EQ(Mount("Chassis/Upgrade/Middle")->childCount(), 0u);
    EXPECT_EQ(Mount("Chassis/Upgrade/Bottom")->childCount(), 0u);
}

TEST_F(Appearance, DisplayCopyLosesWhatDrivesAndSounds) {
    auto* bg = SceneObject::Create("Bg");
    SceneObject* copy = Custom::MakeDisplayCopy("Daf", bg->transform(), Custom::DisplayVariant::Welcome);
    ASSERT_NE(copy, nullptr);
    rt.Frame(1.0 / 60);
    EXPECT_EQ(copy->transform().Find("Wheel Colliders"), nullptr);
    EXPECT_EQ(copy->transform().Find("Sounds"), nullptr);
    EXPECT_EQ(copy->transform().Find("Chassis/Head/Interior"), nullptr);
    EXPECT_NE(copy->transform().Find("Chassis/Body"), nullptr);
    EXPECT_EQ(Custom::MakeDisplayCopy("Nope", bg->transform(), Custom::DisplayVariant::Welcome), nullptr);
}
