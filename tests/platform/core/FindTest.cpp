/*
 * Checks how objects are looked up by path, tag and component type, and how those lookups follow
 * changes to the tree. Each test builds a small hierarchy by hand, alters it by switching off,
 * renaming or moving an object, and asks again. Scene-wide lookups pass over whatever is inactive,
 * while lookups through a transform, or with the inactive ones asked for, still reach it.
 */
#include <gtest/gtest.h>

#include "platform/core/Runtime.h"

using namespace platform;

// Each test gets its own runtime, so objects made in one are not found in the next.
class Find : public ::testing::Test {
protected:
    Runtime rt;
};

TEST_F(Find, PathsTagsAndActiveRules) {
    auto* ui = SceneObject::Create("UI");
    auto* dash = SceneObject::Create("DashBoard", &ui->transform());
    auto* fuel = SceneObject::Create("Fuel", &dash->transform());
    auto* radial = SceneObject::Create("Radial", &fuel->transform());
    EXPECT_EQ(SceneObject::Find("UI/DashBoard/Fuel/Radial"), radial);
    EXPECT_EQ(SceneObject::Find("/UI/DashBoard"), dash);
    EXPECT_EQ(SceneObject::Find("Fuel/Radial"), radial) << "a path may start below the roots";
    EXPECT_EQ(SceneObject::Find("/Fuel"), nullptr) << "a leading slash means a root";
    EXPECT_EQ(SceneObject::Find("Radial"), radial);
    EXPECT_EQ(SceneObject::Find("UI/Nope"), nullptr);
    EXPECT_EQ(SceneObject::Find(""), nullptr);

    // Only Fuel is switched off; Radial below it drops out of scene lookups because a parent is
    // inactive.
    fuel->SetActive(false);
    EXPECT_EQ(SceneObject::Find("UI/DashBoard/Fuel/Radial"), nullptr) << "scene lookup finds active objects only";
    EXPECT_EQ(ui->transform().Find("DashBoard/Fuel/Radial"), &radial->transform()) << "a transform finds inactive children";
    EXPECT_EQ(rt.activeScene().FindIncludingInactive("UI/DashBoard/Fuel/Radial"), radial);

    // The tag is given while the object cannot be found, and must count once its parent is active
    // again.
    radial->SetTag("SpawnPoint");
    EXPECT_EQ(SceneObject::FindWithTag("SpawnPoint"), nullptr);
    fuel->SetActive(true);
    EXPECT_EQ(SceneObject::FindWithTag("SpawnPoint"), radial);
    radial->SetName("Dial");
    EXPECT_EQ(SceneObject::Find("UI/DashBoard/Fuel/Dial"), radial);
    EXPECT_EQ(SceneObject::Find("Radial"), nullptr);
    EXPECT_EQ(radial->transform().Path(), "UI/DashBoard/Fuel/Dial");
}

TEST_F(Find, ReparentingKeepsWorldPoseAndUpdatesLookups) {
    auto* a = SceneObject::Create("A");
    a->transform().SetPositionAndRotation({10, 0, 0}, Euler(0, 90, 0));
    a->transform().SetLocalScale({2, 2, 2});
    auto* b = SceneObject::Create("B");
    b->transform().SetPosition({10, 0, 5});
    b->transform().SetParent(&a->transform());
    EXPECT_NEAR(glm::length(b->transform().position() - Vector3(10, 0, 5)), 0, 1e-4);
    // B is 5 m along world Z from A. Undoing A's quarter turn makes that -5 along its X, and its
    // scale of 2 halves it to -2.5.
    EXPECT_NEAR(glm::length(b->transform().localPosition() - Vector3(-2.5f, 0, 0)), 0, 1e-4);
    EXPECT_EQ(SceneObject::Find("A/B"), b);
    a->transform().SetPosition({0, 0, 0});
    EXPECT_NEAR(glm::length(b->transform().position() - Vector3(0, 0, 5)), 0, 1e-4) << "children follow the parent";
    b->transform().SetParent(nullptr, false);
    EXPECT_EQ(SceneObject::Find("/B"), b);
    // Not under one's own child.
    auto* c = SceneObject::Create("C", &b->transform());
    // Would close the tree into a ring, so the call is refused and B stays a root.
    b->transform().SetParent(&c->transform());
    EXPECT_EQ(b->transform().parent(), nullptr);
}

TEST_F(Find, ObjectsOfTypeAndInChildren) {
    struct Marker : Component {};
    auto* root = SceneObject::Create("Root");
    auto* child = SceneObject::Create("Child", &root->transform());
    auto* m1 = root->AddComponent<Marker>();
    auto* m2 = child->AddComponent<Marker>();
    EXPECT_EQ(rt.activeScene().FindObjectOfType<Marker>(), m1);
    EXPECT_EQ(rt.activeScene().FindObjectsOfType<Marker>().size(), 2u);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 2u);
    // The search starts at the object itself, so the child's own marker is found before the
    // root's.
    EXPECT_EQ(child->GetComponentInParent<Marker>(), m2);
    child->SetActive(false);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 2u);
    // One marker is disabled and the other sits on an inactive object, so neither counts.
    m1->SetEnabled(false);
    EXPECT_EQ(rt.activeScene().FindObjectOfType<Marker>(), nullptr);
}
