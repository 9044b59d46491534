"""The world scene "Main": map sections, zones, the truck holder, the sky and weather, the
interface; and the "Navigation" route template built from the same highways.
"""
import math
import random

import geo
import network
from build import (obj, place, box, cyl, sphere, plane, road, wall, building, terrain, vec, rnd, yaw_of, euler_matrix,
                   apply)
from geo import CITIES, CITY_ORDER, ROAD_Y

LONG_HIGHWAY = 4000  # metres: highways longer than this have a service stop
from vehicles import mesh
import show
import signs
import traffic

WORLD, ROAD, TREE, BLDG, PROPS, TRIG, MAPL = "World", "Road", "Tree", "Buildings", "Props", "Trigger", "Map"
# Side of the square of pavement every city stands on, at PAVEMENT_Y.
PAVEMENT, PAVEMENT_Y = 1160, 0.1
# Lane markings end this far before a junction's plate: room for its crossing and stop line.
MARK_TRIM = 5.5

# Each city's look: wall colours, roof colour, how tall it builds, how steep its pitched
# roofs are (rise over half the house's width) and what share of its low houses have flat
# roofs instead, and its landmark.
STYLE = {
    "Berlin": dict(walls=["#C9C2B4", "#B8B1A3", "#D8D2C6", "#9FA4A8"], roof="#5B5F63", floors=(4, 7), tall=0.12,
                   pitch=0.7, flat=0.55),
    "Bremen": dict(walls=["#9C4A32", "#B05A3C", "#8A4030", "#C27A5A"], roof="#4A3028", floors=(2, 4), tall=0.0,
                   pitch=1.2, flat=0.0),
    "Leipzig": dict(walls=["#E2C98C", "#D9B873", "#EBD9A8", "#C9A866"], roof="#7A5A3A", floors=(3, 5), tall=0.05,
                   pitch=0.9, flat=0.25),
    "Frankfurt": dict(walls=["#8FB3CC", "#6F9AB8", "#AFC7D8", "#5C7F99"], roof="#3C4A56", floors=(5, 10), tall=0.45,
                   pitch=0.0, flat=1.0),
    "Prague": dict(walls=["#F0E6D0", "#E8D6B0", "#F2DCC8", "#E0C8A0"], roof="#B8452A", floors=(3, 5), tall=0.0,
                   pitch=0.85, flat=0.0),
    "Munich": dict(walls=["#F4F1EA", "#E9E4D8", "#DDE3EA", "#C9D6E3"], roof="#2C5AA0", floors=(3, 6), tall=0.05,
                   pitch=0.9, flat=0.1),
    "Vienna": dict(walls=["#F2D98A", "#EACB70", "#F5E6B8", "#E3E0D8"], roof="#3F7A5A", floors=(4, 6), tall=0.05,
                   pitch=0.6, flat=0.3),
    "Milan": dict(walls=["#E9E6E0", "#D9D4CC", "#C8C2B8", "#B9B2A6"], roof="#6A645C", floors=(5, 8), tall=0.2,
                   pitch=0.45, flat=0.5),
    "Venice": dict(walls=["#E8A987", "#F0C9A0", "#D98B6A", "#F2DDB8"], roof="#A8502F", floors=(3, 4), tall=0.0,
                   pitch=0.45, flat=0.0),
}


def city_materials(materials):
    for c, st in STYLE.items():
        materials.city_walls(c, st["walls"], st["roof"])
    signs.sign_materials()


class World:
    def __init__(self, e, materials, rng):
        self.e = e
        self.materials = materials
        self.rng = rng
        self.roads = geo.build_highways(rng)
        self.routes = geo.shortest_routes(self.roads)
        self.depots = {c: self._depot(c) for c in CITIES}
        self.streets = {c: self._streets(c) for c in CITIES}
        self.net = network.Network(self)
        # Other flat surfaces near road height (yards' and stops' pads, water), as
        # (name, [polygon]) for the overlap check.
        self.flats = []
        self.tunnels = []
        self.counts = {}

    # ---- layout

    def _depot(self, city):
        """Where a city's service yard lies: on the side where no highway leaves."""
        cx, cz = CITIES[city]
        angles = []
        for r in self.roads:
            if city in (r.a, r.b):
                pts = r.points if r.a == city else list(reversed(r.points))
                p = next(q for q in pts if geo.dist(q, (cx, cz)) > 250)
                angles.append(math.atan2(p[0] - cx, p[1] - cz))
        angles.sort()
        best, gap = 0.0, -1
        for i, a in enumerate(angles):
            b = angles[(i + 1) % len(angles)] + (2 * math.pi if i + 1 == len(angles) else 0)
            if b - a > gap:
                gap, best = b - a, (a + b) / 2
        d = 300.0
        return dict(angle=best, pos=(cx + math.sin(best) * d, cz + math.cos(best) * d))

    def _streets(self, city):
        """City streets: a ring, cross streets and the street out to the yard."""
        cx, cz = CITIES[city]
        ring = [(cx + math.sin(a) * 380, cz + math.cos(a) * 380)
                for a in (i * 2 * math.pi / 72 for i in range(73))]
        dep = self.depots[city]
        yard = [(cx + math.sin(dep["angle"]) * r, cz + math.cos(dep["angle"]) * r) for r in (0, 120, 230)]
        # Each cross street keeps clear of the highways and the other streets, so that it
        # meets the ring at a junction of its own and no road lies over it.
        taken = [dep["angle"]]
        for r in self.roads:
            if city in (r.a, r.b):
                pts = r.points if r.a == city else list(reversed(r.points))
                for d in (100, network.RING_RADIUS):
                    p = next(q for q in pts if geo.dist(q, (cx, cz)) > d)
                    taken.append(math.atan2(p[0] - cx, p[1] - cz))
        apart = lambda a, b: abs((a - b + math.pi) % (2 * math.pi) - math.pi)
        cross = []
        for k in range(3):
            a0 = dep["angle"] + math.pi / 3 * (2 * k + 1) / 1.0 + 0.3
            for step in (0, 5, -5, 10, -10, 15, -15, 20, -20, 25, -25, 30, -30, 40, -40, 50, -50):
                a = a0 + math.radians(step)
                if all(apart(a, t) >= math.radians(network.STREET_SPACING) for t in taken):
                    break
            else:
                continue
            taken.append(a)
            cross.append([(cx + math.sin(a) * r, cz + math.cos(a) * r) for r in (60, 250, 470)])
        return dict(ring=ring, yard=yard, cross=cross)

    def near_road(self, p, clearance):
        for r in self.roads:
            if geo.dist_to_polyline(p, r.points) < geo.HIGHWAY_WIDTH / 2 + clearance:
                return True
        return False

    def near_city(self, p, margin):
        return any(geo.dist(p, c) < geo.CITY_RADIUS + margin for c in CITIES.values())

    def _count(self, what, n=1):
        self.counts[what] = self.counts.get(what, 0) + n

    # ---- pieces

    def road_piece(self, name, pts, width, y=ROAD_Y, markings=True, dashed_lanes=(), layer=ROAD, trim=0.0):
        """A road ribbon with its lane markings (edge lines and dashed lane lines), which end
        `trim` metres short of its ends."""
        e = self.e
        p3 = [(x, y, z) for x, z in pts]
        children = []
        # Markings follow the road with every other point: they are thin, a metre off is not seen.
        mpts = network.trim(pts, trim, trim) if trim else pts
        thin = mpts[::2] if mpts[::2][-1] == mpts[-1] else mpts[::2] + [mpts[-1]]
        if markings:
            my = y + 0.03
            for side in (-1, 1):
                edge = geo.offset_polyline(thin, side * (width / 2 - 0.6))
                children.append(mesh(e, "Edge" + ("L" if side < 0 else "R"), road([(x, my, z) for x, z in edge], 0.25),
                                     "Materials/Line", layer=layer, shadows=False))
            for i, off in enumerate(dashed_lanes):
                lane = geo.offset_polyline(thin, off)
                children.append(mesh(e, "Lane%d" % i, road([(x, my, z) for x, z in lane], 0.2, uv=0.2 / 12.0),
                                     "Materials/LineDash", layer=layer, shadows=False))
        self._count("road pieces")
        return mesh(e, name, road(p3, width, uv=width / 8.0), "Materials/Road", layer=layer, shadows=False,
                    children=children)

    def tree(self, x, z, kind, s):
        self._count("trees")
        return place("Props/" + kind, pos=(x, 0, z), rot=(0, self.rng.uniform(0, 360), 0), scale=rnd(s, 2))

    # ---- highways

    def median_wall(self, r):
        """The highway's centre line between the places where its lanes begin and end."""
        pts = r.points[::2] + [r.points[-1]]

        def clear(p):
            for n in (r.a, r.b):
                far = traffic.RING_RADIUS + traffic.CITY_CLEAR if n in CITIES else traffic.JUNCTION_CLEAR
                if geo.dist(p, geo.NODES[n]) < far:
                    return False
            return True
        keep = [i for i, p in enumerate(pts) if clear(p)]
        return pts[keep[0]:keep[-1] + 1] if len(keep) >= 2 else pts

    def highway_section(self, r):
        rng = self.rng
        e = self.e
        hw = geo.HIGHWAY_WIDTH
        med = 0.9
        lanes = [-(med + 3.6), med + 3.6]
        pts = r.points
        # The highway's own surface ends at the junctions it joins (a city's ring, a highway
        # junction); the markings stop short of the plate's crossing and stop line.
        road_pts = r.piece.pts
        children = [self.road_piece("Road", road_pts, hw, dashed_lanes=lanes, trim=MARK_TRIM)]
        mid = network.trim(road_pts, MARK_TRIM, MARK_TRIM)
        thin = mid[::2] + ([mid[-1]] if (len(mid) - 1) % 2 else [])
        # The median: two solid lines and a low barrier strip.
        for side in (-1, 1):
            ml = geo.offset_polyline(thin, side * med)
            children.append(mesh(e, "Median" + ("L" if side < 0 else "R"),
                                 road([(x, ROAD_Y + 0.03, z) for x, z in ml], 0.2), "Materials/Line",
                                 layer=ROAD, shadows=False))
        # A low concrete wall down the middle that stops a truck (and counts as a hit). It
        # ends where the carriageways' lanes do, short of the junctions and the city rings:
        # the connectors that join the highways there cross the middle of the road.
        barrier = wall([(x, ROAD_Y, z) for x, z in self.median_wall(r)], 0.5, 0.85)
        children.append(mesh(e, "Barrier", barrier, "Materials/Barrier", layer=BLDG, shadows=False,
                             extra=[e.comp("MeshCollider")]))
        # Its share of the highway junctions' plates.
        plate = [t for j in self.net.junctions if j.kind == "highway" for t, piece in j.triangles()
                 if piece is r.piece]
        if plate:
            children.append(mesh(e, "Plate", network.surface(plate, ROAD_Y, uv=0.125), "Materials/Junction",
                                 layer=ROAD, shadows=False))
            stops = [q for end, j in enumerate(r.piece.ends) if j.kind == "highway"
                     for q in network.crossing_triangles(r.piece, end, zebra=False)]
            children.append(mesh(e, "StopLines", network.surface(stops, ROAD_Y + 0.03), "Materials/Line", layer=ROAD,
                                 shadows=False))
        # Tunnels where the highway crosses the mountains.
        inside = [i for i, p in enumerate(pts) if geo.in_alps(p, margin=30)]
        if inside:
            children.append(self.tunnel(r, inside[0], inside[-1]))
        # A service stop half way along the long highways, one on each side.
        if r.length > LONG_HIGHWAY:
            children += self.highway_stops(r)
        children += signs.junction_signs(self, r) + signs.junction_lamps(self, r)
        trees, props, grass = [], [], []
        meadows = []  # (x, z, width, depth, yaw) of the meadow planes, for the drawn grass
        # Woods and single trees beside the road.
        n_clumps = int(r.length / 240)
        for k in range(n_clumps):
            i = rng.randrange(len(pts))
            px, pz = pts[i]
            side = rng.choice((-1, 1))
            d = rng.uniform(45, 200)
            a = pts[max(0, i - 1)]
            b = pts[min(len(pts) - 1, i + 1)]
            dx, dz = b[0] - a[0], b[1] - a[1]
            n = math.hypot(dx, dz) or 1
            cx, cz = px + dz / n * d * side, pz - dx / n * d * side
            kind = rng.choice(("Tree", "Tree", "Pine", "Pine", "Birch")) if r.index % 3 else rng.choice(
                ("Tree", "Birch", "Autumn"))
            for _ in range(rng.randint(3, 9)):
                tx, tz = cx + rng.gauss(0, 16), cz + rng.gauss(0, 16)
                if self.near_road((tx, tz), 12) or self.near_city((tx, tz), 60) or geo.in_alps((tx, tz), 60):
                    continue
                trees.append(self.tree(tx, tz, kind, rng.uniform(0.8, 1.35)))
        # Fields, farms and wind turbines give each stretch its character.
        for k in range(int(r.length / 700)):
            i = rng.randrange(len(pts))
            px, pz = pts[i]
            side = rng.choice((-1, 1))
            d = rng.uniform(140, 420)
            ang = rng.uniform(0, 360)
            fx, fz = px + math.cos(math.radians(ang)) * d, pz + math.sin(math.radians(ang)) * d
            if self.near_road((fx, fz), 120) or self.near_city((fx, fz), 150) or geo.in_alps((fx, fz), 200):
                continue
            fw, fd = rng.choice((160, 200, 240)), rng.choice((120, 160))
            fmat = rng.choice(("Materials/Field", "Materials/FieldGreen", "Materials/Meadow"))
            props.append(mesh(e, "Field%d" % k, plane(fw, fd), fmat, pos=(fx, 0.04, fz), rot=(0, ang, 0), layer=WORLD,
                              shadows=False))
            if fmat == "Materials/Meadow":
                meadows.append((fx, fz, fw, fd, ang))
            if rng.random() < 0.5:
                props.append(self.farm("Farm%d" % k, fx + 90, fz + 60, ang))
        north = r.index in (1, 2, 4, 9)  # the flat north gets wind farms
        if north:
            for k in range(6):
                i = rng.randrange(len(pts))
                px, pz = pts[i]
                d = rng.uniform(250, 500) * rng.choice((-1, 1))
                tx, tz = px + d, pz + rng.uniform(-200, 200)
                if self.near_road((tx, tz), 150) or self.near_city((tx, tz), 200):
                    continue
                props.append(place("Props/WindTurbine", pos=(tx, 0, tz), rot=(0, 200 + rng.uniform(-15, 15), 0)))
                self._count("wind turbines")
        # Gentle hills away from the road.
        for k in range(int(r.length / 900)):
            i = rng.randrange(len(pts))
            px, pz = pts[i]
            d = rng.uniform(420, 700) * rng.choice((-1, 1))
            hx, hz = px + d * 0.7, pz + d * 0.7
            if self.near_road((hx, hz), 300) or self.near_city((hx, hz), 350) or geo.in_alps((hx, hz), 400):
                continue
            props.append(mesh(e, "Hill%d" % k, terrain(400, 400, 16, rng.uniform(12, 28), 0.012, k % 4),
                              "Materials/Hill", pos=(hx, -4, hz), layer=WORLD, shadows=False))
        # Grass: meadow patches and tufts along the verges.
        for k in range(int(r.length / 120)):
            i = rng.randrange(len(pts))
            px, pz = pts[i]
            side = rng.choice((-1, 1))
            q = geo.offset_polyline(pts[max(0, i - 1):i + 2], side * rng.uniform(20, 60))[min(1, i)]
            if self.near_road(q, 6) or self.near_city(q, 40) or geo.in_alps(q, 30):
                continue
            if k % 3 == 0:
                pyaw = rng.uniform(0, 90)
                grass.append(mesh(e, "Patch%d" % k, plane(30, 30), "Materials/Meadow", pos=(q[0], 0.06, q[1]),
                                  rot=(0, pyaw, 0), layer=WORLD, shadows=False))
                meadows.append((q[0], q[1], 30, 30, pyaw))
            else:
                grass.append(place("Props/Grass", pos=(q[0], 0, q[1]), rot=(0, rng.uniform(0, 360), 0),
                                   scale=rnd(rng.uniform(0.8, 1.6), 2)))
            self._count("grass")
        verge = self.verge_grass(r) + [self.meadow_grass(*m) for m in meadows]
        children += [obj("Trees", children=trees), obj("Props", children=props),
                     obj("Grass", comps=[self.grass_field(verge)], children=grass)]
        return obj(r.section, children=children)

    # ---- drawn grass: strips the renderer scatters tufts over near the camera

    def grass_field(self, strips):
        """The section's `GrassField`: each strip a segment and the band beside it."""
        return self.e.comp("GrassField", strips=[[rnd(v, 1) for v in s[:4]] for s in strips],
                           across=[[rnd(s[4], 1), rnd(s[5], 1)] for s in strips], spacing=1.1)

    def verge_grass(self, r):
        """Both verges of a highway, from the shoulder out, away from cities, tunnels and junctions."""
        hw = geo.HIGHWAY_WIDTH / 2
        pts = r.points[::2] + ([r.points[-1]] if (len(r.points) - 1) % 2 else [])
        out = []
        for a, b in zip(pts, pts[1:]):
            mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
            if self.near_city(mid, 60) or geo.in_alps(mid, 60):
                continue
            if any(o is not r and geo.dist_to_polyline(mid, o.points) < hw + 40 for o in self.roads):
                continue
            out.append((a[0], a[1], b[0], b[1], hw + 1.5, hw + 13))
            out.append((a[0], a[1], b[0], b[1], -(hw + 13), -(hw + 1.5)))
        return out

    @staticmethod
    def meadow_grass(x, z, w, d, yaw_deg):
        """A meadow plane of w x d turned by `yaw_deg` about y, covered in grass."""
        yaw = math.radians(yaw_deg)
        ux, uz = math.cos(yaw) * w / 2, -math.sin(yaw) * w / 2
        return (x - ux, z - uz, x + ux, z + uz, -d / 2, d / 2)

    def farm(self, name, x, z, ang):
        e = self.e
        return obj(name, pos=(x, 0, z), rot=(0, ang, 0), layer=BLDG, children=[
            # A farmhouse of two storeys under a steep roof on gable ends.
            mesh(e, "House", {"kind": "house", "size": [10, 6, 14], "floors": 2, "height": 5},
                 "Materials/City/Bremen/Wall3", pos=(0, 3, 0), layer=BLDG, children=[
                     mesh(e, "Roof", {"kind": "gable", "size": [11, 5.5, 15], "uvScale": 0.08},
                          "Materials/City/Bremen/Roof", pos=(0, 2.5, 0), layer=BLDG)]),
            mesh(e, "Barn", box(14, 8, 22), "Materials/City/Bremen/Trim", pos=(18, 4, 4), layer=BLDG),
            mesh(e, "Silo", cyl(3, 14, 12), "Materials/Concrete", pos=(-10, 7, 8), layer=BLDG),
        ])

    def tunnel(self, r, i0, i1):
        """A tunnel tube over the stretch of road inside the mountains, with lit portals."""
        e = self.e
        pts = r.points[max(0, i0 - 1):i1 + 2]
        hw = geo.HIGHWAY_WIDTH / 2 + 1.0
        parts = []
        for k in range(len(pts) - 1):
            (ax, az), (bx, bz) = pts[k], pts[k + 1]
            mx, mz = (ax + bx) / 2, (az + bz) / 2
            seg = math.hypot(bx - ax, bz - az) + 0.6
            yaw = yaw_of(bx - ax, bz - az)
            parts.append(obj("S%d" % k, pos=(mx, 0, mz), rot=(0, yaw, 0), layer=WORLD, children=[
                mesh(e, "WallL", box(1.0, 9, seg), "Materials/TunnelWall", pos=(-hw, 4.5, 0), layer=WORLD,
                     extra=[e.comp("BoxCollider")]),
                mesh(e, "WallR", box(1.0, 9, seg), "Materials/TunnelWall", pos=(hw, 4.5, 0), layer=WORLD,
                     extra=[e.comp("BoxCollider")]),
                mesh(e, "Roof", box(2 * hw + 1, 1.0, seg), "Materials/TunnelWall", pos=(0, 9.5, 0), layer=WORLD),
                mesh(e, "Lamps", box(0.4, 0.1, seg - 4), "Materials/TunnelLight", pos=(0, 8.95, 0), layer=WORLD,
                     shadows=False),
            ]))
        for end, (p, q) in (("PortalN", (pts[0], pts[1])), ("PortalS", (pts[-1], pts[-2]))):
            yaw = yaw_of(q[0] - p[0], q[1] - p[1])
            parts.append(mesh(e, end, box(2 * hw + 8, 14, 3), "Materials/Concrete", pos=(p[0], 7, p[1]),
                              rot=(0, yaw, 0), layer=WORLD, children=[]))
            # The portal frame is a wall with the road's opening: two pillars and a lintel.
        fixed = []
        for p in parts:
            if p["name"].startswith("Portal"):
                pos, rot = p["position"], p.get("rotation", [0, 0, 0])
                fixed.append(obj(p["name"], pos=(pos[0], 0, pos[2]), rot=rot, layer=WORLD, children=[
                    mesh(e, "PillarL", box(4, 14, 3), "Materials/Concrete", pos=(-hw - 2.5, 7, 0), layer=WORLD),
                    mesh(e, "PillarR", box(4, 14, 3), "Materials/Concrete", pos=(hw + 2.5, 7, 0), layer=WORLD),
                    mesh(e, "Lintel", box(2 * hw + 9, 4, 3), "Materials/Concrete", pos=(0, 12, 0), layer=WORLD)]))
            else:
                fixed.append(p)
        fixed.append(signs.tunnel_lights(e, pts, hw))
        a, b = pts[0], pts[-1]
        length = geo.polyline_length(pts)
        self.tunnels.append(dict(section=r.section, mid=((a[0] + b[0]) / 2, (a[1] + b[1]) / 2),
                                 yaw=yaw_of(b[0] - a[0], b[1] - a[1]), length=length))
        self._count("tunnels")
        return obj("Tunnel", layer=WORLD, children=fixed)

    # ---- the mountains

    def alps_section(self):
        e = self.e
        rng = self.rng
        z0, z1 = geo.ALPS_Z
        depth = z1 - z0
        tiles = []
        x = geo.ALPS_X[0]
        k = 0
        while x < geo.ALPS_X[1]:
            w = 800
            cx, cz = x + w / 2, (z0 + z1) / 2
            base = 22 + rng.uniform(0, 10)
            block = [mesh(e, "Base", box(w, base, depth), "Materials/Rock", pos=(0, base / 2, 0), layer=WORLD,
                          shadows=False)]
            # Peaks: cubes standing on a corner, half sunk, with a snow cap on the tip.
            for j in range(7):
                px, pz = rng.uniform(-w / 2 + 60, w / 2 - 60), rng.uniform(-depth / 2 + 80, depth / 2 - 80)
                s_ = rng.uniform(150, 280)
                tip = s_ * 0.866
                block.append(mesh(e, "Peak%d" % j, box(1, 1, 1), "Materials/Rock", pos=(px, base + tip * 0.1, pz),
                                  rot=(35.26, rng.uniform(0, 90), 45), scale=s_, layer=WORLD, shadows=False))
                block.append(mesh(e, "Snow%d" % j, box(1, 1, 1), "Materials/Snow",
                                  pos=(px, base + tip * 0.1 + tip * 0.62, pz),
                                  rot=(35.26, rng.uniform(0, 90), 45), scale=s_ * 0.38, layer=WORLD, shadows=False))
            tiles.append(obj("Massif%d" % k, pos=(cx, 0, cz), layer=WORLD, children=block))
            x += w
            k += 1
        self._count("massifs", k)
        # Alpine meadows at the foot of the mountains.
        grass = []
        for j in range(40):
            gx = rng.uniform(geo.ALPS_X[0], geo.ALPS_X[1])
            gz = rng.choice((z0 - rng.uniform(20, 200), z1 + rng.uniform(20, 200)))
            if self.near_road((gx, gz), 8):
                continue
            grass.append(place("Props/Grass", pos=(gx, 0, gz), rot=(0, rng.uniform(0, 360), 0),
                               scale=rnd(rng.uniform(1, 2), 2)))
        return obj("Alps", children=tiles + [obj("Grass", children=grass)])

    # ---- cities

    def city_section(self, city):
        e = self.e
        rng = self.rng
        st = STYLE[city]
        cx, cz = CITIES[city]
        streets = self.streets[city]
        dep = self.depots[city]
        ch = []
        # The city's pavement is part of the always-present ground (scene.ground).
        # Streets: a ring, cross streets, the street to the yard and the highways' last
        # stretch to the centre, with their junctions: one surface each for the asphalt, the
        # junction plates and the markings, so the whole network draws in three calls.
        ch.append(self.city_streets(city))
        # Buildings on a jittered grid, clear of every road and the yard.
        lines = [streets["ring"], streets["yard"]] + streets["cross"]
        blds = []
        step = 58
        n = int(geo.CITY_RADIUS / step)
        for i in range(-n, n + 1):
            for j in range(-n, n + 1):
                bx, bz = cx + i * step + rng.uniform(-5, 5), cz + j * step + rng.uniform(-5, 5)
                r0 = geo.dist((bx, bz), (cx, cz))
                if r0 > geo.CITY_RADIUS or r0 < 70:
                    continue
                if geo.dist((bx, bz), dep["pos"]) < 110:
                    continue
                if self.near_road((bx, bz), 22) or any(geo.dist_to_polyline((bx, bz), l) < 24 for l in lines):
                    continue
                if rng.random() < 0.12:
                    # A small park.
                    for _ in range(3):
                        blds.append(self.tree(bx + rng.uniform(-14, 14), bz + rng.uniform(-14, 14), "Tree",
                                              rng.uniform(0.8, 1.1)))
                    continue
                w = rng.choice((22, 26, 30))
                d = rng.choice((22, 26, 30))
                tall = rng.random() < st["tall"] * (1.6 - r0 / geo.CITY_RADIUS)
                floors = rng.randint(*st["floors"]) * (rng.randint(3, 6) if tall else 1)
                h = floors * 3.2
                mat = "Materials/City/%s/Wall%d" % (city, rng.randrange(4))
                roofs = []
                yaw = rng.choice((0, 0, 90, 15)) if city != "Frankfurt" else None
                pitch, flat = st.get("pitch", 0.0), st.get("flat", 1.0)
                # The roof's own draw, so that the houses stand where they stood before roofs
                # had a choice (scripts drive into some of them).
                if not tall and pitch and random.Random("%s/%d/%d" % (city, i, j)).random() >= flat:
                    # A pitched roof on gable ends, its ridge along the longer side, the
                    # slopes a little over the walls as eaves.
                    if w > d:
                        w, d = d, w
                        yaw = (yaw or 0) + 90
                    rise = rnd(w / 2 * pitch, 2)
                    span = w + 1.0
                    drop = 0.5 * pitch  # the slope's fall over the eaves' half metre
                    body = {"kind": "house", "size": [w, rnd(h), d], "floors": floors, "height": rise}
                    roofs = [mesh(e, "Roof", {"kind": "gable", "size": [rnd(span), rnd(rise + drop, 2), d + 1.0],
                                              "uvScale": 0.08},
                                  "Materials/City/%s/Roof" % city, pos=(0, h / 2 - drop, 0), layer=BLDG)]
                    self._count("gable roofs")
                else:
                    body = building(w, h, d, floors)
                blds.append(mesh(e, "B%d_%d" % (i + n, j + n), body, mat, pos=(bx, h / 2, bz),
                                 rot=(0, yaw, 0) if yaw is not None else None, layer=BLDG,
                                 extra=[e.comp("BoxCollider", size=[w, rnd(h), d])], children=roofs))
                self._count("buildings")
        ch.append(obj("Buildings", children=blds))
        ch.append(self.landmark(city))
        ch += [signs.city_signs(self, city), signs.city_lamps(self, city)]
        yard, repair = self.yard(city)
        # The service yard's repair station, with the job point as its child "Jobs".
        ch += [yard, repair]
        return obj(city, children=ch)

    # ---- a city's streets

    def city_streets(self, city):
        e = self.e
        net = self.net
        pieces = net.by_owner(city)
        asphalt, lines = [], []
        for p in pieces:
            for q in network.ribbon_quads(p.pts, p.width):
                asphalt += network.quad_triangles(q)
            trim0 = MARK_TRIM if p.ends[0] else 0.6
            trim1 = MARK_TRIM if p.ends[1] else 0.6
            mid = network.trim(p.pts, trim0, trim1)
            for side in (-1, 1):
                lines += network.line_triangles(mid, 0.25, side * (p.width / 2 - 0.6))
            if p.kind == "avenue":
                for side in (-1, 1):
                    lines += network.line_triangles(mid, 0.2, side * 0.9)
                    lines += network.dash_triangles(mid, 0.2, side * 4.5, 4.0, 8.0)
            else:
                lines += network.dash_triangles(mid, 0.2, 0.0, 3.0, 5.0)
        # Kerbs along both edges of every street and round the plates' corners between arms.
        drop = PAVEMENT_Y - ROAD_Y - 0.01
        kerbs = []
        for p in pieces:
            left, right = network.ribbon(p.pts, p.width)
            kerbs += network.kerb_quads(left, -1, drop) + network.kerb_quads(right, 1, drop)
        for j in net.junctions_of(city):
            ring = j.polygon()
            for i in range(len(ring)):
                a, b = ring[i][1], ring[(i + 1) % len(ring)][0]
                if geo.dist(a, b) > 0.5:
                    kerbs += network.kerb_quads([a, b], 1, drop, centre=j.centre)
        plates = []
        for j in net.junctions_of(city):
            plates += [t for t, _ in j.triangles()]
            # Every arm: a zebra crossing at the plate's edge and a stop line before it,
            # across the lanes that arrive.
            for piece, end in j.arms:
                lines += network.crossing_triangles(piece, end)
        self._count("junctions", len(net.junctions_of(city)))
        # The heights go in the objects' positions: the points stay short.
        return obj("Streets", layer=ROAD, children=[
            mesh(e, "Asphalt", network.surface(asphalt, 0, uv=0.125), "Materials/Road", pos=(0, ROAD_Y, 0),
                 layer=ROAD, shadows=False),
            mesh(e, "Junctions", network.surface(plates, 0, uv=0.125), "Materials/Junction", pos=(0, ROAD_Y, 0),
                 layer=ROAD, shadows=False),
            mesh(e, "Markings", network.surface(lines, 0), "Materials/Line", pos=(0, ROAD_Y + 0.03, 0), layer=ROAD,
                 shadows=False),
            mesh(e, "Kerbs", network.solid(kerbs, uv=0.5), "Materials/Kerb", pos=(0, ROAD_Y, 0), layer=ROAD,
                 shadows=False)])

    def yard(self, city):
        """The service yard: job point, repair and fuel, the trailer park and the
        delivery bay. Its scene-wide parts (zones, spawn points) are in "Areas"."""
        e = self.e
        dep = self.depots[city]
        yaw = math.degrees(dep["angle"])
        x, z = dep["pos"]
        L = lambda u, v: self.yard_point(city, u, v)
        jobs_pos = L(-45, -20)
        rep_pos = L(45, -28)
        fuel_pos = L(-40, 28)
        bay = L(25, 22)
        repair = obj(city + "Repair", pos=(rep_pos[0], 0, rep_pos[1]), rot=(0, yaw, 0), comps=[
                e.comp("BoxCollider", center=[0, 3, 0], size=[22, 6, 22], isTrigger=True),
                e.comp("RepairAndGas", Type="Repair", price=1.0)], children=[
                mesh(e, "Garage", box(28, 10, 18), "Materials/Concrete", pos=(0, 5, 22), layer=BLDG,
                     extra=[e.comp("BoxCollider")], children=[
                         mesh(e, "Door", box(12, 7, 0.3), "Materials/Vehicle/DarkGrey", pos=(0, -1.5, -9.1),
                              layer=BLDG),
                         mesh(e, "Sign", box(10, 2, 0.3), "Materials/Sign", pos=(0, 4, -9.2), layer=BLDG)]),
                mesh(e, "Marker", box(20, 0.05, 20), "Materials/YardMarking", pos=(0, ROAD_Y + 0.02, 0), layer=ROAD,
                     shadows=False),
                obj("Jobs", pos=self._rel(rep_pos, jobs_pos, yaw), comps=[
                    e.comp("BoxCollider", center=[0, 3, 0], size=[12, 6, 12], isTrigger=True),
                    e.comp("OpenJobList")], children=[
                    mesh(e, "Board", box(4, 3, 0.3), "Materials/Sign", pos=(7, 3.5, 0), rot=(0, 90, 0), layer=PROPS,
                         children=[mesh(e, "Post", box(0.3, 2, 0.3), "Materials/Concrete", pos=(0, -2.5, 0),
                                        layer=PROPS)]),
                    mesh(e, "Pad", cyl(6, 0.06, 24), "Materials/Marker", pos=(0, ROAD_Y + 0.04, 0), layer=PROPS,
                         shadows=False)]),
            ])
        self.flats.append((city + "/Yard/Pad", [network.rectangle((x, z), (150, network.YARD_PAD_DEPTH), yaw)]))
        children = [
            mesh(e, "Pad", box(150, 0.3, network.YARD_PAD_DEPTH), "Materials/YardAsphalt", pos=(x, ROAD_Y - 0.15, z),
                 rot=(0, yaw, 0),
                 layer=ROAD, shadows=False),
            obj("Fuel", pos=(fuel_pos[0], 0, fuel_pos[1]), rot=(0, yaw, 0), comps=[
                e.comp("BoxCollider", center=[0, 3, 0], size=[16, 6, 20], isTrigger=True),
                e.comp("RepairAndGas", Type="Gas", price=1.0)], children=self.fuel_station_parts()),
            obj("Bay", pos=(bay[0], 0, bay[1]), rot=(0, yaw, 0), children=[
                mesh(e, "LineL", box(0.25, 0.04, 18), "Materials/YardMarking", pos=(-2.2, ROAD_Y + 0.02, 0),
                     layer=ROAD, shadows=False),
                mesh(e, "LineR", box(0.25, 0.04, 18), "Materials/YardMarking", pos=(2.2, ROAD_Y + 0.02, 0),
                     layer=ROAD, shadows=False),
                mesh(e, "LineB", box(4.6, 0.04, 0.25), "Materials/YardMarking", pos=(0, ROAD_Y + 0.02, 9),
                     layer=ROAD, shadows=False)]),
        ]
        if city == "Berlin":
            # The effects show at the first yard's edge, facing into the yard.
            children.append(show.effects_show(e, L(-10, -44), yaw - 90, "Map/Cities/" + city + "/Yard"))
        return obj("Yard", children=children), repair

    def highway_stops(self, r):
        """A lay-by with a filling station and a repair bay beside each carriageway, near the
        middle of the highway (out of the mountains), and a tall sign that shows it from afar."""
        e = self.e
        pts = r.points
        order = sorted(range(len(pts)), key=lambda i: abs(i - len(pts) // 2))
        i = next(i for i in order if 0 < i < len(pts) - 1 and not geo.in_alps(pts[i], 150))
        (ax, az), (bx, bz) = pts[i - 1], pts[i + 1]
        dx, dz = bx - ax, bz - az
        n = math.hypot(dx, dz) or 1
        yaw = yaw_of(dx, dz)
        stops = []
        for side, name in ((1, "StopR"), (-1, "StopL")):
            off = side * (geo.HIGHWAY_WIDTH / 2 + 13)
            x, z = pts[i][0] + dz / n * off, pts[i][1] - dx / n * off
            # Driving on the right: the right-hand stop faces along the highway, the other back.
            face = yaw if side > 0 else yaw + 180
            self.flats.append((r.section + "/" + name + "/Pad", [network.rectangle((x, z), (24, 90), face)]))
            stops.append(obj(name, pos=(x, 0, z), rot=(0, face, 0), children=[
                mesh(e, "Pad", box(24, 0.3, 90), "Materials/StopAsphalt", pos=(0, ROAD_Y - 0.15, 0), layer=ROAD,
                     shadows=False),
                obj("Fuel", pos=(2, 0, -14), comps=[
                    e.comp("BoxCollider", center=[0, 3, 0], size=[16, 6, 20], isTrigger=True),
                    e.comp("RepairAndGas", Type="Gas", price=1.15)], children=self.fuel_station_parts()),
                obj("Repair", pos=(2, 0, 22), comps=[
                    e.comp("BoxCollider", center=[0, 3, 0], size=[16, 6, 18], isTrigger=True),
                    e.comp("RepairAndGas", Type="Repair", price=1.2)], children=[
                    mesh(e, "Marker", box(14, 0.05, 16), "Materials/YardMarking", pos=(0, ROAD_Y + 0.02, 0),
                         layer=ROAD, shadows=False),
                    mesh(e, "Shed", box(8, 6, 18), "Materials/Concrete", pos=(11, 3, 0), layer=BLDG,
                         extra=[e.comp("BoxCollider")])]),
                mesh(e, "SignPole", cyl(0.4, 14, 8), "Materials/Concrete", pos=(-9, 7, -44), layer=BLDG,
                     extra=[e.comp("BoxCollider")], children=[
                         mesh(e, "Sign", box(7, 3.5, 0.4), "Materials/Sign", pos=(0, 8, 0), rot=(0, 90, 0),
                              layer=BLDG)])]))
            self._count("highway service stops")
        return stops

    def fuel_station_parts(self):
        e = self.e
        return [mesh(e, "Canopy", box(14, 0.8, 18), "Materials/SignWhite", pos=(0, 6, 0), layer=BLDG),
                mesh(e, "Post1", box(0.6, 6, 0.6), "Materials/Concrete", pos=(-5, 3, -6), layer=BLDG,
                     extra=[e.comp("BoxCollider")]),
                mesh(e, "Post2", box(0.6, 6, 0.6), "Materials/Concrete", pos=(5, 3, 6), layer=BLDG,
                     extra=[e.comp("BoxCollider")]),
                mesh(e, "Pump", box(1.0, 1.8, 0.6), "Materials/Sign", pos=(0, 0.9, 0), layer=BLDG)]

    def _rel(self, origin, p, yaw):
        dx, dz = p[0] - origin[0], p[1] - origin[1]
        a = math.radians(yaw)
        # world = R(yaw) * local  ->  local = R(-yaw) * world
        return (dx * math.cos(a) - dz * math.sin(a), 0, dx * math.sin(a) + dz * math.cos(a))

    def yard_point(self, city, u, v):
        """A point of a yard in its own axes: u away from the city centre, v to the right."""
        dep = self.depots[city]
        a = dep["angle"]
        x, z = dep["pos"]
        fu = (math.sin(a), math.cos(a))
        fv = (math.cos(a), -math.sin(a))
        return (x + fu[0] * u + fv[0] * v, z + fu[1] * u + fv[1] * v)

    @staticmethod
    def clear_of(roads, centre, size, step=2.0, shortest=10.0):
        """A rectangle (unturned) cut across its long side into the runs that no road polygon
        touches: [(centre, size)]."""
        along_x = size[0] >= size[1]
        length, breadth = (size[0], size[1]) if along_x else (size[1], size[0])
        near = [p for p in roads if min(q[0] for q in p) < centre[0] + size[0] / 2 + 5 and
                max(q[0] for q in p) > centre[0] - size[0] / 2 - 5 and
                min(q[1] for q in p) < centre[1] + size[1] / 2 + 5 and
                max(q[1] for q in p) > centre[1] - size[1] / 2 - 5]
        n = int(length / step)
        free = []
        for i in range(n):
            a = -length / 2 + i * step + step / 2
            c = (centre[0] + a, centre[1]) if along_x else (centre[0], centre[1] + a)
            slab = network.rectangle(c, (step + 0.01, breadth) if along_x else (breadth, step + 0.01), 0)
            free.append(not any(network.polygons_overlap(slab, p, tolerance=-1.0) for p in near))
        out, i = [], 0
        while i < n:
            if not free[i]:
                i += 1
                continue
            j = i
            while j < n and free[j]:
                j += 1
            a0, a1 = -length / 2 + i * step, -length / 2 + j * step
            if a1 - a0 >= shortest:
                mid = (a0 + a1) / 2
                c = (centre[0] + mid, centre[1]) if along_x else (centre[0], centre[1] + mid)
                out.append((c, (a1 - a0, breadth) if along_x else (breadth, a1 - a0)))
            i = j
        return out

    def landmark(self, city):
        """Something each city is known by, near its centre."""
        e = self.e
        cx, cz = CITIES[city]
        st = STYLE[city]
        # Off the centre, clear of the highways that meet there.
        best = None
        for a in range(0, 360, 15):
            for d in (150, 200, 120, 250):
                p = (cx + math.sin(math.radians(a)) * d, cz + math.cos(math.radians(a)) * d)
                if not self.near_road(p, 60) and geo.dist_to_polyline(p, self.streets[city]["ring"]) > 50 and \
                        geo.dist(p, self.depots[city]["pos"]) > 140:
                    best = p
                    break
            if best:
                break
        x, z = best or (cx + 150, cz + 150)
        # Water lies a little under the road: where a street crosses it, the water stops at the
        # road's edge and goes on beyond (the street bridges it), and a side canal ends at
        # the one it joins.
        water = {"Leipzig": [("Lake", (0, -60), (90, 40))],
                 "Venice": [("CanalA", (0, 60), (420, 26)), ("CanalB", (-90, -71.5), (26, 237))]}
        pools = []
        roads = [poly for _, polys in self.net.surfaces() for poly in polys]
        for name, (dx, dz), size in water.get(city, ()):
            for k, (c, sz) in enumerate(self.clear_of(roads, (x + dx, z + dz), size)):
                self.flats.append(("%s/Landmark/%s%d" % (city, name, k), [network.rectangle(c, sz, 0)]))
                pools.append(mesh(e, "%s%d" % (name, k), plane(rnd(sz[0], 1), rnd(sz[1], 1)), "Materials/Water",
                                  pos=(c[0] - x, 0.1 if name == "Lake" else 0.12, c[1] - z), layer=WORLD,
                                  shadows=False))
        L = lambda name, parts: obj("Landmark", pos=(x, 0, z), layer=BLDG, children=parts)
        wall = "Materials/City/%s/Trim" % city
        roof = "Materials/City/%s/Roof" % city
        col = [e.comp("BoxCollider")]
        if city == "Berlin":
            # A television tower with its ball, and a columned gate.
            return L(city, [
                mesh(e, "Shaft", cyl(4, 200, 16), "Materials/Concrete", pos=(0, 100, 0), layer=BLDG, extra=col),
                mesh(e, "Ball", sphere(16, 20, 10), "Materials/Vehicle/Chrome", pos=(0, 205, 0), layer=BLDG),
                mesh(e, "Spire", cyl(1.2, 60, 8), "Materials/SignWhite", pos=(0, 245, 0), layer=BLDG),
                obj("Gate", pos=(0, 0, -70), children=[
                    mesh(e, "Col%d" % i, box(3, 20, 3), wall, pos=(-22.5 + i * 9, 10, 0), layer=BLDG, extra=col)
                    for i in range(6)] + [
                    mesh(e, "Attic", box(52, 6, 10), wall, pos=(0, 23, 0), layer=BLDG),
                    mesh(e, "Chariot", box(8, 5, 4), "Materials/Cargo/Transformer", pos=(0, 28.5, 0), layer=BLDG)]),
            ])
        if city == "Bremen":
            # Twin church spires over brick gables, and a windmill.
            return L(city, [
                mesh(e, "Nave", box(26, 24, 60), wall, pos=(0, 12, 0), layer=BLDG, extra=col),
                mesh(e, "Roof", box(27, 3, 61), roof, pos=(0, 25.5, 0), layer=BLDG),
                mesh(e, "TowerL", box(10, 70, 10), wall, pos=(-8, 35, 34), layer=BLDG, extra=col),
                mesh(e, "TowerR", box(10, 70, 10), wall, pos=(8, 35, 34), layer=BLDG, extra=col),
                mesh(e, "SpireL", cyl(5.5, 28, 4), "Materials/GrassDark", pos=(-8, 84, 34), layer=BLDG),
                mesh(e, "SpireR", cyl(5.5, 28, 4), "Materials/GrassDark", pos=(8, 84, 34), layer=BLDG),
                place("Props/Windmill", pos=(70, 0, -40)),
            ])
        if city == "Leipzig":
            # A massive stepped monument on a terrace with a lake before it.
            return L(city, pools + [
                mesh(e, "Terrace", box(70, 6, 70), "Materials/Concrete", pos=(0, 3, 0), layer=BLDG, extra=col),
                mesh(e, "Body", box(46, 50, 46), "Materials/Rock", pos=(0, 31, 0), layer=BLDG, extra=col),
                mesh(e, "Crown", cyl(18, 22, 12), "Materials/Rock", pos=(0, 67, 0), layer=BLDG),
                mesh(e, "Cap", sphere(14, 12, 6), "Materials/Rock", pos=(0, 78, 0), scale=(1, 0.5, 1), layer=BLDG),
            ])
        if city == "Frankfurt":
            # A cluster of glass towers.
            parts = []
            for i, (dx, dz, h, w) in enumerate(((0, 0, 250, 40), (60, 20, 200, 36), (-55, 30, 180, 34),
                                                 (20, -60, 160, 30), (-40, -50, 220, 32))):
                parts.append(mesh(e, "Tower%d" % i, building(w, h, w, int(h / 4)), "Materials/Vehicle/Glass",
                                  pos=(dx, h / 2, dz), layer=BLDG, extra=col, children=[
                                      mesh(e, "Crown", box(w * 0.6, 12, w * 0.6), "Materials/Vehicle/Chrome",
                                           pos=(0, h / 2 + 6, 0), layer=BLDG)]))
            return L(city, parts)
        if city == "Prague":
            # A castle on a hill: walls, a cathedral with spires and red roofs.
            return L(city, [
                mesh(e, "Hill", sphere(1, 16, 8), "Materials/Hill", pos=(0, 0, 0), scale=(90, 30, 70), layer=WORLD),
                mesh(e, "Walls", box(120, 18, 40), wall, pos=(0, 30, 0), layer=BLDG, extra=col),
                mesh(e, "Roofs", box(122, 4, 42), roof, pos=(0, 41, 0), layer=BLDG),
                mesh(e, "Nave", box(16, 30, 50), "Materials/Rock", pos=(0, 45, 0), layer=BLDG),
                mesh(e, "Spire1", cyl(4, 50, 6), "Materials/Rock", pos=(-6, 70, 20), layer=BLDG),
                mesh(e, "Spire2", cyl(4, 50, 6), "Materials/Rock", pos=(6, 70, 20), layer=BLDG),
                mesh(e, "Dome", sphere(7, 12, 6), "Materials/GrassDark", pos=(0, 98, 20), layer=BLDG),
            ])
        if city == "Munich":
            # Twin towers with round domes beside a blue-and-white hall.
            return L(city, [
                mesh(e, "Hall", box(30, 30, 70), "Materials/City/Munich/Trim", pos=(0, 15, 0), layer=BLDG,
                     extra=col),
                mesh(e, "Roof", box(31, 4, 71), roof, pos=(0, 32, 0), layer=BLDG),
                mesh(e, "TowerL", box(12, 80, 12), "Materials/City/Bremen/Trim", pos=(-9, 40, 38), layer=BLDG,
                     extra=col),
                mesh(e, "TowerR", box(12, 80, 12), "Materials/City/Bremen/Trim", pos=(9, 40, 38), layer=BLDG,
                     extra=col),
                mesh(e, "DomeL", sphere(7, 14, 8), "Materials/GrassDark", pos=(-9, 84, 38), scale=(1, 1.3, 1),
                     layer=BLDG),
                mesh(e, "DomeR", sphere(7, 14, 8), "Materials/GrassDark", pos=(9, 84, 38), scale=(1, 1.3, 1),
                     layer=BLDG),
            ])
        if city == "Vienna":
            # A giant wheel by a yellow palace.
            spokes = [mesh(e, "Spoke%d" % i, box(1, 60, 1), "Materials/Cargo/CarRed", rot=(0, 0, i * 22.5),
                           layer=BLDG) for i in range(8)]
            cabins = [mesh(e, "Cabin%d" % i, box(4, 3, 3), "Materials/Cargo/CarRed",
                           pos=(math.cos(math.radians(i * 30)) * 30, math.sin(math.radians(i * 30)) * 30, 0),
                           layer=BLDG) for i in range(12)]
            return L(city, [
                obj("Wheel", pos=(0, 36, 0), children=[
                    mesh(e, "Rim", cyl(30, 1.5, 36), "Materials/Cargo/CarRed", rot=(90, 0, 0), layer=BLDG),
                    mesh(e, "Hub", cyl(3, 4, 12), "Materials/Vehicle/DarkGrey", rot=(90, 0, 0), layer=BLDG)]
                    + spokes + cabins),
                mesh(e, "LegL", box(2, 40, 2), "Materials/Vehicle/DarkGrey", pos=(-10, 18, 0), rot=(0, 0, -16),
                     layer=BLDG, extra=col),
                mesh(e, "LegR", box(2, 40, 2), "Materials/Vehicle/DarkGrey", pos=(10, 18, 0), rot=(0, 0, 16),
                     layer=BLDG, extra=col),
                mesh(e, "Palace", box(110, 22, 26), "Materials/City/Vienna/Trim", pos=(0, 11, -70), layer=BLDG,
                     extra=col),
                mesh(e, "PalaceRoof", box(112, 3, 28), roof, pos=(0, 23.5, -70), layer=BLDG),
            ])
        if city == "Milan":
            # A white cathedral bristling with spires.
            parts = [mesh(e, "Nave", box(50, 40, 90), "Materials/SignWhite", pos=(0, 20, 0), layer=BLDG, extra=col),
                     mesh(e, "Roof", box(40, 10, 88), "Materials/SignWhite", pos=(0, 45, 0), layer=BLDG),
                     mesh(e, "Spire", cyl(2, 60, 8), "Materials/SignWhite", pos=(0, 80, 0), layer=BLDG),
                     mesh(e, "Madonna", sphere(2.5, 10, 6), "Materials/YardMarking", pos=(0, 112, 0), layer=BLDG)]
            for i in range(14):
                sx = -24 if i % 2 == 0 else 24
                parts.append(mesh(e, "Pinnacle%d" % i, cyl(0.9, 14, 6), "Materials/SignWhite",
                                  pos=(sx, 47, -42 + (i // 2) * 14), layer=BLDG))
            return L(city, parts)
        # Venice: canals, a brick bell tower and a domed church.
        return L(city, pools + [
            mesh(e, "Tower", box(12, 90, 12), "Materials/City/Venice/Wall2", pos=(0, 45, 0), layer=BLDG, extra=col),
            mesh(e, "Belfry", box(13, 10, 13), "Materials/SignWhite", pos=(0, 95, 0), layer=BLDG),
            mesh(e, "Top", cyl(7, 16, 4), "Materials/GrassDark", pos=(0, 108, 0), layer=BLDG),
            mesh(e, "Church", box(50, 24, 50), "Materials/City/Venice/Wall3", pos=(40, 12, -20), layer=BLDG, extra=col),
            mesh(e, "Dome", sphere(14, 16, 8), "Materials/GrassDark", pos=(40, 26, -20), layer=BLDG),
        ])
