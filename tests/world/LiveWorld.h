#pragma once
// The real world scene, loaded and run in the test's process as the program runs it
// headless: input, physics, cameras and sound without devices, saved games in memory.
// Set saved values before Load(); then run frames and look.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/Backends.h"
#include "app/ComponentLists.h"
#include "cockpit/DashboardButtons.h"
#include "platform/audio/AudioSystem.h"
#include "platform/content/Content.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/Store.h"
#include "platform/ui/Canvas.h"

namespace live_world {

class LiveWorld : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Stores::OpenInMemory();
        platform::Random::Seed(7);
        platform::Screen::SetResolution(1280, 720, false);
        rt = std::make_unique<platform::Runtime>();
        app::RegisterAllComponents();
        platform::Content::Open(std::filesystem::path(LONGHAUL_SOURCE_DIR) / "content", *rt);
        rt->AddSystem(std::make_unique<platform::InputSystem>());
        rt->AddSystem(std::make_unique<platform::PhysicsWorld>());
        rt->AddSystem(std::make_unique<platform::RenderSystem>());
        rt->AddSystem(app::CreateAudioSystem(true));
    }
    void TearDown() override {
        rt.reset();
        platform::Content::Close();
        platform::Stores::Close();
        platform::Canvas::screenSizeProvider = nullptr;
        platform::Screen::SetResolution(1280, 720, false);
    }

    void Load() { rt->scenes().LoadSceneImmediate("Main"); }
    void Frames(int n) { rt->Frames(n, 1.0 / 60.0); }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    // START, as the player presses it at the end of the intro, and the flight to the truck.
    void StartDriving() {
        Frames(30);
        game::DashboardButtons* dash = game::DashboardButtons::Find();
        ASSERT_NE(dash, nullptr);
        dash->OnClick("StartEngine");
        Seconds(6);
    }

    std::unique_ptr<platform::Runtime> rt;
};

} // namespace live_world
