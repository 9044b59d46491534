"""Truck and trailer templates, upgrade items and paint.

A truck's root stands on the ground between its axles, facing +Z. Its exterior is on the
layer "Drv" (the cab view culls it); the cab interior is on "Default" so it stays visible
from the driver's seat. Paths the game looks up by name are listed in contract.md.
"""
import math

from build import box, cyl, sphere, quad, obj, vec, rnd, euler_matrix, matrix_euler, transpose, matmul, apply
import catalogue
import ui

DRV = "Drv"

# ---- the seven trucks: each its own proportions, trim and driving values
TRUCKS = {
    "Renault": dict(cab=(2.45, 2.75, 2.25), roof="high", wb=3.80, axles=2, grille="#2B2E33", trim="#B8BCC2",
                    visor=True, bumper="#2B2E33", mass=7400, torque=2200, top=125, rpm=2300,
                    spoiler=0.0, nose=0.0, round_=True, lamps="low"),
    "Daf": dict(cab=(2.50, 3.10, 2.30), roof="space", wb=3.90, axles=2, grille="#C9CDD2", trim="#C9CDD2",
                visor=True, bumper="#3A3D42", mass=7600, torque=2500, top=130, rpm=2300,
                spoiler=0.0, nose=0.0, round_=False, lamps="low"),
    "Iveco": dict(cab=(2.45, 2.90, 2.25), roof="sloped", wb=3.80, axles=2, grille="#1A1B1D", trim="#D0D3D8",
                  visor=False, bumper="#1A1B1D", mass=7300, torque=2300, top=130, rpm=2400,
                  spoiler=0.6, nose=0.0, round_=True, lamps="mid"),
    "Volvo": dict(cab=(2.50, 3.05, 2.35), roof="high", wb=4.10, axles=3, grille="#2E3136", trim="#D9DDE2",
                  visor=True, bumper="#2E3136", mass=8400, torque=2800, top=135, rpm=2200,
                  spoiler=0.0, nose=0.0, round_=False, lamps="tall", diagonal=True),
    "Ford": dict(cab=(2.40, 2.55, 2.10), roof="low", wb=3.60, axles=2, grille="#3A3D42", trim="#9EA3AA",
                 visor=False, bumper="#3A3D42", mass=7000, torque=2000, top=120, rpm=2400,
                 spoiler=0.45, nose=0.0, round_=True, lamps="mid"),
    "Mercedes": dict(cab=(2.50, 2.95, 2.30), roof="high", wb=3.95, axles=2, grille="#B8BCC2", trim="#E3E5E8",
                     visor=False, bumper="#8C9096", mass=7800, torque=2600, top=135, rpm=2300,
                     spoiler=0.0, nose=0.0, round_=False, lamps="slim", skirts=True),
    "Scania": dict(cab=(2.50, 3.15, 2.40), roof="high", wb=4.20, axles=3, grille="#1A1B1D", trim="#D9DDE2",
                   visor=True, bumper="#1A1B1D", mass=8600, torque=3000, top=140, rpm=2200,
                   spoiler=0.0, nose=0.35, round_=False, lamps="tall", roofLamps=True),
}

TRUCK_NAMES = list(TRUCKS)  # "Renault" is the default truck

# Air drag area (drag coefficient x frontal area, m2) of a tractor without its trailer, by
# the height of its cab: the air meets the cab's front and tumbles off its open back.
DRAG_AREA = {"low": 5.2, "sloped": 5.6, "high": 6.0, "space": 6.3}

# Gearing: final drive and the first and top ratios, so that each truck pulls and tops out
# a little differently.
for _n, _g in {"Renault": (3.08, 12.3, 0.78), "Daf": (2.93, 11.8, 0.77), "Iveco": (3.2, 12.9, 0.8),
               "Volvo": (2.85, 11.7, 0.76), "Ford": (3.36, 13.4, 0.82), "Mercedes": (2.95, 12.0, 0.78),
               "Scania": (2.71, 11.3, 0.74)}.items():
    TRUCKS[_n].update(final=_g[0], first=_g[1], topRatio=_g[2])


def audio_clips():
    """The sounds, synthesised from a few parameters."""
    clip = lambda synth, **kw: dict({"asset": "AudioClip", "synth": synth}, **kw)
    out = {"Audio/Engine%d" % i: clip("engine", rpmBand=1 + 2 * i, seconds=1.0) for i in range(5)}
    out.update({
        "Audio/EngineStart": clip("enginestart"), "Audio/EngineStop": clip("enginestop"),
        "Audio/Horn": clip("horn"), "Audio/HornLow": clip("horn", frequency=196),
        "Audio/AirBrake1": clip("airbrake", seed=1), "Audio/AirBrake2": clip("airbrake", seed=2),
        "Audio/AirBrake3": clip("airbrake", seed=3), "Audio/BrakeOff": clip("brakeoff"),
        "Audio/Retarder": clip("retarder"), "Audio/Blinker": clip("blinker"), "Audio/Click": clip("click"),
        "Audio/ReverseBeep": clip("tone", frequency=1100, seconds=0.5, loopable=True),
        "Audio/GearShift1": clip("gearshift", seed=1), "Audio/GearShift2": clip("gearshift", seed=2),
        "Audio/Wiper": clip("wiper"), "Audio/Rain": clip("rain"),
        "Audio/Thunder1": clip("thunder", seed=1), "Audio/Thunder2": clip("thunder", seed=2),
        "Audio/Crash1": clip("crash", seed=1), "Audio/Crash2": clip("crash", seed=2),
    })
    return out
WHEEL_R = 0.52
TRACK = 1.02          # wheel centre x
FIFTH_WHEEL_Y = 1.2   # coupling height above the ground


def mesh_size(desc):
    """The extent of a procedural mesh about its centre, or None for shapes without a plain one."""
    kind = desc.get("kind")
    if kind in ("box", "building"):
        return list(desc["size"])
    if kind == "cylinder":
        return [rnd(2 * desc["radius"]), desc["height"], rnd(2 * desc["radius"])]
    if kind == "sphere":
        return [rnd(2 * desc["radius"])] * 3
    return None


def fitted(comp, desc):
    """A box collider given without a size takes the mesh's, as a solid object should: one
    left at the default metre cube lets the truck drive through a house."""
    if comp and comp.get("type") == "BoxCollider" and "size" not in comp:
        size = mesh_size(desc)
        if size:
            return dict(comp, size=size)
    return comp


def _signs():
    """The lamps' module (it builds on this one's `mesh`, so it is imported when first used)."""
    import signs
    return signs


def mesh(e, name, desc, material, pos=None, rot=None, scale=None, layer=None, active=None, children=(),
         shadows=True, extra=()):
    comps = [e.comp("MeshFilter", mesh=desc),
             e.comp("MeshRenderer", material=material, castShadows=None if shadows else False)]
    comps += [fitted(c, desc) for c in extra]
    return obj(name, pos=pos, rot=rot, scale=scale, layer=layer, active=active, comps=comps, children=children)


def wheel_model(e, name, pos, dual=False):
    w = 0.62 if dual else 0.34
    return obj(name, pos=pos, layer=DRV, children=[
        mesh(e, "Tyre", cyl(WHEEL_R, w, 18), "Materials/Vehicle/Tyre", rot=(0, 0, 90), layer=DRV),
        mesh(e, "Rim", cyl(WHEEL_R * 0.62, w + 0.02, 12), "Materials/Vehicle/Rim", rot=(0, 0, 90), layer=DRV,
             shadows=False),
    ])


def suspension(body_mass, wheels, share=1.0, margin=1.3):
    """Spring and damper that hold a wheel near the middle of its 0.3 m travel under its
    share of the weight (with room for a coupled load), critically damped or so."""
    load = body_mass * 9.81 * share / wheels
    k = load / 0.3 * margin
    return rnd(k, 0), rnd(0.35 * 2 * (k * body_mass * share / wheels) ** 0.5, 0)


# Truck tyres on asphalt roll with a resistance of about 0.7 % of their load.
ROLLING_RESISTANCE = 0.007


def wheel_collider(e, name, pos, mass=90, spring=60000, damper=6000, front=False):
    return obj(name, pos=pos, layer=DRV, comps=[
        e.comp("WheelCollider", mass=mass, radius=WHEEL_R, suspensionDistance=0.3, spring=spring, damper=damper,
               targetPosition=0.5, forwardStiffness=1.0, sidewaysStiffness=1.2 if front else 1.0,
               rollingResistance=ROLLING_RESISTANCE)])


def lamp_pair(e, name, material, x, y, z, size, active=False, extra_children=()):
    """A lamp object with a lit glass on each side (one shared material, so switching or
    recolouring it lights both)."""
    sx, sy, sz = size
    left = mesh(e, name, box(sx, sy, sz), material, pos=(-x, 0, 0), layer=DRV, shadows=False)
    right = mesh(e, name + "R", box(sx, sy, sz), material, pos=(x, 0, 0), layer=DRV, shadows=False)
    return obj(name, pos=(0, y, z), layer=DRV, active=active, children=[left, right] + list(extra_children))


def side_lamp(e, name, material, x, y, zs, size):
    sx, sy, sz = size
    return obj(name, layer=DRV, active=False, children=[
        mesh(e, "Lamp%d" % i, box(sx, sy, sz), material, pos=(x, y, z), layer=DRV, shadows=False)
        for i, z in enumerate(zs)])


def audio(e, name, volume=1.0, loop=False, spatial=1.0, clip=None):
    return obj(name, comps=[e.comp("AudioSource", clip=clip, volume=volume, loop=loop, playOnAwake=False,
                                   spatialBlend=spatial, minDistance=4, maxDistance=60)])


# ---- upgrade items: the catalogue places item n of a slot relative to the slot's mount
# point; each truck's mount point is chosen so that item 1 lands where it should on that
# truck, and the other items are modelled in the frame the catalogue gives them.

def _row_matrix(row):
    return euler_matrix(row["rot"])


def mount_pose(slot, truck, desired_pos, desired_rot=(0, 0, 0)):
    """Local pose of a truck's mount point such that item 1's catalogue row puts the
    item's origin at `desired_pos` with rotation `desired_rot` (in the mount's parent)."""
    row = catalogue.find(slot, truck, 1)
    d = euler_matrix(desired_rot)
    r = _row_matrix(row)
    m = matmul(d, transpose(r))          # mount rotation
    _mount_rot[(slot, truck)] = m
    off = apply(m, row["pos"])           # mount * row.pos
    pos = [desired_pos[i] - off[i] for i in range(3)]
    return pos, matrix_euler(m)


def item_frame(slot, item, truck="Volvo"):
    """Rotation (Euler) and scale of a "Model" child that turn item n's catalogue frame
    back into item 1's, so the item's model can be built upright, at its own size, in item
    1's frame (the catalogue turns some items a quarter or half turn against item 1)."""
    r1 = _row_matrix(catalogue.find(slot, truck, 1))
    rown = catalogue.find(slot, truck, item)
    rn = _row_matrix(rown)
    f = matmul(transpose(rn), r1)
    # Undo the row's uneven scale as it acts on the turned model: F^-1 diag(1/s) F, diagonal part.
    inv = [[(1.0 / rown["scale"][i]) if i == j else 0.0 for j in range(3)] for i in range(3)]
    c = matmul(transpose(f), matmul(inv, f))
    s1 = catalogue.find(slot, truck, 1)["scale"]
    avg = sum(s1) / 3
    return matrix_euler(f), [rnd(c[i][i] * avg, 4) for i in range(3)]


def item_report():
    """Where each item's up and forward axes end up on each truck, in the truck's frame:
    every item should come out upright (up ~ +Y) facing forward (forward ~ +Z)."""
    lines = []
    for slot, item, truck in ((s, n, t) for s in ("Top", "Middle", "Bottom") for n in catalogue.items(s)
                              for t in TRUCK_NAMES):
        row = catalogue.find(slot, truck, item)
        m = matmul(_mount_rot[(slot, truck)], _row_matrix(row) if row else _template_rot(slot, item))
        if item > 1:
            fe, _ = item_frame(slot, item, "Renault" if (slot, item) == ("Middle", 3) else "Volvo")
            m = matmul(m, euler_matrix(fe))
        up, fwd = apply(m, [0, 1, 0]), apply(m, [0, 0, 1])
        lines.append("%-6s %d %-9s up %5.2f %5.2f %5.2f  fwd %5.2f %5.2f %5.2f%s" % (
            slot, item, truck, *up, *fwd, "" if row else "  (template placement)"))
    return lines


_mount_rot = {}


def _template_rot(slot, item):
    r = catalogue.find(slot, "Renault", item) or catalogue.find(slot, "Volvo", item)
    return _row_matrix(r)


def upgrade_items(e):
    """Templates "Truck/Upgrade/<slot>/<n>" for every item number the catalogue has.
    Item models are drawn about 2.3 times life size: the catalogue scales them by ~0.43."""
    k = 1 / 0.43
    out = {}
    chrome, black, amber = "Materials/Vehicle/Chrome", "Materials/Vehicle/Black", "Materials/Lamp/Roof"

    def model(name, frame, parts):
        rot, scale = frame if frame else ([0, 0, 0], None)
        return obj(name, layer=DRV, children=[obj("Model", rot=rot, scale=scale, layer=DRV, children=parts)])

    # Top 1: a roof light bar with four lamps; its child "Light" glows with the low beam.
    lamps = [mesh(e, "Lamp%d" % i, cyl(0.11 * k, 0.08 * k, 12), "Materials/Vehicle/LampHousing",
                  pos=((i - 1.5) * 0.42 * k, 0.14 * k, 0.05 * k), rot=(90, 0, 0), layer=DRV) for i in range(4)]
    glow = obj("Light", active=False, layer=DRV, children=[
        mesh(e, "Glow%d" % i, cyl(0.1 * k, 0.02 * k, 12), "Materials/Lamp/Roof",
             pos=((i - 1.5) * 0.42 * k, 0.14 * k, 0.1 * k), rot=(90, 0, 0), layer=DRV, shadows=False)
        for i in range(4)] + [obj("Beam", pos=(0, 0.14 * k, 0.2 * k), comps=[
            e.comp("Light", lightType="Spot", color=[1, 0.85, 0.6], intensity=1.5, range=40, spotAngle=70)])])
    top1 = [mesh(e, "Bar", box(1.9 * k, 0.07 * k, 0.07 * k), chrome, pos=(0, 0.05 * k, 0), layer=DRV),
            mesh(e, "Base", box(2.0 * k, 0.05 * k, 0.25 * k), black, layer=DRV)] + lamps + [glow]
    out["Truck/Upgrade/Top/1"] = model("1", None, top1[:-1])
    out["Truck/Upgrade/Top/1"]["children"].append(glow)  # "Light" must be a direct child
    # Top 2: an amber beacon bar with a sun visor lip; modelled upright in item 1's frame.
    top2 = [mesh(e, "Visor", box(2.1 * k, 0.04 * k, 0.35 * k), black, pos=(0, 0, 0.1 * k), rot=(-8, 0, 0),
                 layer=DRV),
            mesh(e, "BeaconL", cyl(0.09 * k, 0.12 * k, 10), amber, pos=(-0.8 * k, 0.08 * k, 0), layer=DRV),
            mesh(e, "BeaconR", cyl(0.09 * k, 0.12 * k, 10), amber, pos=(0.8 * k, 0.08 * k, 0), layer=DRV),
            mesh(e, "Horns", cyl(0.05 * k, 0.6 * k, 8), chrome, pos=(0, 0.06 * k, -0.1 * k), rot=(0, 0, 90),
                 layer=DRV)]
    out["Truck/Upgrade/Top/2"] = model("2", item_frame("Top", 2), top2)
    # Middle 1-2: cab-side exhaust stacks; 3: a tool box on the frame.
    stack = lambda h: [mesh(e, "StackL", cyl(0.09 * k, h * k, 12), chrome, pos=(-1.05 * k, 0, 0), layer=DRV),
                       mesh(e, "StackR", cyl(0.09 * k, h * k, 12), chrome, pos=(1.05 * k, 0, 0), layer=DRV)]
    mid1 = stack(1.6) + [mesh(e, "Guard", box(0.22 * k, 0.6 * k, 0.05 * k), black, pos=(-1.05 * k, 0, 0.1 * k),
                              layer=DRV)]
    mid2 = stack(2.1) + [mesh(e, "Caps", box(2.3 * k, 0.05 * k, 0.12 * k), chrome, pos=(0, 1.05 * k, 0),
                              layer=DRV)]
    mid3 = [mesh(e, "Box", box(0.5 * k, 0.45 * k, 0.9 * k), "Materials/Vehicle/Chrome", layer=DRV),
            mesh(e, "Lid", box(0.52 * k, 0.04 * k, 0.92 * k), black, pos=(0, 0.24 * k, 0), layer=DRV)]
    out["Truck/Upgrade/Middle/1"] = model("1", None, mid1)
    out["Truck/Upgrade/Middle/2"] = model("2", item_frame("Middle", 2), mid2)
    out["Truck/Upgrade/Middle/3"] = model("3", item_frame("Middle", 3, "Renault"), mid3)
    # Bottom 1: a bull bar; 2: a lamp bar under the bumper; 3: a chrome spoiler lip.
    bot1 = [mesh(e, "Tube", cyl(0.05 * k, 2.3 * k, 10), chrome, rot=(0, 0, 90), layer=DRV),
            mesh(e, "Tube2", cyl(0.05 * k, 2.1 * k, 10), chrome, pos=(0, 0.22 * k, 0.02 * k), rot=(0, 0, 90),
                 layer=DRV),
            mesh(e, "PostL", cyl(0.05 * k, 0.3 * k, 8), chrome, pos=(-0.8 * k, 0.1 * k, 0), layer=DRV),
            mesh(e, "PostR", cyl(0.05 * k, 0.3 * k, 8), chrome, pos=(0.8 * k, 0.1 * k, 0), layer=DRV)]
    bot2 = [mesh(e, "Bar", box(2.2 * k, 0.08 * k, 0.08 * k), chrome, layer=DRV)] + [
        mesh(e, "Spot%d" % i, cyl(0.08 * k, 0.06 * k, 10), "Materials/Vehicle/LampHousing",
             pos=((i - 1.5) * 0.5 * k, 0.0, 0.06 * k), rot=(90, 0, 0), layer=DRV) for i in range(4)]
    bot3 = [mesh(e, "Lip", box(2.35 * k, 0.06 * k, 0.18 * k), chrome, layer=DRV),
            mesh(e, "Fins", box(2.0 * k, 0.12 * k, 0.04 * k), black, pos=(0, -0.06 * k, 0.06 * k), layer=DRV)]
    out["Truck/Upgrade/Bottom/1"] = model("1", None, bot1)
    out["Truck/Upgrade/Bottom/2"] = model("2", item_frame("Bottom", 2), bot2)
    out["Truck/Upgrade/Bottom/3"] = model("3", item_frame("Bottom", 3), bot3)
    # Without a catalogue row (Middle 3 on most trucks) an item keeps the placement its
    # template carries: a little outside the mount point, upright.
    # Middle 3 carries Renault's own row, which suits the trucks whose mount frame is alike.
    r3 = catalogue.find("Middle", "Renault", 3)
    out["Truck/Upgrade/Middle/3"].update(position=vec(*r3["pos"]), rotation=vec(*r3["rot"], n=3),
                                         scale=vec(*r3["scale"], n=5))
    return out


# ---- trucks

# The driver's eye: left-hand drive, above the cab floor and behind the windscreen.
SEAT_X, EYE_Y, EYE_BACK = -0.55, 1.85, 1.1

# What the mirror cameras draw: the world, the truck and its trailer.
MIRROR_LAYERS = ["Default", "TransparentFX", "Water", "Drv", "Road", "Terrain", "World", "Props", "Buildings", "Tree",
                 "Vehicle", "Traffic", "Trailer"]


def steering_wheel(e, pos):
    """The wheel: a hub (carrying the material the fog tint is applied to), three spokes and
    a rim of sixteen segments, standing nearly upright before the driver."""
    r, n = 0.22, 16
    rim = []
    for i in range(n):
        a = 2 * math.pi * i / n
        rim.append(mesh(e, "Rim%d" % i, box(2 * math.pi * r / n * 1.08, 0.035, 0.035), "Materials/Vehicle/SteeringWheel",
                        pos=(r * math.cos(a), 0, r * math.sin(a)), rot=(0, math.degrees(-a) + 90, 0), shadows=False))
    spokes = [mesh(e, "Spoke%d" % i, box(r, 0.025, 0.05), "Materials/Vehicle/SteeringWheel",
                   pos=(r / 2 * math.cos(a), 0, r / 2 * math.sin(a)), rot=(0, math.degrees(-a), 0), shadows=False)
              for i, a in enumerate((0, math.pi, 1.5 * math.pi))]
    return mesh(e, "Wheel", cyl(0.07, 0.06, 16), "Materials/Vehicle/SteeringWheel", pos=pos, rot=(-70, 0, 0),
                shadows=False, children=rim + spokes)


def cab_rev_ticks(e):
    """The cab's rev counter reads as the dashboard's does (0 to 2,500 rpm over 270 degrees,
    the same needle setting): a tick each 500 rpm, the last one red."""
    ticks = []
    for rpm in range(0, int(ui.DIAL_RPM) + 1, 500):
        a = ui.dial_angle(rpm)
        r = 0.058
        ticks.append(mesh(e, "Tick%d" % rpm, box(0.004, 0.014, 0.002),
                          "Materials/Vehicle/Needle" if rpm > ui.DIAL_RED_RPM else "Materials/Vehicle/DialTick",
                          pos=(r * math.sin(math.radians(a)), r * math.cos(math.radians(a)), 0), rot=(0, 0, -a),
                          shadows=False))
    return ticks


def cab_interior(e, cw, ch, cl):
    hy, fz = ch / 2, cl / 2
    ey = EYE_Y - hy  # eye height in the cab's frame
    dark, trim = "Materials/Vehicle/Interior", "Materials/Vehicle/Seat"
    screen_top = ch * 0.2 + ch * 0.165

    def mirror(side, x):
        cam = obj("Sag" if side == "R" else "Sol", pos=(x, 0, 0.02), rot=(4, 172 if side == "R" else 188, 0), comps=[
            e.comp("Camera", enabled=False, fieldOfView=28, near=0.3, far=400, cullingMask=MIRROR_LAYERS,
                   targetTexture="Textures/Mirror" + side, clearFlags="Skybox"),
            e.comp("MirrorCamera")])
        housing = mesh(e, "Housing" + side, box(0.1, 0.46, 0.24), "Materials/Vehicle/Black", pos=(x, 0, 0.1),
                       shadows=False)
        # Quads face -z, towards the driver.
        glass = mesh(e, "Glass" + side, quad(0.2, 0.4), "Materials/Vehicle/MirrorView" + side, pos=(x, 0, -0.03),
                     shadows=False)
        return [cam, housing, glass]

    return [
        mesh(e, "Interior", box(cw - 0.12, 0.5, 0.5), dark, pos=(0, ey - 0.55, fz - 0.3), shadows=False),
        mesh(e, "Hood", box(0.64, 0.06, 0.22), dark, pos=(SEAT_X, ey - 0.11, fz - 0.56), shadows=False),
        mesh(e, "Binnacle", box(0.6, 0.2, 0.12), dark, pos=(SEAT_X, ey - 0.24, fz - 0.54), shadows=False),
        obj("Canvas", pos=(SEAT_X, ey - 0.21, fz - 0.605), rot=(15, 0, 0), children=[
            mesh(e, "Dial", quad(0.56, 0.15), "Materials/Vehicle/Dial", pos=(0, 0, 0.005),
                 shadows=False),
            mesh(e, "RpmRing", quad(0.14, 0.14), "Materials/Vehicle/DialRing", pos=(-0.12, 0, 0.002),
                 shadows=False),
            mesh(e, "KmhRing", quad(0.14, 0.14), "Materials/Vehicle/DialRing", pos=(0.12, 0, 0.002),
                 shadows=False),
            obj("RpmScale", pos=(-0.12, 0, 0.001), children=cab_rev_ticks(e)),
            obj("RpmNeedle", pos=(-0.12, 0, 0), children=[
                mesh(e, "Needle", box(0.008, 0.065, 0.004), "Materials/Vehicle/Needle", pos=(0, 0.03, 0),
                     shadows=False)]),
            obj("KmhNeedle", pos=(0.12, 0, 0), children=[
                mesh(e, "Needle", box(0.008, 0.065, 0.004), "Materials/Vehicle/Needle", pos=(0, 0.03, 0),
                     shadows=False)]),
        ]),
        steering_wheel(e, (SEAT_X, ey - 0.46, fz - 0.70)),
        mesh(e, "Seat", box(0.6, 0.9, 0.6), trim, pos=(SEAT_X, ey - 0.9, fz - EYE_BACK - 0.3)),
        mesh(e, "Bunk", box(cw - 0.3, 0.5, 0.7), trim, pos=(0, -hy + 0.6, -fz + 0.45)),
        mesh(e, "PillarL", box(0.14, ch * 0.36, 0.14), dark, pos=(-cw / 2 + 0.07, ch * 0.2, fz - 0.08), rot=(-6, 0, 0),
             shadows=False),
        mesh(e, "PillarR", box(0.14, ch * 0.36, 0.14), dark, pos=(cw / 2 - 0.07, ch * 0.2, fz - 0.08), rot=(-6, 0, 0),
             shadows=False),
        mesh(e, "Header", box(cw, 0.16, 0.5), trim, pos=(0, screen_top + 0.06, fz - 0.25), shadows=False),
        mesh(e, "DoorL", box(0.05, 0.8, cl * 0.7), dark, pos=(-cw / 2 + 0.03, ey - 0.6, fz - cl * 0.35), shadows=False),
        mesh(e, "DoorR", box(0.05, 0.8, cl * 0.7), dark, pos=(cw / 2 - 0.03, ey - 0.6, fz - cl * 0.35), shadows=False),
        obj("Mirror", pos=(0, ch * 0.18, fz - 0.2), children=mirror("R", cw / 2 + 0.32) + mirror("L", -cw / 2 - 0.32)),
        # The wipers rest along the foot of the windscreen.
        obj("Wiper", pos=(0, ch * 0.2 - ch * 0.165 + 0.06, fz + 0.04), children=[
            obj("Wiper1", pos=(-0.95, 0, 0), rot=(0, 0, -84), comps=[e.comp("WiperAnim")], children=[
                mesh(e, "Blade", box(0.03, 0.8, 0.02), "Materials/Vehicle/Black", pos=(0, 0.4, 0), shadows=False)]),
            obj("Wiper2", pos=(0.05, 0, 0), rot=(0, 0, -84), comps=[e.comp("WiperAnim")], children=[
                mesh(e, "Blade", box(0.03, 0.8, 0.02), "Materials/Vehicle/Black", pos=(0, 0.4, 0), shadows=False)]),
            mesh(e, "Rain", quad(cw - 0.3, ch * 0.32), "Materials/Vehicle/RainDrops", pos=(0, 0.45, -0.05),
                 active=False, shadows=False, extra=[e.comp("WindscreenDrops")]),
        ]),
    ]


# Seven forward ratios; the dashboard shows them as the gears of a twelve-speed box
# (D2, D5, D6, D8, D10, D11, D12).
GEARS = 7


def truck_template(e, name):
    t = TRUCKS[name]
    cw, ch, cl = t["cab"]
    wb = t["wb"]
    zf, zr = wb / 2, -wb / 2
    rear = [zr] if t["axles"] == 2 else [zr + 0.68, zr - 0.68]
    cab_front = zf + 1.35 + t["nose"]
    cab_bottom = 1.05
    cab_cz = cab_front - cl / 2
    head_pos = (0, cab_bottom + ch / 2, cab_cz)
    paint_head = "Materials/Trucks/%s/Paint" % name
    paint_body = "Materials/Trucks/%s/Body" % name
    grille = "Materials/Trucks/%s/Grille" % name
    trim = "Materials/Trucks/%s/Trim" % name
    tail = min(rear) - 1.0
    fifth = (0, FIFTH_WHEEL_Y, min(rear) + (0.35 if t["axles"] == 2 else 0.55))

    # -- the cab: everything here moves with the cab suspension
    hy = ch / 2  # the cab mesh is centred on the Head object, raised so its floor is at cab_bottom
    cab_parts = [
        mesh(e, "Windscreen", box(cw - 0.18, ch * 0.33, 0.04), "Materials/Vehicle/Glass",
             pos=(0, ch * 0.2, cl / 2 + 0.01), rot=(-6, 0, 0), layer=DRV, shadows=False),
        mesh(e, "SideWindowL", box(0.04, ch * 0.26, cl * 0.36), "Materials/Vehicle/Glass",
             pos=(-cw / 2 - 0.005, ch * 0.2 + 0.05, cl * 0.25), layer=DRV, shadows=False),
        mesh(e, "SideWindowR", box(0.04, ch * 0.26, cl * 0.36), "Materials/Vehicle/Glass",
             pos=(cw / 2 + 0.005, ch * 0.2 + 0.05, cl * 0.25), layer=DRV, shadows=False),
        mesh(e, "Grille", box(cw * 0.62, ch * 0.30, 0.05), grille, pos=(0, -ch * 0.17, cl / 2 + 0.02), layer=DRV),
        mesh(e, "Badge", box(0.5, 0.12, 0.03), trim, pos=(0, -ch * 0.01, cl / 2 + 0.04), layer=DRV),
        mesh(e, "Bumper", box(cw + 0.04, 0.42, 0.35), "Materials/Trucks/%s/Bumper" % name,
             pos=(0, -hy - 0.05, cl / 2 - 0.05), layer=DRV),
        mesh(e, "StepL", box(0.06, 0.5, 0.5), "Materials/Vehicle/Black", pos=(-cw / 2 + 0.02, -hy + 0.15, cl * 0.2),
             layer=DRV),
        mesh(e, "StepR", box(0.06, 0.5, 0.5), "Materials/Vehicle/Black", pos=(cw / 2 - 0.02, -hy + 0.15, cl * 0.2),
             layer=DRV),
        mesh(e, "MirrorL", box(0.08, 0.45, 0.22), "Materials/Vehicle/Black",
             pos=(-cw / 2 - 0.32, ch * 0.18, cl / 2 - 0.2), layer=DRV),
        mesh(e, "MirrorR", box(0.08, 0.45, 0.22), "Materials/Vehicle/Black",
             pos=(cw / 2 + 0.32, ch * 0.18, cl / 2 - 0.2), layer=DRV),
        mesh(e, "MirrorArmL", box(0.32, 0.04, 0.04), "Materials/Vehicle/Black",
             pos=(-cw / 2 - 0.16, ch * 0.18, cl / 2 - 0.2), layer=DRV),
        mesh(e, "MirrorArmR", box(0.32, 0.04, 0.04), "Materials/Vehicle/Black",
             pos=(cw / 2 + 0.16, ch * 0.18, cl / 2 - 0.2), layer=DRV),
    ]
    if t.get("diagonal"):
        cab_parts.append(mesh(e, "Stripe", box(cw * 0.72, 0.06, 0.03), trim, pos=(0, -ch * 0.17, cl / 2 + 0.05),
                              rot=(0, 0, 24), layer=DRV))
    if t["visor"]:
        cab_parts.append(mesh(e, "Visor", box(cw - 0.1, 0.05, 0.32), "Materials/Vehicle/Black",
                              pos=(0, ch * 0.35, cl / 2 + 0.12), rot=(-10, 0, 0), layer=DRV))
    if t["roof"] == "space":
        cab_parts.append(mesh(e, "RoofCap", box(cw - 0.08, 0.3, cl - 0.1), paint_head, pos=(0, hy + 0.13, -0.02),
                              layer=DRV))
    if t["roof"] == "sloped" or t["spoiler"]:
        cab_parts.append(mesh(e, "Spoiler", box(cw - 0.15, 0.06, 1.3), paint_head,
                              pos=(0, hy + 0.28, -0.25), rot=(-14, 0, 0), layer=DRV))
        cab_parts.append(mesh(e, "SpoilerSideL", box(0.05, t["spoiler"] or 0.45, 1.1), paint_head,
                              pos=(-cw / 2 + 0.1, hy + 0.18, -0.3), layer=DRV))
        cab_parts.append(mesh(e, "SpoilerSideR", box(0.05, t["spoiler"] or 0.45, 1.1), paint_head,
                              pos=(cw / 2 - 0.1, hy + 0.18, -0.3), layer=DRV))
    if t["round_"]:
        cab_parts.append(mesh(e, "RoofEdge", cyl(0.2, cw - 0.1, 12), paint_head, pos=(0, hy - 0.05, cl / 2 - 0.15),
                              rot=(0, 0, 90), layer=DRV))
    if t["nose"]:
        cab_parts.append(mesh(e, "Nose", box(cw * 0.86, 0.75, t["nose"] + 0.1), paint_head,
                              pos=(0, -hy + 0.25, cl / 2 + t["nose"] / 2 - 0.05), layer=DRV))
    if t.get("roofLamps"):
        cab_parts += [mesh(e, "RoofLamp%d" % i, box(0.14, 0.08, 0.06), "Materials/Vehicle/AmberGlass",
                           pos=((i - 2) * 0.3, hy - 0.05, cl / 2 + 0.02), layer=DRV, shadows=False)
                      for i in range(5)]
    # Lamp housings (unlit glass) on the cab front.
    lamp_y = {"low": -hy + 0.35, "mid": -hy + 0.42, "tall": -hy + 0.55, "slim": -hy + 0.48}[t["lamps"]]
    lamp_h = 0.32 if t["lamps"] == "tall" else 0.2
    for side, x in (("L", -1), ("R", 1)):
        cab_parts.append(mesh(e, "Lamp" + side, box(0.42, lamp_h, 0.06), "Materials/Vehicle/LampHousing",
                              pos=(x * (cw / 2 - 0.3), lamp_y, cl / 2 + 0.02), layer=DRV, shadows=False))

    # The cab interior: hidden outside the cab view, drawn on "Default" inside it. Laid out
    # around the driver's eye (the seat point "CameraPos/1", pitched 10 degrees down): the
    # dashboard and its instrument hood ahead, the wheel low in the view, the pillars and
    # door tops framing the windscreen, and the two mirror cameras on the mirror arms.
    interior = obj("Interior", active=False, children=cab_interior(e, cw, ch, cl))
    top_pos, top_rot = mount_pose("Top", name, (0, hy + 0.02, cl / 2 - 0.35))
    head = obj("Head", pos=head_pos, layer=DRV, comps=[
        e.comp("MeshFilter", mesh=box(cw, ch, cl)),
        e.comp("MeshRenderer", material=paint_head),
        # A light cab hung from a pivot a little above its centre of mass: it hangs upright
        # at rest (a pivot below would tip it onto its stops, the drives being soft) and
        # nods and sways with the truck's braking, pulling and cornering.
        e.comp("Rigidbody", mass=40, drag=0.05, angularDrag=2.0),
        e.comp("ConfigurableJoint", connectedBody=name, anchor=vec(0, 0.3, 0),
               xMotion="Locked", yMotion="Locked", zMotion="Locked",
               angularXMotion="Limited", angularYMotion="Locked", angularZMotion="Limited",
               lowAngularXLimit={"limit": -4}, highAngularXLimit={"limit": 4}, angularZLimit={"limit": 3},
               autoConfigureConnectedAnchor=True,
               angularXDrive={"positionSpring": 120, "positionDamper": 20, "maximumForce": 3.4e38},
               angularYZDrive={"positionSpring": 400, "positionDamper": 100, "maximumForce": 3.4e38}),
    ], children=cab_parts + [interior, obj("Upgrade", layer=DRV, children=[
        obj("Top", pos=top_pos, rot=top_rot, layer=DRV)])])

    # -- the body: painted side fairings between the axles, with the frame and its parts
    z1, z2 = zf - 0.7, max(rear) + 0.7
    by, bz = 0.75, (z1 + z2) / 2
    rel = lambda x, y, z: (x, y - by, z - bz)
    frame_len = cab_front - 0.4 - tail
    body_children = [
        mesh(e, "RailL", box(0.12, 0.3, frame_len), "Materials/Vehicle/Frame",
             pos=rel(-0.45, 0.95, tail + frame_len / 2), layer=DRV),
        mesh(e, "RailR", box(0.12, 0.3, frame_len), "Materials/Vehicle/Frame",
             pos=rel(0.45, 0.95, tail + frame_len / 2), layer=DRV),
        mesh(e, "FifthWheel", cyl(0.55, 0.1, 16), "Materials/Vehicle/DarkGrey",
             pos=rel(0, FIFTH_WHEEL_Y - 0.06, fifth[2]), layer=DRV),
        mesh(e, "Tank", cyl(0.33, 1.2, 14), "Materials/Vehicle/Chrome", pos=rel(-0.95, 0.72, bz),
             rot=(90, 0, 0), layer=DRV),
        mesh(e, "Battery", box(0.5, 0.5, 0.8), "Materials/Vehicle/Black", pos=rel(0.95, 0.72, bz), layer=DRV),
        mesh(e, "Exhaust", cyl(0.08, 1.4, 10), "Materials/Vehicle/Chrome",
             pos=rel(0.85, cab_bottom + ch - 0.5, cab_front - cl - 0.12), layer=DRV),
        mesh(e, "Deck", box(1.6, 0.06, 0.6), "Materials/Vehicle/DarkGrey",
             pos=rel(0, 1.2, cab_front - cl - 0.4), layer=DRV),
    ]
    for i, z in enumerate(rear):
        body_children.append(mesh(e, "Fender%d" % i, box(2.5, 0.08, 1.2 if t["axles"] == 2 else 0.9),
                                  "Materials/Vehicle/Black", pos=rel(0, WHEEL_R * 2 + 0.1, z), layer=DRV))
    if t.get("skirts"):
        body_children.append(mesh(e, "SkirtLow", box(2.48, 0.2, z1 - z2), paint_body, pos=rel(0, 0.4, bz),
                                  layer=DRV))
    body = obj("Body", pos=(0, by, bz), layer=DRV, comps=[
        e.comp("MeshFilter", mesh=box(2.44, 0.6, max(0.6, z1 - z2))),
        e.comp("MeshRenderer", material=paint_body)], children=body_children)

    # -- lights
    lamp_z = cab_front + 0.05
    lamp_world_y = cab_bottom + hy + lamp_y
    lights = obj("Lights", layer=DRV, children=[
        obj("HeadLight", pos=(0, lamp_world_y, lamp_z), layer=DRV, active=False, children=[
            obj("Projector", pos=(0, 0, 0.1), rot=(6, 0, 0), layer=DRV, comps=[
                e.comp("Projector", near=0.3, far=50, fieldOfView=70, aspectRatio=1.6,
                       material="Materials/Lamp/Projector")]),
            _signs().headlight_pool(e, lamp_world_y, "World"),
            mesh(e, "Head", box(0.4, lamp_h * 0.9, 0.04), "Materials/Lamp/Head", pos=(-(cw / 2 - 0.3), 0, 0),
                 layer=DRV, shadows=False, children=[
                     mesh(e, "Right", box(0.4, lamp_h * 0.9, 0.04), "Materials/Lamp/Head",
                          pos=(2 * (cw / 2 - 0.3), 0, 0), layer=DRV, shadows=False)]),
        ]),
        lamp_pair(e, "Brake", "Materials/Lamp/Brake", 1.05, 0.95, tail - 0.02, (0.2, 0.14, 0.04)),
        lamp_pair(e, "Reverse", "Materials/Lamp/Reverse", 0.8, 0.95, tail - 0.02, (0.12, 0.12, 0.04)),
        side_lamp(e, "IndicatorLeft", "Materials/Lamp/Indicator", -(cw / 2 - 0.05),
                  lamp_world_y, [lamp_z - 0.01], (0.14, lamp_h * 0.8, 0.05)),
        side_lamp(e, "IndicatorRight", "Materials/Lamp/Indicator", cw / 2 - 0.05,
                  lamp_world_y, [lamp_z - 0.01], (0.14, lamp_h * 0.8, 0.05)),
    ])
    # The rear indicators are part of the same objects.
    lights["children"][3]["children"].append(mesh(e, "Rear", box(0.16, 0.14, 0.04), "Materials/Lamp/Indicator",
                                                  pos=(-1.22, 0.95, tail - 0.02), layer=DRV, shadows=False))
    lights["children"][4]["children"].append(mesh(e, "Rear", box(0.16, 0.14, 0.04), "Materials/Lamp/Indicator",
                                                  pos=(1.22, 0.95, tail - 0.02), layer=DRV, shadows=False))
    # Unlit tail lamp housings, seen when the lamps are off.
    tail_glass = mesh(e, "TailLamps", box(2.5, 0.16, 0.05), "Materials/Vehicle/TailGlass",
                      pos=(0, 0.95, tail), layer=DRV, shadows=False)

    mid_pos, mid_rot = mount_pose("Middle", name, (0, cab_bottom + 1.0, cab_front - cl - 0.2))
    bot_pos, bot_rot = mount_pose("Bottom", name, (0, cab_bottom - 0.05, cab_front + 0.25))
    chassis = obj("Chassis", layer=DRV, comps=[e.comp("Drv_Chassis")], children=[
        body, head,
        mesh(e, "Shadow", quad(2.8, cab_front - tail + 0.4), "Materials/Shadow", pos=(0, 0.03, (cab_front + tail) / 2),
             rot=(90, 0, 0), layer=DRV, shadows=False),
        lights, tail_glass,
        obj("Upgrade", layer=DRV, children=[obj("Middle", pos=mid_pos, rot=mid_rot, layer=DRV),
                                            obj("Bottom", pos=bot_pos, rot=bot_rot, layer=DRV)]),
    ])

    wheels = [("FL", -TRACK, zf, False), ("FR", TRACK, zf, False)]
    rear_names = [("RL", "RR")] if t["axles"] == 2 else [("RL", "RR"), ("RL2", "RR2")]
    for (l, r), z in zip(rear_names, rear):
        wheels += [(l, -TRACK + 0.12, z, True), (r, TRACK - 0.12, z, True)]
    models = obj("Wheel Models", layer=DRV, children=[
        wheel_model(e, n, (x, WHEEL_R, z), dual) for n, x, z, dual in wheels])
    spring, damper = suspension(t["mass"] + 450, len(wheels), margin=1.5)
    colliders = obj("Wheel Colliders", layer=DRV, children=[
        wheel_collider(e, n, (x, WHEEL_R + 0.15, z), spring=spring, damper=damper, front=not dual)
        for n, x, z, dual in wheels])

    path = lambda n: name + "/Wheel Colliders/" + n
    mpath = lambda n: name + "/Wheel Models/" + n
    front = [n for n, _, _, d in wheels if not d]
    back = [n for n, _, _, d in wheels if d]
    length = cab_front - tail
    sounds = obj("Sounds", children=[
        audio(e, "Stick", 0.6, spatial=0, clip="Audio/Click"), audio(e, "Blinker", 0.5, spatial=0, clip="Audio/Blinker"),
        audio(e, "Reverse", 0.6, loop=True, clip="Audio/ReverseBeep"), audio(e, "AirBrake", 0.9, clip="Audio/AirBrake1"),
        audio(e, "BrakeOff", 0.9, clip="Audio/BrakeOff"), audio(e, "Retarder", 0.5, loop=True, clip="Audio/Retarder"),
        audio(e, "Horn", 1.0, loop=True, clip="Audio/Horn" if name not in ("Scania", "Volvo") else "Audio/HornLow")])
    root = obj(name, tag="Player", layer=DRV, comps=[
        # The air and the tyres hold the truck back (the controller's drag, the wheels'
        # rolling resistance), not a damping of the body's speed.
        e.comp("Rigidbody", mass=t["mass"], drag=0, angularDrag=0.3),
        # The frame's box stays above the wheels' suspension rays (they start at the top of
        # the travel, 0.67 m up) and below the fifth wheel, so that the truck backs under a
        # trailer's front.
        e.comp("BoxCollider", center=vec(0, 1.0, (cab_front + tail) / 2), size=vec(2.4, 0.4, length)),
        e.comp("BoxCollider", center=vec(0, cab_bottom + hy, cab_cz), size=vec(cw, ch, cl)),
        e.comp("Drv_CarControllerV3", maxspeed=t["top"], engineTorque=t["torque"], maxEngineRPM=t["rpm"],
               minEngineRPM=650, totalGears=GEARS, firstGearRatio=t.get("first", 12.0),
               topGearRatio=t.get("topRatio", 0.8), finalRatio=t.get("final", 3.1), gearShiftingDelay=0.45,
               brakeTorque=round(t["mass"] * 1.2), handbrakeTorque=16000, steerAngle=36, highspeedsteerAngle=9,
               airDragArea=DRAG_AREA[t["roof"]],
               automaticGear=True, COM=name + "/COM", frontWheels=[path(n) for n in front],
               rearWheels=[path(n) for n in back], frontWheelModels=[mpath(n) for n in front],
               rearWheelModels=[mpath(n) for n in back],
               engineClips=["Audio/Engine%d" % i for i in range(5)], engineStartClip="Audio/EngineStart",
               engineStopClip="Audio/EngineStop"),
        e.comp("TruckDamage"),
    ], children=[
        chassis, models, colliders,
        obj("COM", pos=(0, 0.85, 0.35)),
        obj("CameraPos", children=[obj("1", pos=(SEAT_X, cab_bottom + EYE_Y, cab_front - EYE_BACK), rot=(10, 0, 0))]),
        obj("Static", layer=DRV, children=[
            obj("ConnectPoint", pos=fifth),
            obj("ConnectCollider", pos=fifth, layer=DRV, comps=[
                e.comp("BoxCollider", size=vec(0.8, 0.5, 0.8), isTrigger=True)])]),
        sounds,
        obj("All Audio Sources"),
        obj("All Contact Particles"),
        obj("PlayerTraffic", tag="PlayerTraffic", layer=DRV, comps=[
            e.comp("BoxCollider", center=vec(0, 1.6, (cab_front + tail) / 2), size=vec(2.6, 3.2, length + 0.4),
                   isTrigger=True)]),
    ])
    return root


def truck_materials():
    out = {}
    for name, t in TRUCKS.items():
        # The cab and body are light grey: "Grey" paint means no paint texture, so this
        # base shows; the other colours tint it through the paint texture.
        base = {"asset": "Material", "shader": "Standard", "color": "#C9CCD1",
                "floats": {"_Glossiness": 0.75, "_Metallic": 0.25}}
        out["Materials/Trucks/%s/Paint" % name] = dict(base)
        out["Materials/Trucks/%s/Body" % name] = dict(base)
        out["Materials/Trucks/%s/Grille" % name] = {"asset": "Material", "shader": "Standard", "color": t["grille"],
                                                    "floats": {"_Glossiness": 0.8, "_Metallic": 0.7}}
        out["Materials/Trucks/%s/Trim" % name] = {"asset": "Material", "shader": "Standard", "color": t["trim"],
                                                  "floats": {"_Glossiness": 0.9, "_Metallic": 1.0}}
        out["Materials/Trucks/%s/Bumper" % name] = {"asset": "Material", "shader": "Standard",
                                                    "color": t["bumper"], "floats": {"_Glossiness": 0.4}}
    return out


# ---- trailers: the root stands at the king-pin (its "Static/ConnectPoint" is the origin),
# so coupling puts the trailer exactly on the truck's fifth wheel.

TRAILERS = ["CurtainSide", "Container", "FoodTank", "CementTank", "Refrigerated ", "Woods", "FlatBed",
            "CarTransporter", "OpenTop", "Gooseneck", "Tipper", "Overweight"]


def _deck(e, length, front, y=0.0, width=2.5, thick=0.25, mat="Materials/Vehicle/Frame"):
    return mesh(e, "Deck", box(width, thick, length), mat, pos=(0, y, front - length / 2), layer=DRV)


# A trailer's body clears the fifth wheel by CLEAR metres over the first OVER metres of it,
# where the tractor stands when coupled (a tractor ends at most 1.6 m behind its fifth wheel).
CLEAR = 0.3
OVER = 3.4


def trailer_template(e, name):
    k = FIFTH_WHEEL_Y        # the origin's height above the ground when standing
    front = 1.2              # body front ahead of the king-pin
    L = 13.6
    axles = 3
    mass = 7000
    min_dist = 15
    parts, extras = [], []
    body_rot = (0, 0, 0)
    body_mesh, body_mat, body_pos = box(2.55, 2.7, L), "Materials/Cargo/Curtain", (0, 1.5, front - L / 2)
    deck_y = 0.05

    if name == "CurtainSide":
        parts = [mesh(e, "Roof", box(2.58, 0.08, L), "Materials/Vehicle/DarkGrey", pos=(0, 1.39, 0), layer=DRV),
                 mesh(e, "Front", box(2.58, 2.7, 0.08), "Materials/Vehicle/LampHousing", pos=(0, 0, L / 2), layer=DRV),
                 mesh(e, "Doors", box(2.58, 2.7, 0.08), "Materials/Vehicle/DarkGrey", pos=(0, 0, -L / 2), layer=DRV)]
        mass = 7500
    elif name == "Container":
        body_mesh, body_mat, body_pos = box(2.44, 2.59, 6.06), "Materials/Cargo/ContainerRed", (0, 1.5, front - 3.1)
        parts = [mesh(e, "Container2", box(2.44, 2.59, 6.06), "Materials/Cargo/ContainerBlue", pos=(0, 0, -6.2),
                      layer=DRV),
                 mesh(e, "Skeleton", box(2.3, 0.2, L), "Materials/Vehicle/Frame", pos=(0, -1.39, -3.7), layer=DRV)]
        mass = 6200
    elif name == "FoodTank":
        # The tank's axis is its local y; the body is turned to lie along the trailer.
        body_mesh, body_mat, body_pos, body_rot = cyl(1.15, 11.6, 24), "Materials/Cargo/Steel", (0, 1.3, front - 6.2), (90, 0, 0)
        parts = [mesh(e, "CapFront", sphere(1.15, 24, 8), "Materials/Cargo/Steel", pos=(0, 5.8, 0),
                      scale=(1, 0.25, 1), layer=DRV),
                 mesh(e, "CapRear", sphere(1.15, 24, 8), "Materials/Cargo/Steel", pos=(0, -5.8, 0),
                      scale=(1, 0.25, 1), layer=DRV)]
        extras = [mesh(e, "Walkway", box(0.6, 0.05, 11.0), "Materials/Vehicle/DarkGrey", pos=(0, 2.47, front - 6.2),
                       layer=DRV),
                  mesh(e, "Ladder", box(0.5, 2.0, 0.05), "Materials/Vehicle/Chrome", pos=(0, 1.3, front - 12.25),
                       layer=DRV),
                  _deck(e, L, front, y=0.0, width=1.2)]
        mass = 8000
    elif name == "CementTank":
        body_mesh, body_mat, body_pos, body_rot = cyl(1.25, 9.0, 20), "Materials/Cargo/Cement", (0, 1.55, front - 6.4), (90, 0, 0)
        parts = [mesh(e, "CapFront", sphere(1.25, 20, 8), "Materials/Cargo/Cement", pos=(0, 4.5, 0),
                      scale=(1, 0.35, 1), layer=DRV),
                 mesh(e, "CapRear", sphere(1.25, 20, 8), "Materials/Cargo/Cement", pos=(0, -4.5, 0),
                      scale=(1, 0.35, 1), layer=DRV)]
        extras = [mesh(e, "Hopper%d" % i, cyl(0.55, 1.2, 12), "Materials/Cargo/Cement", pos=(0, 0.2, front - 6.4 + z),
                       layer=DRV) for i, z in enumerate((-3.0, 0.0, 3.0))] + [
            mesh(e, "Pipe", cyl(0.1, 9.5, 8), "Materials/Vehicle/Chrome", pos=(0.9, 0.5, front - 6.4), rot=(90, 0, 0),
                 layer=DRV),
            _deck(e, L, front, y=-0.1, width=1.2)]
        mass = 7800
    elif name == "Refrigerated ":
        body_mat = "Materials/Cargo/Reefer"
        parts = [mesh(e, "Unit", box(2.0, 1.6, 0.6), "Materials/Vehicle/LampHousing", pos=(0, 0.3, L / 2 + 0.3),
                      layer=DRV),
                 mesh(e, "Grill", box(1.6, 1.1, 0.05), "Materials/Vehicle/Black", pos=(0, 0.3, L / 2 + 0.61),
                      layer=DRV),
                 mesh(e, "StripeL", box(0.02, 0.35, L - 0.5), "Materials/Cargo/ReeferStripe", pos=(-1.28, -0.6, 0),
                      layer=DRV),
                 mesh(e, "StripeR", box(0.02, 0.35, L - 0.5), "Materials/Cargo/ReeferStripe", pos=(1.28, -0.6, 0),
                      layer=DRV)]
        mass = 8200
    elif name in ("Woods", "FlatBed"):
        body_mesh, body_mat, body_pos = box(2.5, 0.25, L), "Materials/Cargo/Deck", (0, deck_y, front - L / 2)
        if name == "Woods":
            parts = [mesh(e, "Stake%d%s" % (i, s), box(0.1, 2.0, 0.1), "Materials/Vehicle/Frame",
                          pos=(x, 1.1, L / 2 - 1.5 - i * 3.4), layer=DRV)
                     for i in range(4) for s, x in (("L", -1.2), ("R", 1.2))]
            for stack in range(3):
                zc = L / 2 - 2.3 - stack * 4.3
                for row, (n, y) in enumerate(((5, 0.45), (4, 1.05), (3, 1.6))):
                    for j in range(n):
                        x = (j - (n - 1) / 2) * 0.46
                        parts.append(mesh(e, "Log%d_%d_%d" % (stack, row, j), cyl(0.24, 4.0, 10),
                                          "Materials/Cargo/Wood", pos=(x, y, zc), rot=(90, 0, 0), layer=DRV,
                                          children=[]))
            mass = 6500
        else:
            parts = [mesh(e, "Crate%d" % i, box(2.2, 1.3, 2.4), "Materials/Cargo/Tarp", pos=(0, 0.78, L / 2 - 2 - i * 3.2),
                          layer=DRV) for i in range(3)] + [
                mesh(e, "Coil", cyl(0.9, 1.6, 20), "Materials/Cargo/Steel", pos=(0, 1.03, -L / 2 + 1.8),
                     rot=(0, 0, 90), layer=DRV)]
            mass = 6000
    elif name == "CarTransporter":
        body_mesh, body_mat, body_pos = box(2.5, 0.2, L), "Materials/Vehicle/Frame", (0, deck_y - 0.2, front - L / 2)
        cars = ["CarRed", "CarWhite", "CarBlack", "CarBlue", "CarSilver", "CarGreen"]
        parts = [mesh(e, "UpperDeck", box(2.5, 0.12, L - 1), "Materials/Vehicle/DarkGrey", pos=(0, 1.75, -0.3),
                      layer=DRV)]
        parts += [mesh(e, "Post%d%s" % (i, s), box(0.12, 1.9, 0.12), "Materials/Vehicle/DarkGrey",
                       pos=(x, 0.85, L / 2 - 1 - i * 3.8), layer=DRV)
                  for i in range(4) for s, x in (("L", -1.2), ("R", 1.2))]
        for i, c in enumerate(cars):
            deck = i // 3
            z = L / 2 - 2.4 - (i % 3) * 4.3
            y = 0.62 + deck * 1.82
            parts.append(mesh(e, "Car%d" % i, box(1.8, 0.7, 4.0), "Materials/Cargo/" + c, pos=(0, y, z), layer=DRV,
                              children=[mesh(e, "Roof", box(1.5, 0.5, 2.0), "Materials/Cargo/" + c,
                                             pos=(0, 0.55, -0.2), layer=DRV),
                                        mesh(e, "Glass", box(1.52, 0.4, 2.02), "Materials/Vehicle/Glass",
                                             pos=(0, 0.52, -0.2), scale=(1.0, 0.8, 0.99), layer=DRV)]))
        mass = 5500
        min_dist = 16
    elif name == "OpenTop":
        body_mesh, body_mat, body_pos = box(2.5, 0.2, L), "Materials/Vehicle/DarkGrey", (0, deck_y, front - L / 2)
        parts = [mesh(e, "WallL", box(0.08, 1.6, L), "Materials/Cargo/ContainerBlue", pos=(-1.25, 0.9, 0), layer=DRV),
                 mesh(e, "WallR", box(0.08, 1.6, L), "Materials/Cargo/ContainerBlue", pos=(1.25, 0.9, 0), layer=DRV),
                 mesh(e, "WallF", box(2.5, 1.6, 0.08), "Materials/Cargo/ContainerBlue", pos=(0, 0.9, L / 2), layer=DRV),
                 mesh(e, "WallB", box(2.5, 1.6, 0.08), "Materials/Cargo/ContainerBlue", pos=(0, 0.9, -L / 2), layer=DRV),
                 mesh(e, "Load", box(2.4, 1.3, L - 0.2), "Materials/Cargo/Gravel", pos=(0, 0.75, 0), layer=DRV),
                 mesh(e, "Heap", sphere(1.6, 12, 6), "Materials/Cargo/Gravel", pos=(0, 1.35, 0), scale=(0.7, 0.3, 3.5),
                      layer=DRV)]
        mass = 7000
    elif name == "Gooseneck":
        body_mesh, body_mat, body_pos = box(2.5, 0.25, 3.2), "Materials/Vehicle/Frame", (0, 0.05, front - 1.6)
        parts = [mesh(e, "Neck", box(1.6, 0.9, 0.5), "Materials/Vehicle/Frame", pos=(0, -0.5, -1.8), layer=DRV),
                 mesh(e, "LowDeck", box(2.9, 0.22, 6.0), "Materials/Cargo/Deck", pos=(0, -0.75, -5.0), layer=DRV),
                 mesh(e, "RearDeck", box(2.6, 0.25, 4.2), "Materials/Cargo/Deck", pos=(0, 0, -10.1), layer=DRV),
                 mesh(e, "Machine", box(2.5, 1.3, 3.6), "Materials/Cargo/Machine", pos=(0, 0.0, -5.0), layer=DRV),
                 mesh(e, "MachineCab", box(1.1, 1.1, 1.2), "Materials/Cargo/Machine", pos=(-0.6, 1.2, -4.2), layer=DRV),
                 mesh(e, "Boom", box(0.35, 0.35, 4.8), "Materials/Cargo/Machine", pos=(0.5, 1.0, -6.6), rot=(-15, 0, 0),
                      layer=DRV),
                 mesh(e, "TrackL", box(0.5, 0.7, 3.8), "Materials/Vehicle/Black", pos=(-1.0, -0.45, -5.0), layer=DRV),
                 mesh(e, "TrackR", box(0.5, 0.7, 3.8), "Materials/Vehicle/Black", pos=(1.0, -0.45, -5.0), layer=DRV)]
        mass = 9000
        axles = 3
    elif name == "Tipper":
        body_mesh, body_mat, body_pos = box(2.5, 1.5, 9.5), "Materials/Cargo/Tipper", (0, 1.0, front - 5.2)
        parts = [mesh(e, "Ram", cyl(0.16, 1.8, 10), "Materials/Vehicle/Chrome", pos=(0, 0.2, 4.9), rot=(20, 0, 0),
                      layer=DRV),
                 mesh(e, "Rim", box(2.6, 0.1, 9.6), "Materials/Vehicle/Black", pos=(0, 0.78, 0), layer=DRV),
                 mesh(e, "Frame", box(1.2, 0.3, 11.0), "Materials/Vehicle/Frame", pos=(0, -0.95, -0.5), layer=DRV),
                 mesh(e, "Tail", box(2.5, 1.5, 0.1), "Materials/Vehicle/DarkGrey", pos=(0, 0, -4.8), layer=DRV)]
        mass = 7200
        L = 10.5
    elif name == "Overweight":
        body_mesh, body_mat, body_pos = box(3.0, 0.35, 14.5), "Materials/Vehicle/Frame", (0, -0.05, front - 7.4)
        parts = [mesh(e, "Load", box(2.9, 2.4, 5.5), "Materials/Cargo/Transformer", pos=(0, 1.4, -0.5), layer=DRV),
                 mesh(e, "Fins", box(3.1, 1.8, 0.2), "Materials/Cargo/Transformer", pos=(0, 1.3, 2.5), layer=DRV),
                 mesh(e, "Bushing%d" % 0, cyl(0.25, 1.2, 10), "Materials/Vehicle/LampHousing", pos=(-0.8, 3.1, -0.5),
                      layer=DRV),
                 mesh(e, "Bushing%d" % 1, cyl(0.25, 1.2, 10), "Materials/Vehicle/LampHousing", pos=(0.8, 3.1, -0.5),
                      layer=DRV),
                 mesh(e, "WarnFront", box(3.0, 0.4, 0.05), "Materials/Cargo/Hazard", pos=(0, 0.35, 7.25), layer=DRV),
                 mesh(e, "WarnRear", box(3.0, 0.4, 0.05), "Materials/Cargo/Hazard", pos=(0, 0.35, -7.25), layer=DRV),
                 mesh(e, "BeaconL", cyl(0.1, 0.15, 10), "Materials/Lamp/Roof", pos=(-1.4, 0.3, -7.2), layer=DRV),
                 mesh(e, "BeaconR", cyl(0.1, 0.15, 10), "Materials/Lamp/Roof", pos=(1.4, 0.3, -7.2), layer=DRV)]
        mass = 16000
        axles = 5
        L = 14.5
        min_dist = 18

    rear_z = front - L + 1.5
    axle_z = [rear_z + i * 1.36 for i in range(axles)]
    wheel_y = WHEEL_R - k
    wheels = []
    for i, z in enumerate(axle_z):
        wheels += [("L%d" % i, -TRACK + 0.1, z), ("R%d" % i, TRACK - 0.1, z)]
    models = obj("Wheel Models", layer=DRV, children=[
        wheel_model(e, n, (x, wheel_y, z), dual=True) for n, x, z in wheels])
    # The wheels carry about two thirds of the trailer; the fifth wheel the rest.
    spring, damper = suspension(mass, len(wheels), share=0.65, margin=1.6)
    colliders = obj("Wheel Colliders", layer=DRV, children=[
        wheel_collider(e, n, (x, wheel_y + 0.15, z), mass=110, spring=spring, damper=damper) for n, x, z in wheels])
    tail = front - L
    lights = obj("Lights", layer=DRV, children=[
        lamp_pair(e, "Brake", "Materials/Lamp/Brake", 1.05, -0.35, tail - 0.05, (0.22, 0.14, 0.04)),
        lamp_pair(e, "Reverse", "Materials/Lamp/Reverse", 0.75, -0.35, tail - 0.05, (0.12, 0.12, 0.04)),
        side_lamp(e, "IndicatorLeft", "Materials/Lamp/Indicator", -1.25, -0.35, [tail - 0.05], (0.16, 0.14, 0.04)),
        side_lamp(e, "IndicatorRight", "Materials/Lamp/Indicator", 1.25, -0.35, [tail - 0.05], (0.16, 0.14, 0.04)),
    ])
    under = [
        mesh(e, "Legs", box(2.0, 0.9, 0.15), "Materials/Vehicle/DarkGrey", pos=(0, -0.6, -0.8), layer=DRV),
        mesh(e, "Bumper", box(2.4, 0.15, 0.15), "Materials/Vehicle/DarkGrey", pos=(0, -0.4, tail), layer=DRV),
        mesh(e, "TailLamps", box(2.5, 0.16, 0.05), "Materials/Vehicle/TailGlass", pos=(0, -0.35, tail - 0.02),
             layer=DRV, shadows=False),
    ]
    for i, z in enumerate(axle_z):
        under.append(mesh(e, "Mudguard%d" % i, box(2.6, 0.06, 1.1), "Materials/Vehicle/Black",
                          pos=(0, wheel_y + WHEEL_R + 0.12, z), layer=DRV))
    body = obj("Body", pos=body_pos, rot=body_rot, layer=DRV, comps=[
        e.comp("MeshFilter", mesh=body_mesh), e.comp("MeshRenderer", material=body_mat)], children=parts)
    chassis = obj("Chassis", layer=DRV, children=[
        body,
        mesh(e, "Shadow", quad(2.9, L + 0.4), "Materials/Shadow", pos=(0, 0.03 - k, front - L / 2), rot=(90, 0, 0),
             layer=DRV, shadows=False),
        lights] + under + extras)
    height = 4.0 - k
    path = lambda n: name + "/Wheel Colliders/" + n
    root = obj(name, tag="Trailer", layer=DRV, comps=[
        e.comp("Rigidbody", mass=mass, drag=0, angularDrag=0.2, isKinematic=True),
        e.comp("ConfigurableJoint", anchor=vec(0, 0, 0), xMotion="Locked", yMotion="Locked", zMotion="Locked",
               angularXMotion="Limited", angularYMotion="Free", angularZMotion="Limited",
               lowAngularXLimit={"limit": -15}, highAngularXLimit={"limit": 15}, angularZLimit={"limit": 8},
               autoConfigureConnectedAnchor=False),
        e.comp("Drv_TruckTrailer", COM=name + "/COM", MinDistance=min_dist,
               wheelColliders=[path(n) for n, _, _ in wheels],
               wheelModels=[name + "/Wheel Models/" + n for n, _, _ in wheels], brakeTorque=round(mass * 0.8),
               airDragArea=1.0),
    ], children=[
        # The body's collider sits on a direct child at the trailer's middle: a parking
        # spot measures how close that child is to the spot's centre.
        # Over the tractor (the first OVER metres behind the body's front) the box starts
        # clear above the fifth wheel, so that a truck backs under it; behind, it reaches down.
        obj("Collider", pos=(0, 0, front - L / 2), layer=DRV, comps=[
            e.comp("BoxCollider", center=vec(0, (height - 0.3) / 2 - 0.15, -OVER / 2),
                   size=vec(2.5, height + 0.3, L - OVER)),
            e.comp("BoxCollider", center=vec(0, (height - 0.15 + CLEAR) / 2, (L - OVER) / 2),
                   size=vec(2.5, height - 0.15 - CLEAR, OVER))]),
        chassis, models, colliders,
        obj("COM", pos=(0, 0.2, front - L * 0.55)),
        obj("Static", layer=DRV, children=[
            obj("ConnectPoint"),
            obj("Trigger", layer=DRV, comps=[e.comp("BoxCollider", size=vec(1.6, 0.8, 1.6), isTrigger=True),
                                             e.comp("ConnectCollider")]),
        ]),
    ])
    return root
