#pragma once
// The smaller images of a texture's mipmap chain, worked out on the CPU as the texture is
// uploaded. A driver asked to build them itself draws each level with a blit of its own:
// on the software renderer that compiles a blit program for each kind of image (80-100 ms
// the first time) and runs a draw per level (4-14 ms a texture), where halving on the CPU
// takes a fraction of a millisecond.
#include <cstdint>
#include <vector>

namespace platform {

// The size of level `level` of a width x height image (each side halved, at least 1).
int MipSide(int side, int level);
// How many levels a full chain down to 1x1 has.
int MipLevelCount(int width, int height);

// One level down from an RGBA8 image (rows as in `src`): each pixel is the image read
// bilinearly at the smaller pixel's centre, as a linear blit from the larger level would;
// for an even side that is the mean of two pixels (rounded as that renderer rounds).
// `dst` is resized to the new level.
void HalveRgba8(const uint8_t* src, int width, int height, std::vector<uint8_t>& dst);

} // namespace platform
