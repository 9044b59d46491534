#pragma once
// Which of the optional picture effects the player has switched on: bloom, colour grading
// and the grass along the roads and in the fields. The settings set them; the render
// passes read them each frame and draw nothing extra while they are off.
namespace platform {

struct PostEffects {
    static bool bloom();
    static void SetBloom(bool on);
    static bool colorGrading();
    static void SetColorGrading(bool on);
    static bool grass();
    static void SetGrass(bool on);
};

} // namespace platform
