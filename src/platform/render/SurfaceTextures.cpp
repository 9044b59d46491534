/*
 * Paints building fronts, ground and roof materials into a texture from a kind, two colours, a
 * style and a seed. The entry point makes a float canvas the size of the texture, picks one
 * painter by kind, and converts the canvas to bytes only after the painter has run, so a rejected
 * description leaves the texture as it was. Painters work out each pixel from its own position,
 * using per-pixel hashes and prebuilt lattices of smooth noise. Offsets added to the seed keep the
 * layers of one surface from repeating each other's pattern. Façades also use alpha, for the light
 * of their windows; the other kinds leave it at 1.
 */
#include "platform/render/SurfaceTextures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/render/ProceduralNoise.h"

namespace platform {

namespace {

// Linear working colour with no limits of its own: chains of brightness factors may push a channel
// above 1, and only Canvas::Store clamps it.
struct Rgb {
    float r = 0, g = 0, b = 0;
};
Rgb operator*(Rgb c, float k) { return {c.r * k, c.g * k, c.b * k}; }
// The weight is clamped here, so callers may pass values outside 0..1. DrawGrass relies on it: a
// tone of 0 gives a weight of -0.15, which yields the pure dark colour.
Rgb Mix(Rgb a, Rgb b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb FromColor(const Color& c) { return {c.r, c.g, c.b}; }

float Hash(int x, int y, int seed) { return noise::Hash(x, y, seed); }

// Runs rows(y0, y1) over the image's rows. On the loading thread alone: the whole world's
// surfaces take a few tens of milliseconds, and threads that must all finish before the
// next texture starts cost more than that on a busy machine.
template <typename F> void ForRows(int h, F&& rows) { rows(0, h); }

// Tiling fractal noise in 0..1 over a w x h image, `cells` noise cells across (a whole number,
// so the pattern meets itself where the texture repeats). Worked out on a coarse lattice no
// finer than its smallest cells and read back bilinearly: the same look for a small share
// of the cost.
class Noise {
public:
    // The last octave has cells << (octaves - 1) cells across, which sets how coarse the lattice
    // may be. For a 512 x 512 image with 4 cells and 4 octaves that is 32 cells of 16 pixels, so a
    // step of 8 is taken and the lattice is 64 x 64.
    Noise(int w, int h, int cells, int seed, int octaves = 4) {
        const float finest = static_cast<float>(std::min(w, h)) / (cells << (octaves - 1)); // pixels a cell
        step_ = 1;
        // Largest step first, so the cheapest lattice that still resolves the finest cells wins.
        // The step must divide both sides exactly: with a width of 10 and a step of 4 the lattice
        // would have 2 columns, and At(9, y) would ask for column 2. If none fits, the step stays
        // 1, one value a pixel.
        for (int s : {8, 4, 2})
            if (s <= std::max(1.0f, finest) && w % s == 0 && h % s == 0) {
                step_ = s;
                break;
            }
        gw_ = w / step_, gh_ = h / step_;
        v_.resize(static_cast<size_t>(gw_) * gh_);
        // Lattice points span 0 up to, but not including, `cells`, because point gw_ would be
        // point 0 of the next repeat. Passing `cells` to the noise as its period makes the two
        // meet.
        ForRows(gh_, [&](int j0, int j1) {
            for (int j = j0; j < j1; ++j)
                for (int i = 0; i < gw_; ++i)
                    v_[static_cast<size_t>(j) * gw_ + i] = noise::Fractal(
                        static_cast<float>(i) / gw_ * cells, static_cast<float>(j) / gh_ * cells, seed, octaves, cells);
        });
    }
    // Takes pixel coordinates inside the image; nothing here wraps or clamps x and y. With a step
    // of 8, x = 13 lies between lattice columns 1 and 2, at tx = 5 / 8 = 0.625.
    float At(int x, int y) const {
        if (step_ == 1) return v_[static_cast<size_t>(y) * gw_ + x];
        const int i0 = x / step_, j0 = y / step_;
        const float tx = static_cast<float>(x % step_) / step_, ty = static_cast<float>(y % step_) / step_;
        // The neighbour past the last column or row is the first one, so the blend runs on
        // smoothly over the texture's edge.
        const int i1 = (i0 + 1) % gw_, j1 = (j0 + 1) % gh_;
        const float a = v_[static_cast<size_t>(j0) * gw_ + i0], b = v_[static_cast<size_t>(j0) * gw_ + i1];
        const float c = v_[static_cast<size_t>(j1) * gw_ + i0], d = v_[static_cast<size_t>(j1) * gw_ + i1];
        const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
        return top + (bottom - top) * ty;
    }

private:
    int step_ = 1, gw_ = 1, gh_ = 1;
    std::vector<float> v_;
};

// The image being drawn: colour and alpha per pixel, rows from the bottom.
struct Canvas {
    int w, h;
    std::vector<Rgb> rgb;
    std::vector<float> alpha;
    // Alpha starts at 1, so painters that go through Fill, which sets colour alone, come out with
    // full alpha.
    Canvas(int w_, int h_)
        : w(w_), h(h_), rgb(static_cast<size_t>(w_) * h_), alpha(static_cast<size_t>(w_) * h_, 1.0f) {}
    // Expects the texture to have the canvas's size and four bytes a pixel. Values are clamped
    // before the cast, since factors above 1 are common; adding 0.5 rounds to the nearest byte, so
    // 0.5 becomes 128.
    void Store(Texture& t) const {
        auto& px = t.pixels();
        auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
        ForRows(h, [&](int y0, int y1) {
            for (size_t i = static_cast<size_t>(y0) * w; i < static_cast<size_t>(y1) * w; ++i) {
                px[i * 4 + 0] = byte(rgb[i].r);
                px[i * 4 + 1] = byte(rgb[i].g);
                px[i * 4 + 2] = byte(rgb[i].b);
                px[i * 4 + 3] = byte(alpha[i]);
            }
        });
    }
};

// Calls shade(u, v, x, y) once a pixel and stores the colour it returns. u and v are taken at the
// pixel's centre, so they never reach 0 or 1, while x and y are the whole pixel indices that
// hashes and Noise::At need.
template <typename F> void Fill(Canvas& c, F&& shade) {
    ForRows(c.h, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < c.w; ++x) {
                float u = (x + 0.5f) / c.w, v = (y + 0.5f) / c.h;
                c.rgb[static_cast<size_t>(y) * c.w + x] = shade(u, v, x, y);
            }
    });
}

// Half open, so bands that share a limit never both claim a pixel: a sill ending at up.y0 stops
// exactly where the window starts.
bool In(float x, float lo, float hi) { return x >= lo && x < hi; }

// ---- façades

enum class FacadeStyle { Plaster, Brick, Stone, Panel, Glass, Shutters };

// An empty name means plaster. On an unknown name `out` is not written, so the caller must check
// the result before using it.
bool ParseFacadeStyle(const std::string& s, FacadeStyle& out) {
    static const std::pair<const char*, FacadeStyle> names[] = {
        {"plaster", FacadeStyle::Plaster}, {"brick", FacadeStyle::Brick}, {"stone", FacadeStyle::Stone},
        {"panel", FacadeStyle::Panel},     {"glass", FacadeStyle::Glass}, {"shutters", FacadeStyle::Shutters}};
    for (auto& [n, st] : names)
        if (s == n || (s.empty() && st == FacadeStyle::Plaster)) {
            out = st;
            return true;
        }
    return false;
}

// A window's opening in its cell (0..1 both ways), by style; the ground storey has its own.
struct Opening {
    float x0, x1, y0, y1;
};

// Plaster, brick and shutters share the default opening. Its sides at 0.30 and 0.70 leave room in
// the cell for the shutters, which reach out to 0.13 and 0.87.
Opening UpperWindow(FacadeStyle s) {
    switch (s) {
    case FacadeStyle::Panel: return {0.12f, 0.88f, 0.30f, 0.76f};
    case FacadeStyle::Glass: return {0.04f, 0.96f, 0.14f, 0.96f};
    case FacadeStyle::Stone: return {0.31f, 0.69f, 0.22f, 0.80f};
    default: return {0.30f, 0.70f, 0.22f, 0.80f};
    }
}

// What a pixel of a window opening shows: glass (with its frame bars) and whether it is glass.
struct Pane {
    Rgb color;
    bool glass;
};

// lx and ly are cell coordinates and must lie inside the opening. barW is also in cell units and
// is rescaled for each axis, so that bars are equally thick in cell units whatever the opening's
// shape: 0.035 in an opening 0.40 wide is 0.0875 of its width. `cross` adds a middle post and a
// rail at 0.68 of the height; `tint` is the curtain's share of the colour, 0 for none.
Pane Window(const Opening& o, float lx, float ly, Rgb glass, Rgb frame, bool cross, float barW, float tint) {
    float fx = (lx - o.x0) / (o.x1 - o.x0), fy = (ly - o.y0) / (o.y1 - o.y0);
    float bw = barW / (o.x1 - o.x0), bh = barW / (o.y1 - o.y0);
    bool bar = fx < bw || fx > 1 - bw || fy < bh || fy > 1 - bh;
    if (cross) bar = bar || std::abs(fx - 0.5f) < bw * 0.5f || std::abs(fy - 0.68f) < bh * 0.5f;
    if (bar) return {frame, false};
    // Sky mirrored brighter towards the top, a shadow of the reveal along the top edge, and
    // a curtain in some rooms.
    Rgb c = glass * (0.75f + 0.55f * fy);
    // The topmost bh is already frame, so the shadow shows as a band two bars high beneath it.
    if (fy > 1 - bh * 3) c = c * 0.6f;
    c = Mix(c, Rgb{0.78f, 0.72f, 0.62f}, tint);
    return {c, true};
}

// Splits the image into bays by storeys, with row 0 the ground storey, and layers each pixel:
// wall, trim, then opening. Later layers overwrite earlier ones, so the order of the blocks
// matters; the window comes after its sill, lintel and surround. Alpha receives the light of the
// pane, 0 wherever there is no lit glass.
void DrawFacade(Canvas& c, FacadeStyle style, Rgb wall, Rgb glass, int seed) {
    const int bays = kFacadeBays, rows = kFacadeRows;
    // The door goes in bay 1 for an even seed and bay 2 for an odd one; the other ground storey
    // bays get shop windows.
    const int doorBay = 1 + (seed & 1);
    const Opening up = UpperWindow(style);
    const Opening shop =
        style == FacadeStyle::Glass ? Opening{0.04f, 0.96f, 0.04f, 0.86f} : Opening{0.08f, 0.92f, 0.14f, 0.76f};
    const Opening door = {0.30f, 0.70f, 0.0f, 0.70f};
    const Opening transom = {0.30f, 0.70f, 0.73f, 0.84f};
    static const Rgb shutterColors[] = {{0.24f, 0.36f, 0.24f}, {0.42f, 0.27f, 0.16f}, {0.20f, 0.36f, 0.38f}};
    // The cast keeps the index within 0..2 for a negative seed, where a signed remainder could be
    // negative.
    const Rgb shutter = shutterColors[static_cast<unsigned>(seed) % 3];
    const Rgb white{0.90f, 0.89f, 0.85f};
    const Rgb frame = style == FacadeStyle::Glass   ? wall * 0.7f
                      : style == FacadeStyle::Panel ? Rgb{0.55f, 0.56f, 0.57f}
                      : style == FacadeStyle::Stone ? wall * 1.12f
                                                    : white;
    const Rgb doorWood{0.27f, 0.18f, 0.11f};
    const Rgb shopFrame{0.16f, 0.17f, 0.18f};
    const float px = 1.0f / (c.w / static_cast<float>(bays)); // one pixel in cell units
    const Noise stains(c.w, c.h, 8, seed);
    // Each window's room: whether its light is on at night, how bright, and a curtain.
    struct Room {
        float hLit, level, tint;
    };
    // Worked out once a window and not once a pixel, so that all the panes of a room agree on
    // light and curtain.
    Room rooms[kFacadeBays * kFacadeRows];
    for (int row = 0; row < rows; ++row)
        for (int bay = 0; bay < bays; ++bay)
            rooms[row * bays + bay] = {Hash(bay * 7 + 3, row * 5 + 1, seed + 11),
                                       0.55f + 0.45f * Hash(bay * 13 + 1, row * 3 + 2, seed + 13),
                                       Hash(bay * 5 + 2, row * 11 + 4, seed + 17) < 0.3f ? 0.35f : 0.0f};

    ForRows(c.h, [&](int ya, int yb) {
        for (int y = ya; y < yb; ++y)
            for (int x = 0; x < c.w; ++x) {
                // The position in cells splits into a whole part, the bay and row, and a remainder
                // lx, ly in 0..1 within the cell. The min guards against rounding up to one cell
                // too many.
                const float u = (x + 0.5f) / c.w, v = (y + 0.5f) / c.h;
                const int bay = std::min(bays - 1, static_cast<int>(u * bays));
                const int row = std::min(rows - 1, static_cast<int>(v * rows));
                const float lx = u * bays - bay, ly = v * rows - row;

                // The wall itself, by style.
                Rgb col = wall * (0.94f + 0.12f * stains.At(x, y));
                col = col * (0.97f + 0.06f * Hash(x, y, seed + 7));
                switch (style) {
                // Bricks are measured in pixels, 8 by 4 including the mortar, with odd courses
                // shifted by half a brick. At y = 5 the course is 1 and the shift 4, so mortar
                // falls at x = 4, 12 and so on. The colour is set afresh here, which drops the
                // stains and grain applied above.
                case FacadeStyle::Brick: {
                    int course = y / 4, off = (course & 1) * 4;
                    bool mortar = y % 4 == 0 || (x + off) % 8 == 0;
                    col = mortar ? Rgb{0.72f, 0.69f, 0.63f} * (0.9f + 0.1f * Hash(x, y, seed))
                                 : wall * (0.82f + 0.3f * Hash((x + off) / 8, course, seed + 3));
                    break;
                }
                // The same bond as brick at twice the size, but it multiplies the colour so far,
                // so stains run on across the blocks.
                case FacadeStyle::Stone: {
                    int course = y / 8, off = (course & 1) * 8;
                    bool joint = y % 8 == 0 || (x + off) % 16 == 0;
                    col = col * (0.93f + 0.12f * Hash((x + off) / 16, course, seed + 3));
                    if (joint) col = col * 0.78f;
                    break;
                }
                case FacadeStyle::Panel: {
                    // Only the left and bottom edges of a cell are tested; the neighbouring cell
                    // supplies the other two, which keeps a joint from being drawn double.
                    bool joint = std::abs(lx - 0.0f) < px || std::abs(ly - 0.0f) < px * 1.2f;
                    col = col * (0.95f + 0.08f * Hash(bay, row, seed + 5)) * (0.94f + 0.1f * Hash(x, y, seed + 9));
                    if (joint) col = col * 0.62f;
                    break;
                }
                default: break;
                }
                // Storeys read by a cornice under each floor line and a darker plinth.
                if (style != FacadeStyle::Glass && style != FacadeStyle::Panel) {
                    if (ly > 0.955f) col = col * 1.1f;
                    else if (ly > 0.93f) col = col * 0.8f;
                    if (row == 0 && ly < 0.1f) col = col * 0.72f;
                    // Grooves at each eighth of the storey's height. Band 0 is left out, so there
                    // is none along the ground.
                    if (row == 0 && style == FacadeStyle::Plaster && static_cast<int>(ly * 8) != 0 &&
                        std::fmod(ly * 8, 1.0f) < 0.08f)
                        col = col * 0.86f; // rusticated ground storey
                }
                if (style == FacadeStyle::Glass && !In(ly, 0.1f, 0.98f)) col = col * 0.85f; // spandrel

                float lit = 0;
                const Room& room = rooms[row * bays + bay];
                const float hLit = room.hLit, level = room.level, tint = room.tint;
                // Lights a pixel when the room's hash is below `share`, so a larger share lights
                // more rooms. The light grows from 0.78 of the room's level at the bottom to its
                // full level at ly01 = 1. Door and transom test the same room: with a hash of 0.8
                // a glass door (0.9) is lit and the transom above it (0.7) is dark.
                auto glow = [&](float share, float ly01) {
                    if (hLit < share) lit = level * (0.78f + 0.22f * ly01);
                };
                if (row > 0) {
                    if (style == FacadeStyle::Shutters && In(ly, up.y0, up.y1) &&
                        (In(lx, up.x0 - 0.17f, up.x0 - 0.01f) || In(lx, up.x1 + 0.01f, up.x1 + 0.17f))) {
                        // Open shutters either side, with their slats.
                        col = shutter * (std::fmod(ly * 40, 1.0f) < 0.35f ? 0.75f : 1.0f);
                    }
                    if (style != FacadeStyle::Glass && style != FacadeStyle::Panel) {
                        // The sill, and its shadow on the wall.
                        if (In(lx, up.x0 - 0.03f, up.x1 + 0.03f) && In(ly, up.y0 - 0.05f, up.y0)) col = frame * 0.95f;
                        else if (In(lx, up.x0 - 0.03f, up.x1 + 0.03f) && In(ly, up.y0 - 0.08f, up.y0 - 0.05f))
                            col = col * 0.7f;
                        if (style == FacadeStyle::Brick && In(lx, up.x0 - 0.03f, up.x1 + 0.03f) &&
                            In(ly, up.y1, up.y1 + 0.06f))
                            col = wall * 0.6f * (0.9f + 0.2f * Hash(x / 3, y, seed)); // the lintel
                        // The final test leaves out the opening's own width, so this paints only
                        // the two side strips; the next block lays the piece across the top.
                        if (style == FacadeStyle::Stone && In(lx, up.x0 - 0.06f, up.x1 + 0.06f) &&
                            In(ly, up.y0, up.y1 + 0.06f) && !In(lx, up.x0, up.x1))
                            col = frame; // the surround
                        if (style == FacadeStyle::Stone && In(lx, up.x0 - 0.06f, up.x1 + 0.06f) &&
                            In(ly, up.y1, up.y1 + 0.08f))
                            col = frame * 1.02f;
                    }
                    if (In(lx, up.x0, up.x1) && In(ly, up.y0, up.y1)) {
                        bool cross = style != FacadeStyle::Glass;
                        Pane p = Window(up, lx, ly, glass, frame, cross, style == FacadeStyle::Glass ? 0.012f : 0.035f,
                                        tint);
                        col = p.color;
                        if (p.glass) glow(style == FacadeStyle::Glass ? 0.3f : 0.4f, (ly - up.y0) / (up.y1 - up.y0));
                    }
                } else if (bay == doorBay) {
                    // The surround fills the whole doorway area first. What the door and the
                    // transom leave uncovered, such as the strip between 0.70 and 0.73, stays
                    // visible as frame.
                    if (In(lx, door.x0 - 0.05f, door.x1 + 0.05f) && ly < transom.y1 + 0.04f) col = frame * 0.92f;
                    if (In(lx, door.x0, door.x1) && ly < door.y1) {
                        if (style == FacadeStyle::Glass) {
                            Pane p = Window({door.x0, door.x1, 0.0f, door.y1}, lx, ly, glass, frame, true, 0.03f, 0);
                            col = p.color;
                            if (p.glass) glow(0.9f, 0.5f);
                        } else {
                            // Two leaves, each with two raised panels.
                            float fx = (lx - door.x0) / (door.x1 - door.x0), fy = ly / door.y1;
                            // Doubling and taking the remainder folds both leaves, and both panels
                            // of a leaf, onto one 0..1 range: fx = 0.75 is the middle of the right
                            // leaf, leafX = 0.5.
                            float leafX = std::fmod(fx * 2, 1.0f), panelY = std::fmod(fy * 2, 1.0f);
                            bool panel = In(leafX, 0.18f, 0.82f) && In(panelY, 0.12f, 0.88f);
                            // Reading the noise four times as fast across as up stretches it into
                            // upright wood grain; the remainder keeps the column inside the image.
                            col = doorWood * (panel ? 1.15f : 0.85f) * (0.95f + 0.1f * stains.At(x * 4 % c.w, y));
                            if (std::abs(fx - 0.5f) < 0.02f) col = doorWood * 0.5f;
                        }
                    } else if (In(lx, transom.x0, transom.x1) && In(ly, transom.y0, transom.y1)) {
                        Pane p = Window(transom, lx, ly, glass, frame, false, 0.03f, 0);
                        col = p.color;
                        if (p.glass) glow(0.7f, 0.5f);
                    }
                } else {
                    // A shop window with its fascia above.
                    if (style != FacadeStyle::Glass && In(lx, 0.04f, 0.96f) && In(ly, 0.8f, 0.92f))
                        col = Mix(wall * 0.45f, Rgb{0.12f, 0.14f, 0.2f}, Hash(bay, 0, seed + 23) * 0.8f);
                    if (In(lx, shop.x0, shop.x1) && In(ly, shop.y0, shop.y1)) {
                        Pane p = Window(shop, lx, ly, glass, style == FacadeStyle::Glass ? frame : shopFrame, false,
                                        0.03f, 0);
                        col = p.color;
                        if (p.glass) glow(0.65f, (ly - shop.y0) / (shop.y1 - shop.y0));
                    }
                }
                size_t i = static_cast<size_t>(y) * c.w + x;
                c.rgb[i] = col;
                // Here alpha is the strength of the window's light and not opacity. Walls, frames
                // and dark rooms store 0.
                c.alpha[i] = lit;
            }
    });
}

// ---- ground and materials

void DrawAsphalt(Canvas& c, Rgb base, Rgb stone, int seed) {
    // A repaired patch somewhere in the tile, lined with sealant.
    float pu = 0.1f + 0.5f * Hash(1, 2, seed), pv = 0.1f + 0.5f * Hash(3, 4, seed);
    // Finer patterns use more cells and fewer octaves, as their large shapes would not show.
    // `cracked` is a mask that confines the cracks to some areas.
    const Noise tone(c.w, c.h, 4, seed), fine(c.w, c.h, 32, seed + 1, 2), worn(c.w, c.h, 3, seed + 3),
        cracks(c.w, c.h, 6, seed + 4, 3), cracked(c.w, c.h, 2, seed + 5, 2);
    Fill(c, [&](float u, float v, int x, int y) {
        Rgb col = base * (0.9f + 0.2f * tone.At(x, y)) * (0.94f + 0.12f * fine.At(x, y));
        float grain = Hash(x, y, seed + 2);
        // Only hashes above 0.9 become stone specks, blended by how far they exceed it: 0.95 gives
        // 0.3 of the stone colour. Hashes below 0.08 become dark pits.
        if (grain > 0.9f) col = Mix(col, stone, (grain - 0.9f) * 6);
        else if (grain < 0.08f) col = col * 0.8f;
        // Polished, oil-darkened wear, and sealed cracks.
        float wear = worn.At(x, y);
        // Darkening starts from nothing at 0.58, so worn areas have no hard edge, and stops
        // growing at 0.18, reached when wear is 0.78.
        if (wear > 0.58f) col = col * (1.0f - std::min(0.18f, (wear - 0.58f) * 0.9f));
        // Pixels where smooth noise passes through 0.5 form thin winding lines, which serve as
        // cracks; the threshold sets their width.
        float crack = std::abs(cracks.At(x, y) - 0.5f);
        if (crack < 0.006f && cracked.At(x, y) > 0.62f) col = col * 0.62f;
        bool inPatch = In(u, pu, pu + 0.28f) && In(v, pv, pv + 0.22f);
        if (inPatch) {
            col = col * 0.93f;
            if (!In(u, pu + 0.006f, pu + 0.274f) || !In(v, pv + 0.008f, pv + 0.212f)) col = col * 0.8f;
        }
        return col;
    });
}

// Lays `cells` courses, at least one, of slabs about twice as long as high. The slab length is
// then adjusted so that a whole number fits the width: 500 x 512 pixels with 8 cells gives courses
// of 64, a wanted length of 128, and 4 slabs of 125.
void DrawPaving(Canvas& c, Rgb slab, Rgb joint, int cells, int seed) {
    const int rows = std::max(1, cells);
    const float rowH = static_cast<float>(c.h) / rows, slabW = std::max(2.0f, rowH * 2);
    const int perRow = std::max(1, static_cast<int>(std::round(c.w / slabW)));
    const float sw = static_cast<float>(c.w) / perRow;
    const Noise dirt(c.w, c.h, 4, seed + 2);
    Fill(c, [&](float, float, int x, int y) {
        int row = static_cast<int>(y / rowH);
        float off = (row & 1) ? sw * 0.5f : 0.0f;
        // Wrapping the shifted position joins the two halves of a slab cut by the image's edge.
        // With 128-pixel slabs in a width of 512, x = 500 and x = 10 of an odd row both land in
        // slab 0 and get the same tone.
        float fx = std::fmod(x + 0.5f + off, static_cast<float>(c.w));
        int col = static_cast<int>(fx / sw);
        float ex = std::min(fx - col * sw, (col + 1) * sw - fx),
              ey = std::min(y + 0.5f - row * rowH, (row + 1) * rowH - y - 0.5f);
        float edge = std::min(ex, ey);
        Rgb p = slab * (0.96f + 0.07f * Hash(col, row, seed)) * (0.95f + 0.1f * Hash(x, y, seed + 1));
        p = p * (0.9f + 0.14f * dirt.At(x, y));
        // `edge` is the distance in pixels to the nearest slab edge. Both neighbours give up their
        // outermost pixel, so a joint is about two pixels wide, and the next pixel in is slightly
        // darkened.
        if (edge < 1.0f) return Mix(joint, p, 0.35f);
        if (edge < 2.0f) return p * 0.95f;
        return p;
    });
}

void DrawGrass(Canvas& c, Rgb dark, Rgb light, int seed) {
    const Rgb dry{0.62f, 0.58f, 0.34f};
    const Noise tone(c.w, c.h, 4, seed), patches(c.w, c.h, 3, seed + 2);
    Fill(c, [&](float, float, int x, int y) {
        Rgb col = Mix(dark, light, tone.At(x, y) * 1.3f - 0.15f);
        // Blades: streaks a few pixels tall, lighter and darker.
        float blade = Hash(x, y / 3 + (x * 7 % 3), seed + 1);
        // y / 3 gives three rows the same hash, so a blade is one pixel wide and three tall. The
        // factor runs from 0.82 to 1.18, centred on 1 to keep the overall brightness.
        col = col * (0.82f + 0.36f * blade);
        float patch = patches.At(x, y);
        if (patch > 0.6f) col = Mix(col, dry, (patch - 0.6f) * 1.5f);
        return col;
    });
}

void DrawEarth(Canvas& c, Rgb dark, Rgb light, bool furrows, int seed) {
    const Noise tone(c.w, c.h, 6, seed), clods(c.w, c.h, 24, seed + 1, 2);
    Fill(c, [&](float u, float, int x, int y) {
        Rgb col = Mix(dark, light, tone.At(x, y));
        col = col * (0.85f + 0.3f * clods.At(x, y));
        // Sixteen whole waves across the width, so the furrows continue unbroken where the texture
        // repeats sideways.
        if (furrows) col = col * (0.8f + 0.3f * (0.5f + 0.5f * std::sin(u * 6.2831853f * 16)));
        // Halving x and y makes each stone a block of 2 x 2 pixels. Its colour replaces the
        // soil's, furrow shading included, and varies from pixel to pixel.
        float stone = Hash(x / 2, y / 2, seed + 2);
        if (stone > 0.985f) col = Rgb{0.62f, 0.6f, 0.56f} * (0.8f + 0.4f * Hash(x, y, seed));
        return col;
    });
}

void DrawRock(Canvas& c, Rgb dark, Rgb light, int seed) {
    const Noise bend(c.w, c.h, 3, seed), tone(c.w, c.h, 12, seed + 2), cracks(c.w, c.h, 5, seed + 3, 3);
    Fill(c, [&](float, float v, int x, int y) {
        // Strata, bent by the noise, each layer its own tone; cracks across them.
        float t = v * 6 + 0.9f * bend.At(x, y);
        // The whole part of t names the layer and picks its tone; the remainder f is the height
        // within it. With v = 0.5 and a bend of 0.5, t is 3.45: layer 3, 0.45 of the way up. The
        // lowest 0.05 is darkened as the seam.
        int layer = static_cast<int>(std::floor(t));
        Rgb col = Mix(dark, light, 0.25f + 0.6f * Hash(layer, 0, seed + 1));
        col = col * (0.82f + 0.3f * tone.At(x, y));
        float f = t - layer;
        if (f < 0.05f) col = col * 0.7f;
        float crack = std::abs(cracks.At(x, y) - 0.5f);
        if (crack < 0.012f) col = col * 0.55f;
        return col * (0.95f + 0.1f * Hash(x, y, seed + 4));
    });
}

void DrawConcrete(Canvas& c, Rgb base, Rgb stain, int seed) {
    const Noise tone(c.w, c.h, 8, seed), stains(c.w, c.h, 2, seed + 1);
    Fill(c, [&](float u, float v, int x, int y) {
        Rgb col = base * (0.95f + 0.08f * tone.At(x, y));
        col = Mix(col, stain, std::max(0.0f, stains.At(x, y) - 0.55f) * 1.2f);
        // Rain streaks down from the top, pores, the formwork's tie holes and joints.
        col = col * (0.96f + 0.05f * Hash(x / 2, 0, seed + 2));
        if (Hash(x, y, seed + 3) < 0.015f) col = col * 0.75f;
        for (float hx : {0.25f, 0.75f})
            for (float hy : {0.25f, 0.75f}) {
                // Distances are taken in pixels, so the holes stay round, with a radius of 2, on
                // an image that is not square.
                float dx = (u - hx) * c.w, dy = (v - hy) * c.h;
                if (dx * dx + dy * dy < 4.0f) col = col * 0.55f;
            }
        // One dark line on two sides is enough: the repeated texture puts it between neighbouring
        // tiles.
        if (x == 0 || y == 0) col = col * 0.8f;
        return col;
    });
}

enum class RoofStyle { Tiles, Slate, Flat };

// `rows` is the number of courses, raised to at least 2. Slate has as many pieces across as
// courses, tiles rows / 2 + 1, so 10 rows give 6 tiles. Flat roofs return early and use neither.
// Odd courses shift by half a piece and wrap round as in DrawPaving.
void DrawRoof(Canvas& c, RoofStyle style, Rgb base, int rows, int seed) {
    rows = std::max(2, rows);
    const float rowH = static_cast<float>(c.h) / rows;
    const int perRow = style == RoofStyle::Slate ? rows : rows / 2 + 1;
    const float tw = static_cast<float>(c.w) / perRow;
    const Rgb moss{0.35f, 0.38f, 0.22f};
    const Noise tone(c.w, c.h, 6, seed + 1), mossy(c.w, c.h, 3, seed + 2);
    Fill(c, [&](float, float, int x, int y) {
        if (style == RoofStyle::Flat) {
            Rgb col = base * (0.85f + 0.3f * Hash(x, y, seed)) * (0.92f + 0.12f * tone.At(x, y));
            return Mix(col, moss, std::max(0.0f, mossy.At(x, y) - 0.62f) * 1.5f);
        }
        int row = static_cast<int>(y / rowH);
        float ly = (y + 0.5f - row * rowH) / rowH; // 0 at the bottom edge of a course
        float off = (row & 1) ? tw * 0.5f : 0.0f;
        float fx = std::fmod(x + 0.5f + off, static_cast<float>(c.w));
        int tile = static_cast<int>(fx / tw);
        float lx = (fx - tile * tw) / tw;
        Rgb col = base * (0.85f + 0.25f * Hash(tile, row, seed));
        if (style == RoofStyle::Tiles) {
            // A rounded pan: lit along its crown, shaded where it meets the next.
            float crown = std::sin(lx * 3.14159265f);
            // The sine is 0 at both sides of a tile and 1 in the middle, giving factors from 0.7
            // to 1.1.
            col = col * (0.7f + 0.4f * crown);
        } else if (lx < 0.05f) {
            col = col * 0.6f;
        }
        // Each course's lower edge throws a shadow on the one below.
        col = col * (0.72f + 0.35f * ly);
        if (ly < 0.08f) col = col * 0.65f;
        col = col * (0.95f + 0.1f * Hash(x, y, seed + 3));
        return Mix(col, moss, std::max(0.0f, mossy.At(x, y) - 0.64f) * 1.4f);
    });
}

} // namespace

// Matches names exactly, case included. The list must agree with the branches of DrawSurface: a
// kind added to one needs adding to the other.
bool IsSurfaceKind(const std::string& k) {
    return k == "facade" || k == "asphalt" || k == "paving" || k == "grass" || k == "earth" || k == "rock" ||
           k == "concrete" || k == "roof";
}

// The text goes into DrawSurface's error message, so it should name just the styles accepted
// there. Kinds without a choice of style give an empty string, never null.
const char* SurfaceStyles(const std::string& k) {
    if (k == "facade") return "plaster, brick, stone, panel, glass, shutters";
    if (k == "roof") return "tiles, slate, flat";
    if (k == "earth") return "plain, furrows";
    return "";
}

// Returns false with `error` filled in for an unknown kind or style; on success `error` is not
// touched. The two colours change meaning with the kind: wall and glass for a façade, slab and
// joint for paving, dark and light for grass, earth and rock. A roof uses only the first.
bool DrawSurface(const TextureDescription& d, Texture& t, std::string& error) {
    Canvas c(t.width(), t.height());
    const Rgb a = FromColor(d.color), b = FromColor(d.color2);
    const int seed = d.seed;
    auto badStyle = [&] {
        error = "unknown " + d.kind + " style '" + d.style + "' (" + SurfaceStyles(d.kind) + ")";
        return false;
    };
    if (d.kind == "facade") {
        FacadeStyle s;
        if (!ParseFacadeStyle(d.style, s)) return badStyle();
        DrawFacade(c, s, a, b, seed);
    } else if (d.kind == "roof") {
        RoofStyle s;
        if (d.style.empty() || d.style == "tiles") s = RoofStyle::Tiles;
        else if (d.style == "slate") s = RoofStyle::Slate;
        else if (d.style == "flat") s = RoofStyle::Flat;
        else return badStyle();
        DrawRoof(c, s, a, d.cells, seed);
    } else if (d.kind == "earth") {
        // Empty and "plain" mean the same here. Kinds without a style check ignore the field
        // altogether.
        if (!d.style.empty() && d.style != "plain" && d.style != "furrows") return badStyle();
        DrawEarth(c, a, b, d.style == "furrows", seed);
    } else if (d.kind == "asphalt") {
        DrawAsphalt(c, a, b, seed);
    } else if (d.kind == "paving") {
        DrawPaving(c, a, b, d.cells, seed);
    } else if (d.kind == "grass") {
        DrawGrass(c, a, b, seed);
    } else if (d.kind == "rock") {
        DrawRock(c, a, b, seed);
    } else if (d.kind == "concrete") {
        DrawConcrete(c, a, b, seed);
    } else {
        error = "unknown surface kind '" + d.kind + "'";
        return false;
    }
    // Reached only when a painter has run, since the failing branches return before it.
    c.Store(t);
    return true;
}

} // namespace platform
