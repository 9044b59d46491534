#pragma once
// --render-icon DIR: the game's icon, drawn by the game's own renderer: the truck in its
// Berlin yard at noon, seen from ahead and to the side, the UI hidden, in a square window
// nobody sees. Written as DIR/hicolor/NxN/apps/longhaul.png for every size of IconSizes(),
// the layout of the desktop's icon theme, so the folder installs as it is.
#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {
class Desktop;
class Runtime;
} // namespace platform

namespace app {

// The edge of the square window the icon is drawn in.
constexpr int kIconRenderSize = 256;

// The sizes desktops ask for, smallest first.
const std::vector<int>& IconSizes();

// The centre square of an RGBA8 picture of `width` x `height` scaled down to `size` x
// `size`, each pixel the mean of the pixels it covers (rows kept in their order).
std::vector<uint8_t> SquareIcon(const std::vector<uint8_t>& rgba, int width, int height, int size);

// Draws and writes the icons; the exit status (1 with the path and the reason printed when a
// file cannot be written or the world cannot be drawn).
int RenderIcons(platform::Runtime& runtime, platform::Desktop& desktop, const std::string& dir,
                const volatile std::sig_atomic_t& stop);

} // namespace app
