#pragma once
// The shipped world scene loaded once for a suite of content tests: the game's components
// registered, physics present (colliders build), saved games in memory, nothing run.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/ComponentLists.h"
#include "platform/content/Content.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/Store.h"

namespace shipped_world {

class ShippedWorld : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::Stores::OpenInMemory();
        app::RegisterGameComponents();
        rt = new platform::Runtime();
        rt->AddSystem(std::make_unique<platform::PhysicsWorld>());
        platform::Content::Open(std::filesystem::path(LONGHAUL_SOURCE_DIR) / "content", *rt);
        rt->scenes().LoadSceneImmediate("Main");
    }
    static void TearDownTestSuite() {
        delete rt;
        rt = nullptr;
        platform::Content::Close();
        platform::Stores::Close();
    }
    // The scene's "/Map" root, where the roads, cities and signs are.
    static platform::Transform& Map() {
        platform::SceneObject* o = platform::SceneObject::Find("/Map");
        EXPECT_NE(o, nullptr);
        return o->transform();
    }
    static inline platform::Runtime* rt = nullptr;
};

} // namespace shipped_world
