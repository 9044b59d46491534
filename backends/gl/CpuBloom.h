#pragma once
// The bloom worked out on the CPU from the frame's quarter, read back from the GPU. A
// software renderer draws each small pass at the cost of handing it to all its threads and
// waiting for them all, and a pass at an eighth keeps only a few of them busy: one pass at
// a quarter, read back, and the rest here on the thread that waits anyway cost less. On a
// GPU the passes stay passes (reading an image back would stall it).
//
// The arithmetic is the GPU passes' (the bloom shader's PREFILTER, its wide glow and SUM):
// the bright part of the average of each eight by eight pixels, the wide glow from it in
// bilinear taps with clamped edges, and the two added up. It differs only where no one can
// see it: nothing is rounded to 8 bits between the steps, and where the wide glow's height
// is not a quarter of the eighth's, its tent's points lie on the wide glow's own rows.
#include <cstdint>
#include <vector>

namespace platform::gl {

class CpuBloom {
public:
    struct Sizes {
        int quarterW, quarterH; // the frame's quarter, read back (RGBA8, bottom row first)
        int coreW, coreH;       // the bright part and the glow: an eighth
        int wideW, wideH;       // the wide glow: a thirty-second
    };
    // From `quarter` (each pixel the average of the four by four pixels under it, weighed
    // by the scene's share of each) to `glow` (coreW x coreH, RGBA8): what is brighter than
    // `threshold` (with a soft `knee` below it) plus twice its wide glow.
    void Glow(const std::vector<uint8_t>& quarter, const Sizes& s, float threshold, float knee,
              std::vector<uint8_t>& glow);

private:
    // Planar RGB images and the taps of the wide glow, kept so a frame allocates nothing.
    std::vector<float> core_, rows_, grid_, wide_, stretched_;
    struct Tap {
        int at[4];
        float w[4];
    };
    std::vector<Tap> columnTaps_, rowTaps_;
};

} // namespace platform::gl
