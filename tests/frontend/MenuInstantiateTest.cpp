// A menu made from its template when its object starts, at the scene's root.
#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/MenuInstantiate.h"
#include "platform/content/Content.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/store/Store.h"

using namespace platform;

// Runs one component with a known template and one with an unknown name, then looks for the copy
// at the scene's root and for the logged complaint.
TEST(MenuInstantiate, MakesOneMenuAtTheRootAndReportsAMissingTemplate) {
    Stores::OpenInMemory();
    Runtime rt;
    Content::Open(std::filesystem::path(LONGHAUL_SOURCE_DIR) / "tests/content", rt);
    // The holder sits under "UI", so a copy made beneath its holder would fail the root check.
    SceneObject* holder = SceneObject::Create("Holder", &SceneObject::Create("UI")->transform());
    holder->AddComponent<game::MenuInstantiate>()->Menu = "Tutorial";
    auto* missing = SceneObject::Create("Other")->AddComponent<game::MenuInstantiate>();
    missing->Menu = "Menus/None";
    LogCapture log;
    // Several frames, so that making the menu or reporting the missing template once per frame
    // would show as a count above 1.
    rt.Frames(3);
    SceneObject* made = SceneObject::Find("/Tutorial(Clone)");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform().parent(), nullptr);
    int copies = 0;
    for (SceneObject* root : rt.activeScene().Roots()) copies += root->name() == "Tutorial(Clone)" ? 1 : 0;
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(log.Count("no template \"Menus/None\""), 1) << log.Text();
    Content::Close();
    Stores::Close();
}
