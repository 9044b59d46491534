/*
 * Loads the world scene, poses a camera in front of the truck, reads back one drawn frame and
 * scales it to each icon size. The steps depend on their order: a few frames run before objects
 * are looked up, the scene is then frozen and posed, and more frames run before the picture is
 * read. Each failure prints its reason and gives status 1, and raising the stop flag or closing
 * the window ends the run while frames are being drawn.
 */
#include "app/IconRenderMode.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/core/Runtime.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/render/Png.h"
#include "platform/sky/Sky.h"
#include "platform/ui/Canvas.h"
#include "platform/vehicle/VehicleCameraController.h"
#include "sdl/Desktop.h"

namespace app {

using namespace platform;
namespace fs = std::filesystem;

const std::vector<int>& IconSizes() {
    static const std::vector<int> sizes{16, 24, 32, 48, 64, 128, 256};
    return sizes;
}

std::vector<uint8_t> SquareIcon(const std::vector<uint8_t>& rgba, int width, int height, int size) {
    std::vector<uint8_t> out(static_cast<size_t>(size) * size * 4, 0);
    const int side = std::min(width, height);
    // A picture with no area, or with fewer bytes than its dimensions need, yields a fully
    // transparent black icon instead of reading past the buffer.
    if (side <= 0 || size <= 0 || rgba.size() < static_cast<size_t>(width) * height * 4) return out;
    // A 320x256 frame has side 256, x0 = 32 and y0 = 0, so 32 columns are cut from the left and 32
    // from the right.
    const int x0 = (width - side) / 2, y0 = (height - side) / 2;
    for (int y = 0; y < size; ++y) {
        // The source rows and columns whose pixels fall into this one (at least one each).
        const int sy0 = y * side / size, sy1 = std::max(sy0 + 1, (y + 1) * side / size);
        for (int x = 0; x < size; ++x) {
            // Going from 256 to 48, the first three columns cover source columns 0-4, 5-9 and
            // 10-15: neighbours share their boundary, so nothing is skipped or counted twice. When
            // enlarging, the max keeps the range from being empty, and source pixels repeat.
            const int sx0 = x * side / size, sx1 = std::max(sx0 + 1, (x + 1) * side / size);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    const uint8_t* p = &rgba[(static_cast<size_t>(y0 + sy) * width + (x0 + sx)) * 4];
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            const unsigned n = static_cast<unsigned>((sy1 - sy0) * (sx1 - sx0));
            uint8_t* q = &out[(static_cast<size_t>(y) * size + x) * 4];
            // Adding half the count rounds to nearest: a sum of 7 over 4 pixels gives (7 + 2) / 4
            // = 2, where plain division would give 1.
            for (int c = 0; c < 4; ++c) q[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
        }
    }
    return out;
}

int RenderIcons(Runtime& rt, Desktop& desktop, const std::string& dir, const volatile std::sig_atomic_t& stop) {
    auto fail = [&dir](const std::string& why) {
        std::fprintf(stderr, "longhaul: --render-icon %s: %s\n", dir.c_str(), why.c_str());
        return 1;
    };
    if (rt.scenes().IndexOf("Main") < 0) return fail("the content has no world scene 'Main' in its build list");
    rt.scenes().LoadSceneImmediate("Main");
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            if (stop || !desktop.PumpEvents()) return false;
            // Set again before each frame, so a target rate set by the scene during a frame does
            // not carry over to the next.
            Time::SetTargetFrameRate(-1);
            rt.Frame(0.1);
            desktop.Present();
        }
        return true;
    };
    if (!frames(3)) return fail("stopped");
    SceneObject* camObj = SceneObject::Find("Main Camera");
    SceneObject* truck = SceneObject::Find("Truck/Renault");
    if (!camObj || !truck) return fail("the world has no main camera or truck");
    // Left enabled, the controller could move the camera away from the pose set below during the
    // frames that follow.
    if (auto* vcc = camObj->GetComponent<VehicleCameraController>()) vcc->SetEnabled(false);
    if (Sky* sky = rt.activeScene().FindObjectOfType<Sky>()) {
        // The clock is stopped before the hour is set, so the light stays the same through the
        // remaining frames.
        sky->progressTime = false;
        sky->SetHour(13);
    }
    // The truck alone: no dashboard, buttons or intro text over it.
    const std::vector<Canvas*> canvases = Canvas::allCanvases();
    for (Canvas* c : canvases) c->SetEnabled(false);
    const Transform& t = truck->transform();
    const Vector3 centre = t.position() + Vector3(0, 1.7f, 0) + t.forward() * 1.0f;
    Transform& cam = camObj->transform();
    // The camera stands 8.6 ahead and 6.3 to the right of the aim point, about 10.7 away along the
    // truck's plane, and 1.9 above it.
    cam.SetPosition(centre + t.forward() * 8.6f + t.right() * 6.3f + Vector3(0, 1.9f, 0));
    cam.LookAt(centre);
    // The picture read below has to come from a frame drawn after the camera, sky and canvases
    // were changed.
    if (!frames(4)) return fail("stopped");

    std::vector<uint8_t> frame;
    int w = 0, h = 0;
    if (!desktop.ReadFrame(frame, w, h)) return fail("no frame was drawn");
    for (int size : IconSizes()) {
        const std::string sized = std::to_string(size) + "x" + std::to_string(size);
        const fs::path folder = fs::path(dir) / "hicolor" / sized / "apps";
        std::error_code ec;
        fs::create_directories(folder, ec);
        if (ec) return fail(folder.string() + " cannot be made: " + ec.message());
        const fs::path file = folder / "longhaul.png";
        // Each size is scaled from the full frame and not from the size before it, so rounding
        // errors do not add up.
        std::vector<uint8_t> icon = SquareIcon(frame, w, h, size);
        for (size_t i = 3; i < icon.size(); i += 4) icon[i] = 255; // the frame's alpha is not coverage
        std::string error;
        // The first file that cannot be written ends the run; icons written before it stay on
        // disk.
        if (!WritePng(file.string(), size, size, icon, error)) return fail(file.string() + ": " + error);
    }
    std::printf("icons: %zu sizes written under %s/hicolor\n", IconSizes().size(), dir.c_str());
    return 0;
}

} // namespace app
