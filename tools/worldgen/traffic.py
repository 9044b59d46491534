"""Traffic lanes and the traffic car templates.

The lanes come from the same centre lines that draw the roads: every highway carries two
lanes each way, every city street one lane each way. Lanes end short of the places where
roads meet (the highway junctions, the points where a road reaches a city's ring) and are
joined there by short connector lanes; a car crossing a meeting place drives a connector,
and connectors that come near each other are the ones a car gives way on.

Each lane is an object "Traffic/Lanes/Lane<n>" with a `TrafficLane` component: its id, its
points (metres, at road height), the ids of the lanes it leads into, its neighbours in the
same carriageway (left and right, -1 for none), its speed limit, the meeting place it
belongs to (-1 for a plain lane) and which way a connector turns (-1 left, 1 right).
"""
import math

import geo
from build import obj, box, rnd
from geo import CITIES, JUNCTIONS, ROAD_Y

HIGHWAY_SPEED = 25.0        # 90 km/h
RING_SPEED = 13.9           # 50 km/h
STREET_SPEED = 11.1         # 40 km/h
LATERAL_ACCEL = 2.5         # how hard a car leans into a connector's curve, m/s^2
RING_RADIUS = 380.0
HW_LANES = (2.7, 6.3)       # a carriageway's fast and slow lane, right of the centre line
RING_LANE = 3.0
STREET_LANE = 2.5
CITY_CLEAR = 16.0           # a road's lanes stop this far from the ring's centre line
JUNCTION_CLEAR = 40.0       # highway lanes stop this far from a highway junction


def _r(p):
    return [rnd(p[0], 2), rnd(ROAD_Y, 2), rnd(p[1], 2)]


def _heading(a, b):
    return math.atan2(b[0] - a[0], b[1] - a[1])


def _bezier(a, ta, b, tb, step=2.0):
    """A cubic from a (leaving along ta) to b (arriving along tb), points every ~step m."""
    d = geo.dist(a, b) / 3.0
    c1 = (a[0] + ta[0] * d, a[1] + ta[1] * d)
    c2 = (b[0] - tb[0] * d, b[1] - tb[1] * d)
    n = max(4, int(math.ceil(geo.dist(a, b) * 1.3 / step)))
    out = []
    for k in range(n + 1):
        t = k / n
        u = 1 - t
        out.append((u * u * u * a[0] + 3 * u * u * t * c1[0] + 3 * u * t * t * c2[0] + t * t * t * b[0],
                    u * u * u * a[1] + 3 * u * u * t * c1[1] + 3 * u * t * t * c2[1] + t * t * t * b[1]))
    return out


def _min_radius(pts):
    best = 1e9
    for i in range(1, len(pts) - 1):
        a, b, c = pts[i - 1], pts[i], pts[i + 1]
        h1, h2 = _heading(a, b), _heading(b, c)
        dh = abs((h2 - h1 + math.pi) % (2 * math.pi) - math.pi)
        if dh > 1e-4:
            best = min(best, (geo.dist(a, b) + geo.dist(b, c)) / 2 / dh)
    return best


def _dir(pts, end):
    a, b = (pts[-2], pts[-1]) if end else (pts[0], pts[1])
    n = geo.dist(a, b) or 1.0
    return ((b[0] - a[0]) / n, (b[1] - a[1]) / n)


class Lanes:
    def __init__(self):
        self.lanes = []
        self.places = 0

    def add(self, pts, speed, place=-1, turn=0):
        lane = dict(id=len(self.lanes), pts=pts, next=[], left=-1, right=-1, speed=speed, place=place, turn=turn)
        self.lanes.append(lane)
        return lane

    def new_place(self):
        self.places += 1
        return self.places - 1

    def join(self, place, ins, outs, speed_cap):
        """Connector lanes from every incoming lane to every outgoing one (pairs given)."""
        for a, b in [(i, o) for i in ins for o in outs]:
            pa, pb = a["pts"][-1], b["pts"][0]
            ta, tb = _dir(a["pts"], True), _dir(b["pts"], False)
            pts = _bezier(pa, ta, pb, tb)
            r = _min_radius(pts)
            speed = max(4.0, min(speed_cap, math.sqrt(LATERAL_ACCEL * r)))
            dh = (math.atan2(tb[0], tb[1]) - math.atan2(ta[0], ta[1]) + math.pi) % (2 * math.pi) - math.pi
            turn = 0 if abs(dh) < 0.35 else (1 if dh > 0 else -1)
            c = self.add(pts, rnd(speed, 2), place=place, turn=turn)
            a["next"].append(c["id"])
            c["next"].append(b["id"])


def _cut(pts, keep):
    """The part of a polyline whose points pass `keep`, from the first such point to the last."""
    idx = [i for i, p in enumerate(pts) if keep(p)]
    return pts[idx[0]:idx[-1] + 1]


def _carriageways(lanes, centre, offsets, speed):
    """Lanes both ways along a centre line; returns (forward lanes, backward lanes), each
    ordered from the inside (fast) lane out."""
    back = list(reversed(centre))
    fw = [lanes.add(geo.offset_polyline(centre, o), speed) for o in offsets]
    bw = [lanes.add(geo.offset_polyline(back, o), speed) for o in offsets]
    for group in (fw, bw):
        for i in range(len(group) - 1):
            group[i]["right"] = group[i + 1]["id"]
            group[i + 1]["left"] = group[i]["id"]
    return fw, bw


def build_lanes(w):
    """Every lane of the world and how they join."""
    lanes = Lanes()
    ends = {n: [] for n in list(CITIES) + list(JUNCTIONS)}   # node -> [(angle, ins, outs, kind)]
    for r in w.roads:
        def outside(p):
            for n in (r.a, r.b):
                c = geo.NODES[n]
                clear = RING_RADIUS + CITY_CLEAR if n in CITIES else JUNCTION_CLEAR
                if geo.dist(p, c) < clear:
                    return False
            return True
        centre = _cut(r.points, outside)
        fw, bw = _carriageways(lanes, centre, HW_LANES, HIGHWAY_SPEED)
        # At its start (node a) the backward lanes arrive and the forward lanes leave.
        ends[r.a].append((_heading(geo.NODES[r.a], centre[0]), bw, fw, "highway"))
        ends[r.b].append((_heading(geo.NODES[r.b], centre[-1]), fw, bw, "highway"))

    # Highway junctions: every lane arriving goes on in the same lane of every other highway.
    for n in JUNCTIONS:
        place = lanes.new_place()
        for i, (_, ins, _, _) in enumerate(ends[n]):
            for j, (_, _, outs, _) in enumerate(ends[n]):
                if i != j:
                    for k in range(2):
                        lanes.join(place, [ins[k]], [outs[k]], HIGHWAY_SPEED)

    # Cities: the ring, split where the highways and the cross streets reach it.
    for city in geo.CITY_ORDER:
        cx, cz = CITIES[city]
        attach = [(a, ins, outs, kind) for a, ins, outs, kind in ends[city]]
        for k, c in enumerate(w.streets[city]["cross"]):
            ang = _heading((cx, cz), c[-1])
            on_ring = (cx + math.sin(ang) * RING_RADIUS, cz + math.cos(ang) * RING_RADIUS)
            if any(geo.dist(on_ring, (cx + math.sin(a) * RING_RADIUS, cz + math.cos(a) * RING_RADIUS)) < 60
                   for a, _, _, _ in attach):
                continue
            ins, outs = [], []
            for inner in (True, False):
                far = c[0] if inner else c[-1]
                near = RING_RADIUS - CITY_CLEAR if inner else RING_RADIUS + CITY_CLEAR
                p0 = (cx + math.sin(ang) * near, cz + math.cos(ang) * near)
                n = max(2, int(geo.dist(p0, far) / 20))
                centre = [(p0[0] + (far[0] - p0[0]) * i / n, p0[1] + (far[1] - p0[1]) * i / n) for i in range(n + 1)]
                away, back = _carriageways(lanes, centre, (STREET_LANE,), STREET_SPEED)
                # A dead end: cars turn round at the far end.
                lanes.join(lanes.new_place(), away, back, STREET_SPEED)
                ins += back
                outs += away
            # Both halves of a cross street meet the ring at one place.
            attach.append((ang, ins, outs, "street"))
        attach.sort(key=lambda t: t[0])
        places = [lanes.new_place() for _ in attach]
        cw_in = [None] * len(attach)
        cw_out = [None] * len(attach)
        ccw_in = [None] * len(attach)
        ccw_out = [None] * len(attach)
        clear = CITY_CLEAR / RING_RADIUS
        for i in range(len(attach)):
            a0 = attach[i][0] + clear
            a1 = attach[(i + 1) % len(attach)][0] - clear
            if a1 <= a0:
                a1 += 2 * math.pi
            n = max(2, int((a1 - a0) * RING_RADIUS / 20))
            arc = [(cx + math.sin(a0 + (a1 - a0) * k / n) * RING_RADIUS, cz + math.cos(a0 + (a1 - a0) * k / n) * RING_RADIUS)
                   for k in range(n + 1)]
            cw, ccw = _carriageways(lanes, arc, (RING_LANE,), RING_SPEED)
            j = (i + 1) % len(attach)
            cw_out[i], cw_in[j] = cw[0], cw[0]
            ccw_in[i], ccw_out[j] = ccw[0], ccw[0]
        for i, (_, ins, outs, kind) in enumerate(attach):
            place = places[i]
            ring_in = [cw_in[i], ccw_in[i]]
            ring_out = [cw_out[i], ccw_out[i]]
            # On round the ring, or off into the road; from the road, either way round.
            lanes.join(place, [cw_in[i]], [cw_out[i]], RING_SPEED)
            lanes.join(place, [ccw_in[i]], [ccw_out[i]], RING_SPEED)
            # Off the ring into a highway's slow lane, or into either half of a street.
            lanes.join(place, ring_in, [outs[-1]] if kind == "highway" else outs, RING_SPEED)
            lanes.join(place, ins, ring_out, RING_SPEED)
    return lanes


def lanes_root(e, w):
    if not e.has("TrafficLane"):
        return obj("Traffic", children=[obj("Lanes")])
    lanes = build_lanes(w)
    w.counts["traffic lanes"] = len(lanes.lanes)
    children = []
    for ln in lanes.lanes:
        comp = e.comp("TrafficLane", id=ln["id"], points=[_r(p) for p in ln["pts"]], next=ln["next"],
                      left=ln["left"], right=ln["right"], speedLimit=ln["speed"], junction=ln["place"],
                      turn=ln["turn"])
        children.append(obj("Lane%d" % ln["id"], comps=[comp]))
    return obj("Traffic", children=[obj("Lanes", children=children)])


# ---- cars

KINDS = {
    # name: (length, width, height, body colours, is a truck, has a trailer)
    "Car": (4.4, 1.8, 1.45, ["#B3272D", "#2D5DA8", "#E8E8E8", "#2B2B2E", "#9AA3AB", "#3F7D4E"], False, False),
    "Van": (5.4, 2.0, 2.3, ["#F2F2F2", "#D9C23A", "#2D5DA8"], False, False),
    "Truck": (8.5, 2.5, 3.4, ["#C43B2E", "#F2F2F2", "#3A6FB0"], True, False),
    "TruckTrailer": (16.5, 2.5, 3.8, ["#F2F2F2", "#1F4E8C"], True, True),
}


def car_materials(materials):
    for name, (_, _, _, colours, truck, _) in KINDS.items():
        for i, c in enumerate(colours):
            materials.mat("Materials/Traffic/%s%d" % (name, i), c, gloss=0.5 if not truck else 0.3)
    materials.mat("Materials/Traffic/Glass", "#1E2A36", gloss=0.9)
    materials.mat("Materials/Traffic/Tyre", "#18181A", shader="Legacy Shaders/Diffuse")
    materials.mat("Materials/Traffic/Brake", "#FF2010", shader="Unlit/Color")
    materials.mat("Materials/Traffic/Head", "#FFF6D8", shader="Unlit/Color")
    materials.mat("Materials/Traffic/Signal", "#FFA010", shader="Unlit/Color")


def _lights(e, length, width, height, z0=None):
    """Brake lights, headlights and the two signals: thin strips, off until the car lights them."""
    front, rear = length / 2, -length / 2 if z0 is None else z0
    y = min(0.8, height * 0.4)
    return [
        mesh_obj(e, "BrakeLights", box(width - 0.3, 0.18, 0.06), "Materials/Traffic/Brake", (0, y, rear - 0.02), False),
        mesh_obj(e, "HeadLights", box(width - 0.4, 0.16, 0.06), "Materials/Traffic/Head", (0, y, front + 0.02), False),
        mesh_obj(e, "SignalLeft", box(0.12, 0.3, length * 0.98), "Materials/Traffic/Signal",
                 (-width / 2 - 0.02, y, 0), False),
        mesh_obj(e, "SignalRight", box(0.12, 0.3, length * 0.98), "Materials/Traffic/Signal",
                 (width / 2 + 0.02, y, 0), False),
    ]


def mesh_obj(e, name, desc, material, pos, active=None, children=(), layer="Traffic"):
    return obj(name, pos=pos, layer=layer, active=active,
               comps=[e.comp("MeshFilter", mesh=desc), e.comp("MeshRenderer", material=material, castShadows=False)],
               children=children)


def car_template(e, name, colour):
    length, width, height, colours, truck, trailer = KINDS[name]
    mat = "Materials/Traffic/%s%d" % (name, colour)
    if trailer:
        cab_len = 2.4
        lz = length / 2
        trailer_len = length - cab_len - 0.6
        trailer_obj = obj("Trailer", pos=(0, 0, lz - cab_len - 0.6 - trailer_len / 2), layer="Traffic", children=[
            mesh_obj(e, "Chassis", box(width, height - 1.0, trailer_len), mat, (0, 0.6 + (height - 1.0) / 2, 0),
                     children=[mesh_obj(e, "Wheels", box(width + 0.1, 1.0, 3.0), "Materials/Traffic/Tyre",
                                        (0, -(height - 1.0) / 2 - 0.1, -trailer_len / 2 + 2.0))])])
        chassis = mesh_obj(e, "Chassis", box(width, height - 0.7, cab_len), "Materials/Traffic/Truck0",
                           (0, 0.55 + (height - 0.7) / 2, lz - cab_len / 2), children=[
                               mesh_obj(e, "Glass", box(width - 0.1, 0.9, 0.05), "Materials/Traffic/Glass",
                                        (0, 0.6, cab_len / 2 + 0.01)),
                               mesh_obj(e, "Wheels", box(width + 0.1, 1.0, 1.2), "Materials/Traffic/Tyre",
                                        (0, -(height - 0.7) / 2 - 0.05, 0))])
        extra = [trailer_obj]
    else:
        body_h = height - 0.35
        chassis = mesh_obj(e, "Chassis", box(width, body_h, length), mat, (0, 0.35 + body_h / 2, 0), children=[
            mesh_obj(e, "Glass", box(width + 0.02, body_h * 0.35, length * (0.5 if not truck else 0.25)),
                     "Materials/Traffic/Glass", (0, body_h * 0.25, length * (0.05 if not truck else 0.36))),
            mesh_obj(e, "Wheels", box(width + 0.08, 0.6, length * 0.8), "Materials/Traffic/Tyre",
                     (0, -body_h / 2 - 0.05, 0))])
        extra = []
    sensor = obj("Player Sensor", layer="Traffic", comps=[
        e.comp("BoxCollider", center=[0, height / 2 + 0.1, 0], size=[rnd(width, 2), rnd(height - 0.2, 2), rnd(length, 2)])])
    comps = [e.comp("Rigidbody", mass=1400 if not truck else 9000, isKinematic=True, useGravity=True, enabled=False),
             e.comp("TrafficCar", IsTruck=truck, hasTrailer=trailer, trailer=("Traffic%s%d/Trailer" % (name, colour)) if trailer else None,
                    length=length, width=width)]
    return obj("Traffic%s%d" % (name, colour), tag="Traffic", layer="Traffic", comps=comps,
               children=[chassis, sensor] + extra + _lights(e, length, width, height))


def car_templates(e, materials):
    car_materials(materials)
    out = {}
    for name, (_, _, _, colours, _, _) in KINDS.items():
        for i in range(len(colours)):
            out["Traffic/%s%d" % (name, i)] = car_template(e, name, i)
    return out
