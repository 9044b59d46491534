#pragma once
// What the world's resolution setting needs of the controls that measure the screen (the
// steering wheel scales pointer positions by the render scale, the touch controls place
// buttons in pixels): after the render size changes they measure again. Those controls
// sit above the world; they implement this and Init::SetResolution finds them by it.
namespace game {

class ScreenMeasure {
public:
    virtual ~ScreenMeasure() = default;
    virtual void RemeasureScreen() = 0;
};

} // namespace game
