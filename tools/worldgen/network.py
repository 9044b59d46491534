"""The road network as surfaces: every road is cut into pieces that end at the edge of a
junction, and every junction is a paved plate whose edges are the pieces' ends, so no two
road surfaces lie over each other (they would flicker) and nothing is left open between
them. `overlaps` checks that over the triangles the world draws.

A piece is a centre line and a width; its ribbon is made the way the renderer's "road" mesh
makes one (each point pushed out to both sides across the direction through its
neighbours, an end across its end segment), so a junction plate meets a piece drawn either
way edge to edge.
"""
import math

import geo
from build import rnd
from geo import CITIES, JUNCTIONS

RING_RADIUS = 380.0
RING_W, STREET_W, YARD_W = 12.0, 10.0, 12.0
YARD_PAD_DEPTH = 100.0  # the yard's asphalt pad, along the yard street
# How far apart (degrees, seen from the centre) a city's streets leave it: with less, two
# streets' ring junctions would run into each other.
STREET_SPACING = 25.0


def r1(p):
    return (round(p[0], 1), round(p[1], 1))


def cut_start(pts, centre, radius):
    """`pts` from the point where it leaves the circle (`centre`, `radius`) on; the cut point
    is interpolated, so the piece starts exactly on the circle."""
    if geo.dist(pts[0], centre) >= radius:
        return list(pts)
    for i in range(len(pts) - 1):
        a, b = pts[i], pts[i + 1]
        if geo.dist(b, centre) >= radius:
            # Solve |a + t (b - a) - c| = radius for t in [0, 1].
            dx, dz = b[0] - a[0], b[1] - a[1]
            fx, fz = a[0] - centre[0], a[1] - centre[1]
            A, B, C = dx * dx + dz * dz, 2 * (fx * dx + fz * dz), fx * fx + fz * fz - radius * radius
            t = (-B + math.sqrt(max(0.0, B * B - 4 * A * C))) / (2 * A)
            p = (a[0] + dx * t, a[1] + dz * t)
            rest = pts[i + 1:]
            if geo.dist(p, rest[0]) < 1.0 and len(rest) > 1:
                rest = rest[1:]
            return [p] + rest
    raise ValueError("the line never leaves the circle")


def cut_end(pts, centre, radius):
    return list(reversed(cut_start(list(reversed(pts)), centre, radius)))


def crossing(pts, centre, radius):
    """The first point where `pts` (from inside) crosses the circle, and the index after it."""
    for i in range(len(pts) - 1):
        a, b = pts[i], pts[i + 1]
        if geo.dist(a, centre) < radius <= geo.dist(b, centre):
            t = (radius - geo.dist(a, centre)) / (geo.dist(b, centre) - geo.dist(a, centre))
            for _ in range(20):  # refine on the segment (distance is not linear in t)
                p = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
                d = geo.dist(p, centre)
                if abs(d - radius) < 1e-6:
                    break
                t = min(1.0, max(0.0, t + (radius - d) / (geo.dist(a, b) or 1)))
            return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t), i + 1
    raise ValueError("the line never crosses the circle")


def sides(pts):
    """The right-hand direction at each point, as the renderer's road ribbon takes it."""
    out = []
    for i in range(len(pts)):
        if i == 0:
            a, b = pts[0], pts[1]
        elif i == len(pts) - 1:
            a, b = pts[-2], pts[-1]
        else:
            a, b = pts[i - 1], pts[i + 1]
        dx, dz = b[0] - a[0], b[1] - a[1]
        n = math.hypot(dx, dz) or 1.0
        out.append((dz / n, -dx / n))
    return out


def ribbon(pts, width, off=0.0):
    """(left, right) edge points of a ribbon along `pts`, `off` metres right of the line."""
    left, right = [], []
    for p, s in zip(pts, sides(pts)):
        left.append((p[0] + s[0] * (off - width / 2), p[1] + s[1] * (off - width / 2)))
        right.append((p[0] + s[0] * (off + width / 2), p[1] + s[1] * (off + width / 2)))
    return left, right


def ribbon_quads(pts, width, off=0.0):
    left, right = ribbon(pts, width, off)
    return [(left[i], right[i], right[i + 1], left[i + 1]) for i in range(len(pts) - 1)]


class Piece:
    def __init__(self, name, pts, width, kind, owner):
        self.name, self.width, self.kind, self.owner = name, width, kind, owner
        self.pts = [r1(p) for p in pts]
        self.ends = [None, None]  # the junction at each end, or None for a dead end

    def end_corners(self, end):
        """(the end point, its two corners, the direction of travel into the junction)."""
        left, right = ribbon(self.pts, self.width)
        if end == 0:
            a, b = self.pts[1], self.pts[0]
            return self.pts[0], right[0], left[0], _unit(a, b)
        a, b = self.pts[-2], self.pts[-1]
        return self.pts[-1], left[-1], right[-1], _unit(a, b)


def _unit(a, b):
    n = geo.dist(a, b) or 1.0
    return ((b[0] - a[0]) / n, (b[1] - a[1]) / n)


class Junction:
    """A meeting place: its centre, its radius (where the pieces end) and its arms."""
    def __init__(self, name, centre, kind, owner):
        self.name, self.centre, self.kind, self.owner = name, r1(centre), kind, owner
        self.radius = 0.0
        self.arms = []  # (piece, end)

    def polygon(self):
        """The plate's outline: each arm's two end corners, arms in turn round the centre."""
        c = self.centre
        ang = lambda p: math.atan2(p[0] - c[0], p[1] - c[1])
        ring = []
        for piece, end in sorted(self.arms, key=self._angle):
            _, l, r, _ = piece.end_corners(end)
            mid = self._angle((piece, end))
            rel = lambda p: (ang(p) - mid + math.pi) % (2 * math.pi) - math.pi
            first, second = sorted((l, r), key=rel)
            ring.append((first, second, piece))
        return ring

    def _angle(self, arm):
        piece, end = arm
        p = piece.pts[0] if end == 0 else piece.pts[-1]
        return math.atan2(p[0] - self.centre[0], p[1] - self.centre[1])

    def triangles(self):
        """The plate as a fan of triangles from its centre, each with the arm it belongs to."""
        c = self.centre
        out = []
        ring = self.polygon()
        for i, (first, second, piece) in enumerate(ring):
            following = ring[(i + 1) % len(ring)][0]
            out.append(((c, first, second), piece))   # across the arm's end
            out.append(((c, second, following), piece))  # the corner to the next arm
        return out


def arm_radius(dirs):
    """How far from a junction's centre its arms must end so that neighbouring arms (unit
    directions out of the centre, with half widths) do not overlap, plus room for the markings."""
    dirs = sorted(dirs, key=lambda d: math.atan2(d[0][0], d[0][1]))
    need = max(h for _, h in dirs) + 2.0
    for i in range(len(dirs)):
        (u, h1), (v, h2) = dirs[i], dirs[(i + 1) % len(dirs)]
        ang = (math.atan2(v[0], v[1]) - math.atan2(u[0], u[1])) % (2 * math.pi)
        if len(dirs) == 1:
            break
        if ang >= math.pi:
            continue
        need = max(need, max(h1, h2) / math.tan(ang / 2) + max(h1, h2) * 0.15 + 2.0)
    return need


class Network:
    def __init__(self, w):
        self.pieces = []
        self.junctions = []
        self.w = w
        for city in geo.CITY_ORDER:
            self._city(city)
        self._highways()

    def add(self, piece):
        self.pieces.append(piece)
        return piece

    def by_owner(self, owner):
        return [p for p in self.pieces if p.owner == owner]

    def junctions_of(self, owner):
        return [j for j in self.junctions if j.owner == owner]

    # ---- cities

    def _city(self, city):
        w = self.w
        c = CITIES[city]
        streets = w.streets[city]
        highways = [r for r in w.roads if city in (r.a, r.b)]
        out_of = {r.index: (r.points if r.a == city else list(reversed(r.points))) for r in highways}
        # The centre: the yard street and the highways' last stretches inside the ring meet.
        centre = Junction(city + "Centre", c, "plaza", city)
        dirs = [(_unit(c, streets["yard"][1]), YARD_W / 2)]
        for r in highways:
            p = next(q for q in out_of[r.index] if geo.dist(q, c) > 30)
            dirs.append((_unit(c, p), geo.HIGHWAY_WIDTH / 2))
        centre.radius = arm_radius(dirs)
        self.junctions.append(centre)
        # The yard street runs on to the edge of the yard's pad (the route's line stops short).
        ya, yb = streets["yard"][-2], streets["yard"][-1]
        u = _unit(ya, yb)
        reach = geo.dist(c, w.depots[city]["pos"]) - YARD_PAD_DEPTH / 2 - geo.dist(c, yb) - 0.05
        line = streets["yard"] + [(yb[0] + u[0] * reach, yb[1] + u[1] * reach)]
        yard = self.add(Piece("YardStreet", cut_start(line, c, centre.radius), YARD_W, "street", city))
        yard.ends[0] = centre
        centre.arms.append((yard, 0))
        # Where the highways and the cross streets reach the ring, by angle round the centre.
        meets = []
        for r in highways:
            p, i = crossing(out_of[r.index], c, RING_RADIUS)
            meets.append(("highway", r, p, i))
        for k, line in enumerate(streets["cross"]):
            p, i = crossing(line, c, RING_RADIUS)
            meets.append(("street", k, p, i))
        meets.sort(key=lambda m: math.atan2(m[2][0] - c[0], m[2][1] - c[1]))
        rings = []
        for kind, ref, p, i in meets:
            j = Junction("%sRing%d" % (city, len(rings)), p, "ring", city)
            tangent = _unit(c, p)
            tangent = (tangent[1], -tangent[0])
            line = out_of[ref.index] if kind == "highway" else streets["cross"][ref]
            h = geo.HIGHWAY_WIDTH / 2 if kind == "highway" else STREET_W / 2
            beyond = line[i] if geo.dist(p, line[i]) >= 5 or i + 1 == len(line) else line[i + 1]
            outward = _unit(p, beyond)
            inward = _unit(p, line[i - 1])
            j.radius = arm_radius([(tangent, RING_W / 2), ((-tangent[0], -tangent[1]), RING_W / 2),
                                   (outward, h), (inward, h)])
            j.line, j.split, j.road = line, i, (kind, ref)
            rings.append(j)
            self.junctions.append(j)
        # The ring, in arcs between its junctions, through the corners of the ring's line
        # (which its lamps and houses keep their distance from).
        ring = streets["ring"][:-1]
        ring_angle = lambda p: math.atan2(p[0] - c[0], p[1] - c[1]) % (2 * math.pi)
        for k, j in enumerate(rings):
            nxt = rings[(k + 1) % len(rings)]
            a0, a1 = ring_angle(j.centre), ring_angle(nxt.centre)
            if a1 <= a0:
                a1 += 2 * math.pi
            inside = sorted((a if a > a0 else a + 2 * math.pi, q) for q in ring for a in (ring_angle(q),)
                            if a0 + 1e-6 < (a if a > a0 else a + 2 * math.pi) < a1 - 1e-6)
            arc = [j.centre] + [q for _, q in inside] + [nxt.centre]
            arc = cut_end(cut_start(arc, j.centre, j.radius), nxt.centre, nxt.radius)
            piece = self.add(Piece("Ring%d" % k, arc, RING_W, "street", city))
            piece.ends = [j, nxt]
            j.arms.append((piece, 0))
            nxt.arms.append((piece, 1))
        # The roads through the ring junctions: inside and outside parts.
        for j in rings:
            kind, ref = j.road
            line, i = j.line, j.split
            inner = line[:i] + [j.centre]
            outer = [j.centre] + line[i:]
            if kind == "street":
                pin = self.add(Piece("Street%dIn" % ref, cut_end(inner, j.centre, j.radius), STREET_W, "street", city))
                pout = self.add(Piece("Street%dOut" % ref, cut_start(outer, j.centre, j.radius), STREET_W, "street",
                                      city))
                pin.ends[1], pout.ends[0] = j, j
                j.arms += [(pin, 1), (pout, 0)]
            else:
                inner = cut_start(cut_end(inner, j.centre, j.radius), c, centre.radius)
                pin = self.add(Piece("Avenue%d" % ref.index, inner, geo.HIGHWAY_WIDTH, "avenue", city))
                pin.ends = [centre, j]
                centre.arms.append((pin, 0))
                j.arms.append((pin, 1))
                j.highway = ref

    # ---- highways

    def ring_junction(self, city, r):
        return next(j for j in self.junctions_of(city) if getattr(j, "highway", None) is r)

    def _highways(self):
        w = self.w
        nodes = {}
        for n, c in JUNCTIONS.items():
            j = Junction(n, c, "highway", None)
            dirs = []
            for r in w.roads:
                if n in (r.a, r.b):
                    pts = r.points if r.a == n else list(reversed(r.points))
                    p = next(q for q in pts if geo.dist(q, c) > 30)
                    dirs.append((_unit(c, p), geo.HIGHWAY_WIDTH / 2))
            j.radius = arm_radius(dirs) + 6.0
            nodes[n] = j
            self.junctions.append(j)
        for r in w.roads:
            pts = list(r.points)
            ends = []
            for k, node in enumerate((r.a, r.b)):
                j = self.ring_junction(node, r) if node in CITIES else nodes[node]
                if node in CITIES:
                    # From the ring junction outwards only.
                    line = pts if k == 0 else list(reversed(pts))
                    p, i = crossing(line, CITIES[node], RING_RADIUS)
                    line = cut_start([j.centre] + line[i:], j.centre, j.radius)
                    pts = line if k == 0 else list(reversed(line))
                else:
                    pts = cut_start(pts, j.centre, j.radius) if k == 0 else cut_end(pts, j.centre, j.radius)
                ends.append(j)
            piece = self.add(Piece("Road", pts, geo.HIGHWAY_WIDTH, "highway", r.section))
            piece.ends = ends
            ends[0].arms.append((piece, 0))
            ends[1].arms.append((piece, 1))
            r.piece = piece
        for n, j in nodes.items():
            j.owner = None  # shared: each highway's section draws its own sector

    def on_road(self, p, margin=0.0, cell=50.0):
        """Whether a point lies on a road surface or within `margin` metres of one."""
        if not hasattr(self, "_grid"):
            self._grid = {}
            for _, polys in self.surfaces():
                for poly in polys:
                    xs, zs = [q[0] for q in poly], [q[1] for q in poly]
                    for gx in range(int(math.floor(min(xs) / cell)), int(math.floor(max(xs) / cell)) + 1):
                        for gz in range(int(math.floor(min(zs) / cell)), int(math.floor(max(zs) / cell)) + 1):
                            self._grid.setdefault((gx, gz), []).append(poly)
        probe = rectangle(p, (2 * margin + 0.01, 2 * margin + 0.01), 0)
        for poly in self._grid.get((int(math.floor(p[0] / cell)), int(math.floor(p[1] / cell))), ()):
            if polygons_overlap(probe, poly, tolerance=0.0):
                return True
        return False

    # ---- the check

    def surfaces(self, extra=()):
        """Every drawn road surface as (name, convex polygons)."""
        out = []
        for p in self.pieces:
            out.append(("%s/%s" % (p.owner, p.name), ribbon_quads(p.pts, p.width)))
        for j in self.junctions:
            out.append(("junction " + j.name, [t for t, _ in j.triangles()]))
        out += list(extra)
        return out


def rectangle(centre, size, yaw_deg):
    """The corners of a `size` (x, z) rectangle turned by `yaw_deg` about y, clockwise from above."""
    a = math.radians(yaw_deg)
    ca, sa = math.cos(a), math.sin(a)
    hx, hz = size[0] / 2, size[1] / 2
    pts = []
    for x, z in ((-hx, -hz), (-hx, hz), (hx, hz), (hx, -hz)):
        # y rotation of a left-handed world: x' = x cos + z sin, z' = -x sin + z cos
        pts.append((centre[0] + x * ca + z * sa, centre[1] - x * sa + z * ca))
    return tuple(pts)


def _project(poly, axis):
    vals = [p[0] * axis[0] + p[1] * axis[1] for p in poly]
    return min(vals), max(vals)


def polygons_overlap(a, b, tolerance=0.05):
    """Whether two convex polygons share more than a sliver `tolerance` metres deep."""
    for poly in (a, b):
        for i in range(len(poly)):
            p, q = poly[i], poly[(i + 1) % len(poly)]
            ex, ez = q[0] - p[0], q[1] - p[1]
            n = math.hypot(ex, ez)
            if n < 1e-9:
                continue
            axis = (-ez / n, ex / n)
            a0, a1 = _project(a, axis)
            b0, b1 = _project(b, axis)
            if a1 - b0 <= tolerance or b1 - a0 <= tolerance:
                return False
    return True


def overlaps(surfaces, cell=60.0):
    """Pairs of surfaces (by name) that lie over each other somewhere."""
    grid = {}
    for si, (_, polys) in enumerate(surfaces):
        for poly in polys:
            xs, zs = [p[0] for p in poly], [p[1] for p in poly]
            for gx in range(int(math.floor(min(xs) / cell)), int(math.floor(max(xs) / cell)) + 1):
                for gz in range(int(math.floor(min(zs) / cell)), int(math.floor(max(zs) / cell)) + 1):
                    grid.setdefault((gx, gz), []).append((si, poly))
    bad = set()
    for items in grid.values():
        for i in range(len(items)):
            si, a = items[i]
            for sj, b in items[i + 1:]:
                if si == sj:
                    continue
                key = (min(si, sj), max(si, sj))
                if key in bad:
                    continue
                if polygons_overlap(a, b):
                    bad.add(key)
    return sorted((surfaces[i][0], surfaces[j][0]) for i, j in bad)


# ---- drawing

def trim(pts, d0, d1):
    """`pts` without its first `d0` and last `d1` metres (cut points interpolated)."""
    def cut(line, d):
        if d <= 0:
            return list(line)
        left = d
        for i in range(len(line) - 1):
            seg = geo.dist(line[i], line[i + 1])
            if seg > left:
                t = left / seg
                p = (line[i][0] + (line[i + 1][0] - line[i][0]) * t, line[i][1] + (line[i + 1][1] - line[i][1]) * t)
                return [p] + list(line[i + 1:])
            left -= seg
        return list(line[-2:])
    return list(reversed(cut(list(reversed(cut(pts, d0))), d1)))


def quad_triangles(q):
    """A quad as it goes to a surface of quads (kept whole: four points, not six)."""
    return [tuple(q)]


def line_triangles(pts, width, off):
    """A solid painted line `width` wide, `off` metres right of `pts`."""
    out = []
    for q in ribbon_quads(pts, width, off):
        out += quad_triangles(q)
    return out


def dash_triangles(pts, width, off, on, gap):
    """A dashed line: dashes `on` metres long, `gap` apart."""
    line = geo.offset_polyline(pts, off) if off else list(pts)
    total = geo.polyline_length(line)
    out = []
    d = gap / 2
    while d + on <= total:
        a, da = geo.point_along(line, d)
        b, db = geo.point_along(line, d + on)
        sa, sb = (da[1], -da[0]), (db[1], -db[0])
        h = width / 2
        out += quad_triangles(((a[0] - sa[0] * h, a[1] - sa[1] * h), (a[0] + sa[0] * h, a[1] + sa[1] * h),
                               (b[0] + sb[0] * h, b[1] + sb[1] * h), (b[0] - sb[0] * h, b[1] - sb[1] * h)))
        d += on + gap
    return out


def crossing_triangles(piece, end, zebra=True):
    """Where `piece` meets a junction: a zebra crossing at the plate's edge, across the whole
    road, and a stop line behind it across the lanes that arrive (on the right); without
    the zebra, the stop line at the edge."""
    e, _, _, d = piece.end_corners(end)
    s = (d[1], -d[0])  # the arriving driver's right
    h = piece.width / 2

    def rect(a0, a1, b0, b1):
        # a along the road back from the edge, b across it (right positive)
        pt = lambda a, b: (e[0] - d[0] * a + s[0] * b, e[1] - d[1] * a + s[1] * b)
        return quad_triangles((pt(a0, b0), pt(a0, b1), pt(a1, b1), pt(a1, b0)))
    out = []
    if zebra:
        b = -h + 1.0
        while b + 0.5 <= h - 1.0 + 1e-6:
            out += rect(0.8, 3.8, b, b + 0.5)
            b += 1.0
        out += rect(4.3, 4.8, 0.1, h - 0.6)
    else:
        out += rect(1.0, 1.5, 0.1, h - 0.6)
    return out


def surface(polys, y, uv=None):
    """The renderer's "surface" mesh of these triangles, or of these quads, at height `y`."""
    pts = []
    for t in polys:
        for p in t:
            pts.append([rnd(p[0], 2), y, rnd(p[1], 2)])
    d = {"kind": "surface", "points": pts}
    if polys and len(polys[0]) == 4:
        assert all(len(t) == 4 for t in polys)
        d["rings"] = 4
    else:
        assert all(len(t) == 3 for t in polys)
    if uv is not None:
        d["uvScale"] = uv
    return d


KERB_WIDTH, KERB_HEIGHT = 0.3, 0.12


def _facing(quad, want):
    """`quad` (3D points) in the order that makes it face `want`: the renderer's surface takes
    a steep face to face the side its points go round anticlockwise."""
    a, b, c = quad[0], quad[1], quad[2]
    u = (b[0] - a[0], b[1] - a[1], b[2] - a[2])
    v = (c[0] - a[0], c[1] - a[1], c[2] - a[2])
    n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
    if n[0] * want[0] + n[1] * want[1] + n[2] * want[2] < 0:
        return tuple(reversed(quad))
    return tuple(quad)


def kerb_quads(line, sign, drop, centre=None):
    """A kerb along `line`, a road's edge: its top, the face towards the road and the face
    down to the pavement, as quads of (x, y, z) with y from the road's surface. The kerb lies
    on the line's right (`sign` 1) or left (-1); with `centre`, on the side away from it."""
    if len(line) < 2:
        return []
    h, w = KERB_HEIGHT, KERB_WIDTH
    out_dirs = []
    for s in sides(line):
        out_dirs.append((s[0] * sign, s[1] * sign))
    if centre is not None:
        mid = ((line[0][0] + line[-1][0]) / 2, (line[0][1] + line[-1][1]) / 2)
        o = out_dirs[0]
        if o[0] * (mid[0] - centre[0]) + o[1] * (mid[1] - centre[1]) < 0:
            out_dirs = [(-d[0], -d[1]) for d in out_dirs]
    quads = []
    for i in range(len(line) - 1):
        e0, e1 = line[i], line[i + 1]
        o0, o1 = out_dirs[i], out_dirs[i + 1]
        f0 = (e0[0] + o0[0] * w, e0[1] + o0[1] * w)
        f1 = (e1[0] + o1[0] * w, e1[1] + o1[1] * w)
        out = ((o0[0] + o1[0]) / 2, 0.0, (o0[1] + o1[1]) / 2)
        quads.append(((e0[0], h, e0[1]), (f0[0], h, f0[1]), (f1[0], h, f1[1]), (e1[0], h, e1[1])))
        quads.append(_facing(((e0[0], 0.0, e0[1]), (e1[0], 0.0, e1[1]), (e1[0], h, e1[1]), (e0[0], h, e0[1])),
                             (-out[0], 0.0, -out[2])))
        quads.append(_facing(((f0[0], drop, f0[1]), (f1[0], drop, f1[1]), (f1[0], h, f1[1]), (f0[0], h, f0[1])), out))
    return quads


def solid(quads, uv=None):
    """The renderer's "surface" mesh of these quads of (x, y, z) points."""
    d = {"kind": "surface", "points": [[rnd(p[0], 2), rnd(p[1], 2), rnd(p[2], 2)] for q in quads for p in q],
         "rings": 4}
    if uv is not None:
        d["uvScale"] = uv
    return d

