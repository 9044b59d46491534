"""The map: where the nine cities and the highway junctions lie, the highways between
them as smooth centre lines, shortest routes and the kilometres the job board shows.

Metres, x east, z north. The cities keep their places on a map of central Europe, pulled
together so that neighbours are three to six kilometres of highway apart (two to four
minutes at 90 km/h). The Alps run east-west between Munich/Vienna and Milan/Venice; the
two highways across them go through tunnels.
"""
import heapq
import math
import random

# The order of the game's city enumeration: Berlin 0 ... Vienna 8.
CITY_ORDER = ["Berlin", "Bremen", "Leipzig", "Frankfurt", "Prague", "Munich", "Milan", "Venice", "Vienna"]

CITIES = {
    "Bremen": (-3600.0, 5200.0),
    "Berlin": (2800.0, 5000.0),
    "Leipzig": (400.0, 2000.0),
    "Frankfurt": (-4200.0, 500.0),
    "Prague": (4400.0, 600.0),
    "Munich": (-600.0, -2800.0),
    "Vienna": (5000.0, -3200.0),
    "Milan": (-3800.0, -7200.0),
    "Venice": (2000.0, -7400.0),
}

JUNCTIONS = {
    "North": (-400.0, 4000.0),
    "Centre": (-600.0, -200.0),
    "South": (-600.0, -6400.0),
}

NODES = dict(CITIES)
NODES.update(JUNCTIONS)

# Highways; each is one map section "Highway<n>" (n from 1, in this order).
EDGES = [
    ("Bremen", "North"),
    ("Berlin", "North"),
    ("North", "Leipzig"),
    ("Bremen", "Frankfurt"),
    ("Frankfurt", "Centre"),
    ("Leipzig", "Centre"),
    ("Centre", "Munich"),
    ("Leipzig", "Prague"),
    ("Berlin", "Prague"),
    ("Prague", "Vienna"),
    ("Munich", "Vienna"),
    ("Munich", "South"),
    ("South", "Milan"),
    ("South", "Venice"),
    ("Vienna", "Venice"),
]

# The mountain belt: a row of massifs between these north-south limits.
ALPS_Z = (-5500.0, -4700.0)
ALPS_X = (-7600.0, 8400.0)

CITY_RADIUS = 520.0       # buildings stand within this distance of a city's centre
HIGHWAY_WIDTH = 22.0      # two carriageways of two lanes, shoulders and a median
LANE_OFFSET = 5.6         # a carriageway's driving line from the centre line
ROAD_Y = 0.15             # road surface height above the ground plane
# The job board's kilometres: game metres of highway times this.
KM_PER_GAME_KM = 45.0


def dist(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


def catmull_rom(ctrl, step):
    """Points every ~`step` metres along a Catmull-Rom curve through `ctrl`."""
    pts = []
    ext = [ctrl[0]] + list(ctrl) + [ctrl[-1]]
    for i in range(1, len(ext) - 2):
        p0, p1, p2, p3 = ext[i - 1], ext[i], ext[i + 1], ext[i + 2]
        n = max(1, int(math.ceil(dist(p1, p2) / step)))
        for k in range(n):
            t = k / n
            t2, t3 = t * t, t * t * t
            x = 0.5 * (2 * p1[0] + (-p0[0] + p2[0]) * t + (2 * p0[0] - 5 * p1[0] + 4 * p2[0] - p3[0]) * t2 +
                       (-p0[0] + 3 * p1[0] - 3 * p2[0] + p3[0]) * t3)
            z = 0.5 * (2 * p1[1] + (-p0[1] + p2[1]) * t + (2 * p0[1] - 5 * p1[1] + 4 * p2[1] - p3[1]) * t2 +
                       (-p0[1] + 3 * p1[1] - 3 * p2[1] + p3[1]) * t3)
            pts.append((x, z))
    pts.append(ctrl[-1])
    return pts


def point_along(pts, d):
    """The point `d` metres along `pts` and the direction of travel there (past the end: the
    end and the last piece's direction)."""
    left = d
    for a, b in zip(pts, pts[1:]):
        seg = dist(a, b)
        if seg >= left and seg > 0:
            t = left / seg
            return (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t), ((b[0] - a[0]) / seg, (b[1] - a[1]) / seg)
        left -= seg
    a, b = pts[-2], pts[-1]
    seg = dist(a, b) or 1.0
    return b, ((b[0] - a[0]) / seg, (b[1] - a[1]) / seg)


def polyline_length(pts):
    return sum(dist(pts[i], pts[i + 1]) for i in range(len(pts) - 1))


def offset_polyline(pts, off):
    """The line `off` metres to the right of `pts` (right of the direction of travel)."""
    out = []
    for i, p in enumerate(pts):
        a = pts[max(0, i - 1)]
        b = pts[min(len(pts) - 1, i + 1)]
        dx, dz = b[0] - a[0], b[1] - a[1]
        n = math.hypot(dx, dz) or 1.0
        # Left-handed, y up: right of forward (dx, dz) is (dz, -dx).
        out.append((p[0] + dz / n * off, p[1] - dx / n * off))
    return out


def dist_to_polyline(p, pts):
    best = 1e18
    for i in range(len(pts) - 1):
        ax, az = pts[i]
        bx, bz = pts[i + 1]
        dx, dz = bx - ax, bz - az
        l2 = dx * dx + dz * dz
        t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - az) * dz) / l2))
        best = min(best, math.hypot(p[0] - ax - t * dx, p[1] - az - t * dz))
    return best


class Highway:
    def __init__(self, index, a, b, points):
        self.index = index
        self.section = "Highway%d" % index
        self.a, self.b = a, b
        self.points = points
        self.length = polyline_length(points)

    def other(self, node):
        return self.b if node == self.a else self.a


def build_highways(rng):
    roads = []
    for i, (a, b) in enumerate(EDGES, start=1):
        pa, pb = NODES[a], NODES[b]
        dx, dz = pb[0] - pa[0], pb[1] - pa[1]
        length = math.hypot(dx, dz)
        nx, nz = -dz / length, dx / length
        # Two gentle bends, so that no highway is a ruler-straight line.
        ctrl = [pa]
        for t in (0.33, 0.66):
            bend = rng.uniform(-0.06, 0.06) * length
            ctrl.append((pa[0] + dx * t + nx * bend, pa[1] + dz * t + nz * bend))
        ctrl.append(pb)
        roads.append(Highway(i, a, b, catmull_rom(ctrl, 40.0)))
    return roads


def shortest_routes(roads):
    """For each ordered pair of cities: (length in metres, [(highway, forwards), ...])."""
    adj = {n: [] for n in NODES}
    for r in roads:
        adj[r.a].append((r, r.b, True))
        adj[r.b].append((r, r.a, False))
    routes = {}
    for src in CITIES:
        best = {src: 0.0}
        prev = {}
        heap = [(0.0, src)]
        while heap:
            d, n = heapq.heappop(heap)
            if d > best.get(n, 1e18):
                continue
            for r, m, fwd in adj[n]:
                nd = d + r.length
                if nd < best.get(m, 1e18) - 1e-6:
                    best[m] = nd
                    prev[m] = (n, r, fwd)
                    heapq.heappush(heap, (nd, m))
        for dst in CITIES:
            if dst == src:
                continue
            legs = []
            n = dst
            while n != src:
                p, r, fwd = prev[n]
                legs.append((r, fwd))
                n = p
            legs.reverse()
            routes[(src, dst)] = (best[dst], legs)
    return routes


def route_km(length_m):
    return int(round(length_m / 1000.0 * KM_PER_GAME_KM))


def segments_cross(p1, p2, p3, p4):
    def orient(a, b, c):
        return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0])
    d1, d2 = orient(p3, p4, p1), orient(p3, p4, p2)
    d3, d4 = orient(p1, p2, p3), orient(p1, p2, p4)
    return d1 * d2 < 0 and d3 * d4 < 0


def check_crossings(roads):
    """Highways may meet only at their ends; returns the pairs that cross elsewhere."""
    bad = []
    for i, r in enumerate(roads):
        for s in roads[i + 1:]:
            if {r.a, r.b} & {s.a, s.b}:
                continue
            for k in range(len(r.points) - 1):
                if any(segments_cross(r.points[k], r.points[k + 1], s.points[m], s.points[m + 1])
                       for m in range(len(s.points) - 1)):
                    bad.append((r.section, s.section))
                    break
    return bad


def in_alps(p, margin=0.0):
    return ALPS_Z[0] - margin <= p[1] <= ALPS_Z[1] + margin and ALPS_X[0] <= p[0] <= ALPS_X[1]


def make_rng(seed=20240611):
    return random.Random(seed)
