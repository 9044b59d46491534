#pragma once
// What kind of program the game runs in. The desktop program runs the game as it runs
// on a device (touch controls, intro); a development run may ask for the keyboard-only
// mode without the intro instead.
#include <string>

namespace platform {

class Application {
public:
    // Keyboard driving without the intro flight (--editor-input).
    static bool editorInput() { return editorInput_; }
    static void SetEditorInput(bool on) { editorInput_ = on; }
    // "Desktop" for the desktop program, "Headless" without a window.
    static const std::string& platformName() { return platformName_; }
    static void SetPlatformName(std::string name) { platformName_ = std::move(name); }

private:
    static inline bool editorInput_ = false;
    static inline std::string platformName_ = "Desktop";
};

} // namespace platform
