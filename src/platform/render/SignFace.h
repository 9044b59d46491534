#pragma once
// A road sign's face, drawn once at load time into a texture: a ground colour, a border
// and lines of text in the UI font (bold), sized to fill the face.
//
//   {"asset": "Texture", "kind": "sign", "width": 512, "height": 256, "color": "#1F5FB4",
//    "color2": "#FFFFFF", "thickness": 0.04, "lines": ["Prague\t87 km", "Vienna\t150 km"]}
//
// `color` is the ground, `color2` the border and the text, `thickness` the border's width
// as a fraction of the shorter side. A tab splits a line into a part set flush left and
// one set flush right (a place and its distance); a line without a tab is centred. All
// lines share one text size: the largest at which every line fits.
#include <string>
#include <vector>

#include "platform/render/Texture.h"

namespace platform {

class Font;

struct SignFace {
    int width = 512;
    int height = 256;
    Color ground = Color::White();
    Color ink = Color::Black();
    float border = 0.04f;
    std::vector<std::string> lines;
};

// The face as a texture. Without a font the ground and border are drawn and the text is
// left out (the font's absence is reported once, by the font).
TextureRef DrawSignFace(const SignFace& face, Font* font);

// The pixel size the lines are set at on a face (0 when there is no text or no font).
int SignTextSize(const SignFace& face, Font* font);

} // namespace platform
