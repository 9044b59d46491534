#pragma once
// Turns SDL's events into the game's own input events and owns the devices SDL opens for
// them: game controllers and the accelerometer.
//
//   SdlInput sdlInput(*input, /*openDevices=*/true);
//   desktop.AddEventListener([&](const SDL_Event& e) { sdlInput.HandleEvent(e); });
//
// Without openDevices (tests) no device is opened; events handed in are still translated.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"

union SDL_Event;
struct _SDL_GameController;
struct _SDL_Sensor;

namespace platform {

class InputSystem;

class SdlInput {
public:
    SdlInput(InputSystem& input, bool openDevices);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // One SDL event (keyboard, mouse, touch, controller, sensor, window focus).
    void HandleEvent(const SDL_Event& event);

    // Device accelerometer readings (m/s², SDL's device axes) to screen axes in g, for
    // the display orientation SDL reports (SDL_DisplayOrientation values).
    static Vector3 DeviceToScreenAcceleration(const float values[3], int orientation);

private:
    // HandleEvent by device.
    void HandleKeyEvent(const SDL_Event& e);
    void HandleMouseEvent(const SDL_Event& e);
    void HandleFingerEvent(const SDL_Event& e);
    void HandleControllerEvent(const SDL_Event& e);
    void HandleSensorEvent(const SDL_Event& e);
    void OpenSensors();
    void CloseDevices();
    Vector2 WindowToScreen(uint32_t windowId, float x, float y) const;

    InputSystem& input_;
    bool openDevices_ = false;
    std::vector<_SDL_Sensor*> sensors_;
    std::unordered_map<int64_t, _SDL_GameController*> pads_; // by joystick instance id
};

} // namespace platform
