"""Road signs and lamps: direction signs where highways leave a city and before each
highway junction, city-limit signs, street lamps along the city streets and round the
junctions, and the tunnels' lights.

A sign's face is a texture of kind "sign" drawn when the world loads (the text is real
text in the game's font), one material per face. Lamps are one template placed many
times, so their parts batch into a few instanced draws; their glow and their lights
follow the night through the Sky's `NightLamps`.
"""
import heapq
import math

import geo
import materials
from build import obj, place, box, cyl, plane, quad, rnd, yaw_of
from geo import CITIES, JUNCTIONS, ROAD_Y
from vehicles import mesh

BLDG, PROPS, WORLD = "Buildings", "Props", "World"

# Glowing parts and the pools of light they throw on the road (switched by NightLamps).
LAMP_GLASS = "Materials/StreetLamp"
LAMP_POOL = "Materials/LampPool"
LAMP_LIGHT = "LampLight"  # the object name NightLamps looks for
TUNNEL_POOL = "Materials/TunnelPool"
HEADLIGHT_POOL = "Materials/Lamp/HeadlightPool"

# A direction sign: the panel's width, and its height for so many lines.
SIGN_W = 9.0
SIGN_LINE = 1.25
SIGN_BLUE, SIGN_YELLOW, SIGN_WHITE, SIGN_BLACK = "#1C4FA8", "#F2C318", "#FFFFFF", "#111111"
# Where the signs stand from the city centre along each highway leaving it.
EXIT_SIGN_R = geo.CITY_RADIUS + 60
LIMIT_SIGN_R = geo.CITY_RADIUS + 20
# How far before a junction its direction sign stands.
JUNCTION_SIGN_D = 260.0

LAMP_SPACING = 36.0
HEADLIGHT_INTENSITY = 7.0


def sign_materials():
    """The shared materials of signs and lamps (the faces are made per sign)."""
    materials.mat("Materials/SignPost", "#8C9096", gloss=0.3, metal=0.4)
    materials.mat("Materials/SignBack", "#7E8388", gloss=0.2)
    materials.mat("Materials/LampPost", "#4A4F55", gloss=0.3, metal=0.5)
    materials.mat(LAMP_GLASS, "#8E8E88", shader="Unlit/Color", emission=[1.0, 0.86, 0.55])
    materials.tex("Textures/LightPool", kind="glow", width=64, height=64, color="#FFFFFF", wrap="clamp")
    materials.mat(LAMP_POOL, [1.0, 0.84, 0.55, 0.7], shader="Unlit/Transparent", texture="Textures/LightPool",
                  queue=2600)
    # The truck's headlight projector: the road meets its beam at a few degrees, so the beam
    # must be bright for the road ahead to read at night (a wall it faces close up is lit
    # white, as it is by real headlights).
    materials.MATERIALS["Materials/Lamp/Projector"].setdefault("floats", {})["_Intensity"] = HEADLIGHT_INTENSITY
    materials.mat(HEADLIGHT_POOL, [1.0, 0.97, 0.88, 0.85], shader="Unlit/Transparent", texture="Textures/LightPool",
                  queue=2600)
    materials.mat(TUNNEL_POOL, [1.0, 0.9, 0.65, 0.55], shader="Unlit/Transparent", texture="Textures/LightPool",
                  queue=2600)


def night_lamps(e):
    """The component beside the Sky that switches every street lamp."""
    return e.comp("NightLamps", glowing=[LAMP_GLASS], pools=[LAMP_POOL, HEADLIGHT_POOL], lightName=LAMP_LIGHT,
                  lightIntensity=2.4, beams=["Materials/Lamp/Projector"])


def headlight_pool(e, lamp_height, layer):
    """The low beam's light on the road ahead, under the truck's "HeadLight" (so it is on when
    the headlights are): the projector lights what faces it, but the road meets the beam at a
    few degrees and would stay dark a few metres out. Seen by night only (NightLamps). It
    lies a little above the road at rest, so the body's pitch under braking does not sink it."""
    return mesh(e, "RoadPool", plane(16, 70), HEADLIGHT_POOL, pos=(0, -lamp_height + 0.45, 28), layer=layer,
                shadows=False)


def _face(path, lines, ground, ink, height_px):
    materials.tex(path, kind="sign", width=512, height=height_px, color=ground, color2=ink, thickness=0.035,
                  wrap="clamp", lines=lines)
    return materials.mat(path.replace("Textures/", "Materials/"), "#FFFFFF", shader="Legacy Shaders/Diffuse",
                         texture=path)


def sign_panel(e, name, key, lines, pos, yaw, ground=SIGN_BLUE, ink=SIGN_WHITE, width=SIGN_W, line_h=SIGN_LINE,
               clearance=2.2):
    """A panel on two posts at the road side, its face towards drivers travelling along `yaw`."""
    h = rnd(line_h * len(lines) + 0.5, 2)
    px = int(round(512 * h / width / 8.0)) * 8
    face = _face("Textures/Sign/" + key, lines, ground, ink, max(64, min(512, px)))
    top = clearance + h
    post = lambda side: mesh(e, "Post" + side, box(0.16, top, 0.16), "Materials/SignPost",
                             pos=((-1 if side == "L" else 1) * (width / 2 - 0.6), top / 2, 0.12), layer=BLDG,
                             shadows=False, extra=[e.comp("BoxCollider")])
    return obj(name, pos=(pos[0], ROAD_Y, pos[1]), rot=(0, yaw, 0), layer=BLDG, children=[
        mesh(e, "Face", quad(width, h), face, pos=(0, clearance + h / 2, 0), layer=BLDG, shadows=False),
        mesh(e, "Back", box(width, h, 0.08), "Materials/SignBack", pos=(0, clearance + h / 2, 0.05), layer=BLDG,
             shadows=False),
        post("L"), post("R")])


# ---- where things stand along a highway

def _out_of(r, node):
    """The highway's centre line leaving `node`."""
    return r.points if r.a == node else list(reversed(r.points))


def _at_radius(pts, centre, radius):
    """How far along `pts` (leaving `centre`) the line first reaches `radius` from it."""
    d = 0.0
    for a, b in zip(pts, pts[1:]):
        if geo.dist(b, centre) >= radius:
            # Close enough at 40 m spacing: step inside the segment.
            seg = geo.dist(a, b)
            for k in range(1, 41):
                p = (a[0] + (b[0] - a[0]) * k / 40, a[1] + (b[1] - a[1]) * k / 40)
                if geo.dist(p, centre) >= radius:
                    return d + seg * k / 40
            return d + seg
        d += geo.dist(a, b)
    return d


def _roadside(p, fwd, off):
    """`off` metres to the right of travel from p (left-handed: right of (dx, dz) is (dz, -dx))."""
    return (p[0] + fwd[1] * off, p[1] - fwd[0] * off)


def _from_node(roads, src):
    """Shortest distances from a node to every city: {city: (metres, first highway)}."""
    adj = {}
    for r in roads:
        adj.setdefault(r.a, []).append((r, r.b))
        adj.setdefault(r.b, []).append((r, r.a))
    best, first = {src: 0.0}, {}
    heap = [(0.0, src, None)]
    while heap:
        d, n, f = heapq.heappop(heap)
        if d > best.get(n, 1e18):
            continue
        for r, m in adj.get(n, ()):
            nd = d + r.length
            if nd < best.get(m, 1e18) - 1e-6:
                best[m] = nd
                first[m] = f or r
                heapq.heappush(heap, (nd, m, f or r))
    return {c: (best[c], first[c]) for c in CITIES if c in best and c != src}


# A driver reads four names at speed: a sign shows the nearest cities of each way.
EXIT_SIGN_LINES = 4
JUNCTION_LINES_PER_WAY = 2


def _lines(dests, most):
    """Sign lines "City<TAB>N km", nearest first, at most `most` of them."""
    return ["%s\t%d km" % (c, km) for km, c in sorted((km, c) for c, km in dests)[:most]]


def city_exit_destinations(w, city, r):
    """The cities a highway leaving `city` leads to, with the job board's kilometres."""
    out = []
    for dst in geo.CITY_ORDER:
        if dst == city:
            continue
        length, legs = w.routes[(city, dst)]
        if legs and legs[0][0] is r:
            out.append((dst, geo.route_km(length)))
    return out


def junction_destinations(w, node, arriving):
    """At a junction, for each other highway: [(city, km)] of the cities it leads to."""
    by_first = {}
    for c, (metres, r) in _from_node(w.roads, node).items():
        if r is arriving:
            continue
        by_first.setdefault(r.index, []).append((c, geo.route_km(metres)))
    return by_first


# ---- the signs

def city_signs(w, city):
    """For every highway leaving a city: a direction sign for drivers heading out (the
    cities it leads to, with their kilometres) and the city-limit sign for those coming in."""
    e = w.e
    centre = CITIES[city]
    out = []
    w.sign_log = getattr(w, "sign_log", [])
    for r in w.roads:
        if city not in (r.a, r.b):
            continue
        pts = _out_of(r, city)
        dests = city_exit_destinations(w, city, r)
        if dests:
            d = _at_radius(pts, centre, EXIT_SIGN_R)
            p, fwd = geo.point_along(pts, d)
            lines = _lines(dests, EXIT_SIGN_LINES)
            key = "%s/%s" % (city, r.section)
            out.append(sign_panel(e, "Exit" + r.section, key, lines,
                                  _roadside(p, fwd, geo.HIGHWAY_WIDTH / 2 + 1.5), yaw_of(*fwd)))
            w.sign_log.append(dict(kind="exit", city=city, section=r.section, lines=lines))
        # Coming in: the city's name, on the right of the carriageway into the city.
        d = _at_radius(pts, centre, LIMIT_SIGN_R)
        p, fwd = geo.point_along(pts, d)
        back = (-fwd[0], -fwd[1])
        key = "%s/Limit%s" % (city, r.section)
        out.append(sign_panel(e, "Limit" + r.section, key, [city], _roadside(p, back, geo.HIGHWAY_WIDTH / 2 + 1.5),
                              yaw_of(*back), ground=SIGN_YELLOW, ink=SIGN_BLACK, width=3.6, line_h=1.0,
                              clearance=1.6))
        w.sign_log.append(dict(kind="limit", city=city, section=r.section, lines=[city]))
        w._count("signs", 2 if dests else 1)
    return obj("Signs", children=out)


def junction_signs(w, r):
    """Before each highway junction the highway reaches: one sign of where each way goes.
    The lines are grouped by the way out, left to right (« left, » right)."""
    e = w.e
    out = []
    w.sign_log = getattr(w, "sign_log", [])
    for node in (r.a, r.b):
        if node not in JUNCTIONS:
            continue
        jx, jz = JUNCTIONS[node]
        # Travelling towards the junction on this highway.
        towards = list(reversed(_out_of(r, node)))
        total = geo.polyline_length(towards)
        p, fwd = geo.point_along(towards, max(0.0, total - JUNCTION_SIGN_D))
        groups = junction_destinations(w, node, r)
        ways = []
        for index, dests in groups.items():
            o = next(q for q in w.roads if q.index == index)
            q, dirn = geo.point_along(_out_of(o, node), 200.0)
            # Positive cross: the way out turns right (left-handed, y up).
            cross = fwd[0] * dirn[1] - fwd[1] * dirn[0]
            dot = fwd[0] * dirn[0] + fwd[1] * dirn[1]
            angle = math.degrees(math.atan2(-cross, dot))
            ways.append((angle, dests))
        ways.sort()
        lines = []
        for angle, dests in ways:
            mark = "« " if angle < -25 else "» " if angle > 25 else ""
            lines += [mark + l for l in _lines(dests, JUNCTION_LINES_PER_WAY)]
        if not lines:
            continue
        key = "%s/%s" % (node, r.section)
        out.append(sign_panel(e, "Junction" + node, key, lines, _roadside(p, fwd, geo.HIGHWAY_WIDTH / 2 + 1.5),
                              yaw_of(*fwd), width=10.0))
        w.sign_log.append(dict(kind="junction", node=node, section=r.section, lines=lines))
        w._count("signs")
    return out


# ---- lamps

def lamp_template(e):
    """A street lamp: post, arm over the road, glowing head, its pool of light on the road
    and the light itself (lit by NightLamps; the renderer takes the nearest few)."""
    return obj("StreetLamp", layer=PROPS, children=[
        mesh(e, "Post", cyl(0.12, 8, 6), "Materials/LampPost", pos=(0, 4, 0), layer=PROPS, shadows=False,
             extra=[e.comp("BoxCollider")]),
        mesh(e, "Arm", box(0.1, 0.1, 2.2), "Materials/LampPost", pos=(0, 7.95, 1.05), layer=PROPS, shadows=False),
        mesh(e, "Head", box(0.35, 0.12, 0.7), LAMP_GLASS, pos=(0, 7.85, 2.0), layer=PROPS, shadows=False),
        mesh(e, "Pool", plane(16, 16), LAMP_POOL, pos=(0, ROAD_Y + 0.05, 3.2), layer=PROPS, shadows=False),
        obj(LAMP_LIGHT, pos=(0, 7.6, 2.4), comps=[
            e.comp("Light", lightType="Point", color=[1.0, 0.85, 0.6], intensity=0, range=28)]),
    ])


def lamps_along(w, pts, width, spacing=LAMP_SPACING, both=True, avoid=()):
    """Lamps along a street, facing over it from the kerb, on alternate sides when `both`;
    none where one would stand on another road (`avoid`: lines and their half widths)."""
    out = []
    length = geo.polyline_length(pts)
    n = int(length // spacing)
    for k in range(n + 1):
        p, fwd = geo.point_along(pts, min(length, k * spacing + spacing / 2))
        side = (1 if k % 2 == 0 else -1) if both else 1
        q = _roadside(p, fwd, side * (width / 2 + 0.8))
        if any(geo.dist_to_polyline(q, line) < half + 1.0 for line, half in avoid):
            continue
        # Nor on a junction's plate, whose corners reach past the roads' edges.
        if w.net.on_road(q, 0.5):
            continue
        # The lamp's +Z (its arm) points over the road.
        arm = (-fwd[1] * side, fwd[0] * side)
        out.append(place("Props/StreetLamp", pos=(q[0], 0, q[1]), rot=(0, yaw_of(*arm), 0)))
    w._count("street lamps", len(out))
    return out


def city_lamps(w, city):
    streets = w.streets[city]
    highways = [r for r in w.roads if city in (r.a, r.b)]
    lines = [(streets["ring"], 6), (streets["yard"], 6)] + [(c, 5) for c in streets["cross"]] + \
        [(_out_of(r, city), geo.HIGHWAY_WIDTH / 2) for r in highways]
    others = lambda own: [l for l in lines if l[0] is not own]
    lamps = lamps_along(w, streets["ring"], 12, avoid=others(streets["ring"]))
    lamps += lamps_along(w, streets["yard"], 12, avoid=others(streets["yard"]))
    for c in streets["cross"]:
        lamps += lamps_along(w, c, 10, avoid=others(c))
    # The highways' last stretch into the city, to its edge.
    for r in highways:
        if True:
            pts = _out_of(r, city)
            d = _at_radius(pts, CITIES[city], geo.CITY_RADIUS - 20)
            cut, acc = [pts[0]], 0.0
            for a, b in zip(pts, pts[1:]):
                if acc >= d:
                    break
                acc += geo.dist(a, b)
                cut.append(b)
            lamps += lamps_along(w, cut, geo.HIGHWAY_WIDTH, spacing=48, avoid=[
                (l, h) for l, h in lines if l is not pts])
    return obj("Lamps", children=lamps)


def junction_lamps(w, r):
    """Lamps round a highway junction, on the highway's last 300 m into it."""
    out = []
    for node in (r.a, r.b):
        if node not in JUNCTIONS:
            continue
        towards = list(reversed(_out_of(r, node)))
        total = geo.polyline_length(towards)
        cut, acc = [], 0.0
        for a in reversed(towards):
            cut.append(a)
            if len(cut) > 1:
                acc += geo.dist(cut[-2], cut[-1])
            if acc >= 300:
                break
        near = [(_out_of(o, node), geo.HIGHWAY_WIDTH / 2) for o in w.roads if o is not r and node in (o.a, o.b)]
        lamps = lamps_along(w, list(reversed(cut)), geo.HIGHWAY_WIDTH, spacing=45, avoid=near)
        out.append(obj("Lamps" + node, children=lamps))
    return out


def tunnel_lights(e, pts, hw):
    """Lights along a tunnel, on day and night: every 20 m a pool on the road, every 60 m a
    real light (the nearest ones light the truck)."""
    out = []
    length = geo.polyline_length(pts)
    k = 0
    d = 10.0
    while d < length - 5:
        p, fwd = geo.point_along(pts, d)
        yaw = yaw_of(*fwd)
        children = [mesh(e, "Pool", plane(16, 16), TUNNEL_POOL, pos=(0, ROAD_Y + 0.05, 0), layer=WORLD,
                         shadows=False)]
        if k % 3 == 0:
            children.append(obj("TunnelLight", pos=(0, 8.2, 0), comps=[
                e.comp("Light", lightType="Point", color=[1.0, 0.9, 0.7], intensity=1.4, range=26)]))
        out.append(obj("L%d" % k, pos=(p[0], 0, p[1]), rot=(0, yaw, 0), layer=WORLD, children=children))
        d += 20.0
        k += 1
    return obj("Lights", children=out)
