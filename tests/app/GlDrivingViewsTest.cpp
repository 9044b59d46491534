// The three driving views of the world as a player sees them, through a real window: the
// program is run with a play script that starts the engine, drives a little and takes a
// screenshot in each camera mode. The cab view must show both mirror panels filled by
// the mirror cameras (the sky above the road behind), which the other views do not have.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "TempFolder.h"
#include "platform/render/Png.h"

namespace fs = std::filesystem;

namespace {

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba; // bottom row first
};

// Mean colour of a box given in pixels from the top-left corner.
std::array<double, 3> Mean(const Image& img, int x0, int y0, int w, int h) {
    std::array<double, 3> sum{0, 0, 0};
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            const uint8_t* p = &img.rgba[(static_cast<size_t>(img.height - 1 - y) * img.width + x) * 4];
            for (int c = 0; c < 3; ++c) sum[c] += p[c];
        }
    for (double& s : sum) s /= static_cast<double>(w) * h;
    return sum;
}

} // namespace

TEST(GlDrivingViews, OrbitLookAtAndTheCabWithItsMirrors) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const testsupport::TempFolder dir("views");
    const fs::path script = dir / "views.txt";
    std::ofstream(script) << "scene Main\nframes 30\nclick UI/StartEngine\nwait 6\nclick UI/Warn/OK\n"
                             "hold UI/Controls/Gas 4\nscreenshot orbit.png\n"
                             "click \"UI/DashBoard/Change Camera Button\"\nwait 0.5\nscreenshot lookat.png\n"
                             "click \"UI/DashBoard/Change Camera Button\"\nwait 0.5\nscreenshot seat.png\n";
    const std::string cmd = std::string(LONGHAUL_BINARY) + " --width 1280 --height 720 --data-dir " +
                            (dir / "data").string() + " --content " + LONGHAUL_SOURCE_DIR + "/content --run " +
                            script.string() + " > " + (dir / "out.txt").string() + " 2>&1";
    const int st = std::system(cmd.c_str());
    std::ifstream outFile(dir / "out.txt");
    const std::string out((std::istreambuf_iterator<char>(outFile)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << out;

    Image views[3];
    const char* names[3] = {"orbit.png", "lookat.png", "seat.png"};
    for (int i = 0; i < 3; ++i) {
        std::string error;
        ASSERT_TRUE(platform::ReadPng((dir / names[i]).string(), views[i].width, views[i].height, views[i].rgba, error))
            << error;
        ASSERT_EQ(views[i].width, 1280);
        ASSERT_EQ(views[i].height, 720);
    }
    // The mirror panels sit under the top corners (the canvas is 1920 x 1080 scaled to 2/3):
    // the upper part of each view shows the sky behind the truck, bluer than it is red.
    const Image& seat = views[2];
    for (int x0 : {133 - 80, 1280 - 133 - 80}) {
        auto sky = Mean(seat, x0, 247 - 55, 160, 25);
        EXPECT_GT(sky[2], 120) << "mirror at x " << x0 << ": " << sky[0] << " " << sky[1] << " " << sky[2];
        EXPECT_GT(sky[2], sky[0] + 10) << "mirror at x " << x0 << ": " << sky[0] << " " << sky[1] << " " << sky[2];
    }
}

// At 22:00 on a highway far from any street lamp, the low beam lights the road ahead in
// the orbit view, the look-at view and from the driver's seat: the road just beyond the cab
// is much brighter with the headlights on than off.
TEST(GlDrivingViews, TheHeadlightsLightTheRoadAheadInEveryCamera) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const testsupport::TempFolder dir("headlights");
    const fs::path script = dir / "night.txt";
    const char* next = "click \"UI/DashBoard/Change Camera Button\"\nwait 0.5\n";
    std::ofstream(script) << "set pref protected long zelidegtasd3 792000000000\nscene Main\nframes 30\n"
                             "click UI/StartEngine\nwait 6\nclick UI/Warn/OK\nframes 5\ntouch 640 433\nframes 5\n"
                             // Half way along the highway north of Leipzig, in the right lane.
                             "place Truck/Renault 75.2 0.5 3027.9 154.2\nwait 3\nscreenshot off_orbit.png\n"
                          << next << "screenshot off_lookat.png\n" << next << "screenshot off_seat.png\n"
                          << "key l 0.05\nwait 0.5\nscreenshot on_seat.png\n" << next << "screenshot on_orbit.png\n"
                          << next << "screenshot on_lookat.png\n";
    const std::string cmd = std::string(LONGHAUL_BINARY) + " --width 1280 --height 720 --data-dir " +
                            (dir / "data").string() + " --content " + LONGHAUL_SOURCE_DIR + "/content --run " +
                            script.string() + " > " + (dir / "out.txt").string() + " 2>&1";
    const int st = std::system(cmd.c_str());
    std::ifstream outFile(dir / "out.txt");
    const std::string out((std::istreambuf_iterator<char>(outFile)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << out;

    auto read = [&](const std::string& name) {
        Image img;
        std::string error;
        EXPECT_TRUE(platform::ReadPng((dir / name).string(), img.width, img.height, img.rgba, error)) << error;
        return img;
    };
    auto brightness = [](const Image& img, int x0, int y0, int w, int h) {
        auto m = Mean(img, x0, y0, w, h);
        return (m[0] + m[1] + m[2]) / 3;
    };
    // The road either side of the cab in the two outside views, over the dashboard from the seat.
    const struct {
        const char* view;
        int x0, y0, w, h;
    } boxes[] = {{"orbit", 440, 250, 120, 80},  {"orbit", 720, 250, 120, 80}, {"lookat", 440, 250, 120, 80},
                 {"lookat", 720, 250, 120, 80}, {"seat", 480, 290, 320, 28}};
    for (const auto& b : boxes) {
        const Image off = read(std::string("off_") + b.view + ".png"), on = read(std::string("on_") + b.view + ".png");
        if (off.rgba.empty() || on.rgba.empty()) continue;
        const double dark = brightness(off, b.x0, b.y0, b.w, b.h), lit = brightness(on, b.x0, b.y0, b.w, b.h);
        EXPECT_LT(dark, 20) << b.view << ": the road is dark without the headlights";
        EXPECT_GT(lit, dark + 15) << b.view << " at x " << b.x0 << ": " << dark << " -> " << lit;
    }
}
