"""The parking-level mode: its menu scene "busing" (money, counters, links, the level
selection), the bus levels' scene and the shared scene of the car and monster-truck levels,
the three vehicles and one template per level.

A level's template holds its course (asphalt, painted lines, cones, barriers, kerbs, parked
cars), its target (the bus bay's volume tagged "Player", or the finish line tagged
"linefinish") and the player's vehicle at its start; the scene's level set-up copies the one
the player picked. Courses are laid out along +Z from the vehicle's start at the origin.
"""
from build import box, cyl, plane, obj, place, vec
from vehicles import mesh, suspension
import materials
import ui as uimod

BUS_SCENE, DRIVE_SCENE, MENU_SCENE = "buslevels", "drivelevels", "busing"
SCENES = [BUS_SCENE, DRIVE_SCENE, MENU_SCENE]  # build indices 2, 3 and 4

GREEN, IDLE, DARK, PANEL = uimod.GREEN, uimod.IDLE, uimod.DARK, uimod.PANEL
BL, BR, TL, TR, BC, TC, MC, MR = uimod.BL, uimod.BR, uimod.TL, uimod.TR, uimod.BC, uimod.TC, uimod.MC, uimod.MR
INK = (0.08, 0.1, 0.12, 1)
LOCKED = (0.16, 0.18, 0.21, 0.97)


def register_materials():
    materials.tex("Textures/Parking/Fade", kind="noise", width=4, height=4, color="#000000", color2="#000000", scale=1,
                  seed=1)
    m = materials.mat
    m("Materials/Parking/Asphalt", "#FFFFFF", texture="Textures/Asphalt", tiling=[24, 24], gloss=0.15)
    m("Materials/Parking/Line", "#F2F2EC", shader="Unlit/Color")
    m("Materials/Parking/Bay", "#F5C518", shader="Unlit/Color")
    m("Materials/Parking/Finish", "#FFFFFF", shader="Unlit/Color")
    m("Materials/Parking/Cone", "#FF6A13", gloss=0.4)
    m("Materials/Parking/ConeBand", "#F4F4F4", gloss=0.4)
    m("Materials/Parking/Barrier", "#D7261E", gloss=0.3)
    m("Materials/Parking/BarrierStripe", "#F4F4F4", gloss=0.3)
    m("Materials/Parking/Kerb", "#A7A9AC", gloss=0.05)
    m("Materials/Parking/Wall", "#8B8F94", gloss=0.05)
    m("Materials/Parking/Grass", "#4E7D3A", gloss=0.02)
    for name, colour in PARKED_COLOURS.items():
        m("Materials/Parking/Car" + name, colour, gloss=0.7, metal=0.3)
    for name, v in VEHICLES.items():
        m("Materials/Parking/%sPaint" % name, v["paint"], gloss=0.75, metal=0.25)


PARKED_COLOURS = {"Blue": "#2E5A9C", "Silver": "#B9BDC2", "Black": "#1F2226", "White": "#E8E8E6", "Green": "#2F6B47"}

# ---- the three vehicles, each with handling of its own
# The bus is long, heavy and slow to turn; the car light and nimble; the monster truck sits
# high on big, soft, lightly damped wheels, so it bounces over the bumps of its courses.
VEHICLES = {
    "Bus": dict(length=11.6, width=2.5, height=3.1, clearance=0.45, wheelbase=6.4, track=1.05, radius=0.5,
                front_overhang=2.6, mass=11000, torque=1500, top=55, first=6.0, final=4.6, gears=5, steer=32,
                highsteer=14, travel=0.3, margin=1.4, damping=1.0, brake=13000, paint="#F2B705", rwd=True, fwd=False,
                cam=(19, 7.0, 2.0)),
    "Car": dict(length=4.3, width=1.8, height=1.35, clearance=0.18, wheelbase=2.6, track=0.78, radius=0.33,
                front_overhang=0.9, mass=1300, torque=320, top=110, first=3.6, final=3.9, gears=5, steer=40,
                highsteer=12, travel=0.2, margin=1.3, damping=1.0, brake=2600, paint="#C8102E", rwd=False, fwd=True,
                cam=(8.5, 3.2, 1.0)),
    "Monster": dict(length=4.8, width=2.6, height=1.5, clearance=1.35, wheelbase=3.1, track=1.2, radius=0.85,
                    front_overhang=0.9, mass=3200, torque=1100, top=80, first=4.2, final=4.0, gears=4, steer=36,
                    highsteer=14, travel=0.6, margin=0.9, damping=0.35, brake=6000, paint="#3FA535", rwd=True,
                    fwd=True, cam=(11, 5.0, 2.2)),
}


def vehicle(e, name, series_tag=None, collision=None):
    """A vehicle template: the root tagged "Player" (the touch controls and the camera drive
    it), its body collider on the child "Hull" (tagged with the series for the car and the
    monster truck, whose level rules sit there), the wheels and the engine."""
    v = VEHICLES[name]
    L, W, H, c = v["length"], v["width"], v["height"], v["clearance"]
    r, wb, tr = v["radius"], v["wheelbase"], v["track"]
    zf, zr = wb / 2, -wb / 2
    front_z = zf + v["front_overhang"]
    cz = front_z - L / 2
    body_y = c + H / 2
    paint = "Materials/Parking/%sPaint" % name
    parts = [mesh(e, "Body", box(W, H, L), paint, pos=(0, body_y, cz))]
    if name == "Bus":
        for side in (-1, 1):
            parts.append(mesh(e, "Windows" + ("L" if side < 0 else "R"), box(0.04, 0.9, L - 2.2),
                              "Materials/Vehicle/Glass", pos=(side * (W / 2 + 0.01), c + H - 0.85, cz - 0.3),
                              shadows=False))
        parts.append(mesh(e, "Windscreen", box(W - 0.2, 1.4, 0.04), "Materials/Vehicle/Glass",
                          pos=(0, c + H - 1.0, front_z + 0.01), shadows=False))
        parts.append(mesh(e, "Bumper", box(W + 0.04, 0.35, 0.25), "Materials/Vehicle/Black", pos=(0, c + 0.2, front_z)))
        # The back the camera follows: a rear window, the tail lamps, a bumper and the engine grille.
        back = front_z - L - 0.01
        parts.append(mesh(e, "RearWindow", box(W - 0.5, 0.8, 0.04), "Materials/Vehicle/Glass",
                          pos=(0, c + H - 0.75, back), shadows=False))
        for side in (-1, 1):
            parts.append(mesh(e, "Tail" + ("L" if side < 0 else "R"), box(0.3, 0.6, 0.05), "Materials/Vehicle/TailGlass",
                              pos=(side * (W / 2 - 0.25), c + 0.9, back), shadows=False))
        parts.append(mesh(e, "Grille", box(W - 1.0, 0.5, 0.04), "Materials/Vehicle/DarkGrey", pos=(0, c + 1.0, back),
                          shadows=False))
        parts.append(mesh(e, "RearBumper", box(W + 0.04, 0.35, 0.25), "Materials/Vehicle/Black",
                          pos=(0, c + 0.2, front_z - L)))
    elif name == "Car":
        parts.append(mesh(e, "Cabin", box(W - 0.16, 0.55, 2.2), "Materials/Vehicle/Glass",
                          pos=(0, c + H + 0.25, cz - 0.2), shadows=False))
        parts.append(mesh(e, "Roof", box(W - 0.24, 0.06, 1.9), paint, pos=(0, c + H + 0.55, cz - 0.3)))
    else:
        parts.append(mesh(e, "Cabin", box(W - 0.5, 0.8, 2.0), "Materials/Vehicle/Glass",
                          pos=(0, c + H + 0.4, cz - 0.3), shadows=False))
        parts.append(mesh(e, "Roof", box(W - 0.56, 0.08, 1.8), paint, pos=(0, c + H + 0.82, cz - 0.3)))
        parts.append(mesh(e, "Frame", box(1.2, 0.3, wb + 0.6), "Materials/Vehicle/Frame", pos=(0, r + 0.1, 0)))
    wheels = [("FL", -tr, zf), ("FR", tr, zf), ("RL", -tr, zr), ("RR", tr, zr)]
    width = 0.55 if name == "Monster" else 0.3
    models = obj("Wheel Models", children=[
        obj(n, pos=(x, r, z), children=[
            mesh(e, "Tyre", cyl(r, width, 18), "Materials/Vehicle/Tyre", rot=(0, 0, 90)),
            mesh(e, "Rim", cyl(r * 0.6, width + 0.02, 12), "Materials/Vehicle/Rim", rot=(0, 0, 90), shadows=False)])
        for n, x, z in wheels])
    spring, damper = suspension(v["mass"], 4, margin=v["margin"])
    damper = round(damper * v["damping"])
    colliders = obj("Wheel Colliders", children=[
        obj(n, pos=(x, r + v["travel"] / 2, z), comps=[
            e.comp("WheelCollider", mass=max(20, round(v["mass"] / 60)), radius=r, suspensionDistance=v["travel"],
                   spring=spring, damper=damper, targetPosition=0.5, forwardStiffness=1.0,
                   sidewaysStiffness=1.2 if n.startswith("F") else 1.05, rollingResistance=0.012)])
        for n, x, z in wheels])
    path = lambda n: name + "/Wheel Colliders/" + n
    mpath = lambda n: name + "/Wheel Models/" + n
    hull_comps = [e.comp("BoxCollider", center=vec(0, body_y, cz), size=vec(W, H, L))]
    if collision:
        hull_comps.append(collision)
    return obj(name, tag="Player", comps=[
        e.comp("Rigidbody", mass=v["mass"], drag=0, angularDrag=0.3),
        e.comp("Drv_CarControllerV3", maxspeed=v["top"], engineTorque=v["torque"], maxEngineRPM=5500 if name == "Car" else 3000,
               minEngineRPM=800, totalGears=v["gears"], firstGearRatio=v["first"], topGearRatio=0.9,
               finalRatio=v["final"], gearShiftingDelay=0.25, brakeTorque=v["brake"], handbrakeTorque=v["brake"] * 2,
               steerAngle=v["steer"], highspeedsteerAngle=v["highsteer"], automaticGear=True,
               airDragArea=round(W * H * 0.5, 2), runEngineAtAwake=True, frontWheelDrive=v["fwd"],
               rearWheelDrive=v["rwd"], maxReverseSpeed=15, COM=name + "/COM",
               frontWheels=[path("FL"), path("FR")], rearWheels=[path("RL"), path("RR")],
               frontWheelModels=[mpath("FL"), mpath("FR")], rearWheelModels=[mpath("RL"), mpath("RR")],
               engineClips=["Audio/Engine%d" % i for i in range(5)]),
    ] + ([collision] if name == "Bus" and collision else []), children=[
        obj("Hull", tag=series_tag, comps=hull_comps if name != "Bus" else hull_comps[:1], children=parts),
        models, colliders,
        obj("COM", pos=(0, c + (0.2 if name == "Monster" else 0.5), cz * 0.3)),
    ])


# ---- course pieces

def ground(e, size=160):
    return obj("Ground", comps=[e.comp("BoxCollider", center=[0, -0.5, 0], size=[size, 1, size])], children=[
        mesh(e, "Asphalt", plane(size, size), "Materials/Parking/Asphalt", shadows=False)])


def line(e, name, x, z, length, along=True, width=0.15, material="Materials/Parking/Line"):
    size = (width, 0.02, length) if along else (length, 0.02, width)
    return mesh(e, name, box(*size), material, pos=(x, 0.011, z), shadows=False)


def cone(e, name, x, z, tag="crash"):
    return obj(name, pos=(x, 0, z), tag=tag, comps=[e.comp("BoxCollider", center=[0, 0.38, 0], size=[0.42, 0.76, 0.42])],
               children=[mesh(e, "Cone", cyl(0.2, 0.72, 10), "Materials/Parking/Cone", pos=(0, 0.36, 0)),
                         mesh(e, "Band", cyl(0.17, 0.12, 10), "Materials/Parking/ConeBand", pos=(0, 0.5, 0)),
                         mesh(e, "Foot", box(0.46, 0.04, 0.46), "Materials/Parking/Cone", pos=(0, 0.02, 0))])


def barrier(e, name, x, z, length=3.0, yaw=0, tag="baricade"):
    return obj(name, pos=(x, 0, z), rot=(0, yaw, 0), tag=tag,
               comps=[e.comp("BoxCollider", center=[0, 0.55, 0], size=[length, 1.1, 0.5])], children=[
                   mesh(e, "Block", box(length, 0.9, 0.45), "Materials/Parking/Barrier", pos=(0, 0.55, 0)),
                   mesh(e, "Stripe", box(length + 0.01, 0.18, 0.46), "Materials/Parking/BarrierStripe",
                        pos=(0, 0.7, 0))])


def wall(e, name, x, z, sx, sz, tag="wall", height=1.4):
    return mesh(e, name, box(sx, height, sz), "Materials/Parking/Wall", pos=(x, height / 2, z),
                extra=[e.comp("BoxCollider")], children=()) | {"tag": tag}


def kerb(e, name, x, z, sx, sz):
    """A low kerb: the wheels ride up over it, the bodies pass above it."""
    return mesh(e, name, box(sx, 0.14, sz), "Materials/Parking/Kerb", pos=(x, 0.07, z), extra=[e.comp("BoxCollider")])


def parked_car(e, name, x, z, colour, yaw=0, tag="crash"):
    body = "Materials/Parking/Car" + colour
    return obj(name, pos=(x, 0, z), rot=(0, yaw, 0), tag=tag,
               comps=[e.comp("BoxCollider", center=[0, 0.75, 0], size=[1.8, 1.5, 4.3])], children=[
                   mesh(e, "Body", box(1.8, 0.8, 4.3), body, pos=(0, 0.65, 0)),
                   mesh(e, "Cabin", box(1.6, 0.55, 2.2), "Materials/Vehicle/Glass", pos=(0, 1.3, -0.2), shadows=False),
                   mesh(e, "Roof", box(1.55, 0.06, 1.9), body, pos=(0, 1.58, -0.3))] + [
                   mesh(e, "Wheel%d" % i, cyl(0.32, 0.22, 12), "Materials/Vehicle/Tyre", pos=(sx * 0.82, 0.32, sz * 1.3),
                        rot=(0, 0, 90)) for i, (sx, sz) in enumerate([(-1, 1), (1, 1), (-1, -1), (1, -1)])])


def bay(e, x, z, width, length, yaw=0):
    """The target bay: a painted frame and the volume tagged "Player" at its head, which the
    bus's nose reaches once the bus stands in the bay."""
    hw, hl = width / 2, length / 2
    m = "Materials/Parking/Bay"
    return obj("Bay", pos=(x, 0, z), rot=(0, yaw, 0), children=[
        line(e, "Left", -hw, 0, length, width=0.25, material=m), line(e, "Right", hw, 0, length, width=0.25, material=m),
        line(e, "Head", 0, hl, width + 0.25, along=False, width=0.25, material=m),
        mesh(e, "Mark", box(width * 0.5, 0.02, 0.5), m, pos=(0, 0.012, hl - 2.0), shadows=False),
        obj("Target", tag="Player", pos=(0, 1.2, hl - 1.5),
            comps=[e.comp("BoxCollider", size=[width - 1.0, 2.4, 2.0], isTrigger=True)]),
    ])


def finish(e, z, width=10, x=0):
    squares = [mesh(e, "Check%d" % i, box(0.5, 0.02, 0.5), "Materials/Vehicle/Black",
                    pos=(-width / 2 + 0.25 + i, 0.013, 0.25 if i % 2 else -0.25), shadows=False)
               for i in range(int(width))]
    return obj("Finish", pos=(x, 0, z), children=[
        mesh(e, "Line", box(width, 0.02, 1.0), "Materials/Parking/Finish", pos=(0, 0.012, 0), shadows=False),
        *squares,
        mesh(e, "PostL", box(0.3, 4, 0.3), "Materials/Parking/Barrier", pos=(-width / 2 - 0.6, 2, 0)),
        mesh(e, "PostR", box(0.3, 4, 0.3), "Materials/Parking/Barrier", pos=(width / 2 + 0.6, 2, 0)),
        mesh(e, "Banner", box(width + 1.5, 0.8, 0.1), "Materials/Parking/Finish", pos=(0, 3.8, 0)),
        obj("Line Trigger", tag="linefinish", pos=(0, 1.5, 0),
            comps=[e.comp("BoxCollider", size=[width, 3.0, 1.0], isTrigger=True)]),
    ])


def cone_row(e, prefix, x, z0, z1, step, tag="crash"):
    out, i, z = [], 0, z0
    while z <= z1 + 1e-6:
        out.append(cone(e, "%s%d" % (prefix, i), x, z, tag))
        z += step
        i += 1
    return out


def bump(e, name, z, width=9):
    """A rounded hump across the track that the monster truck bounces over: a half-sunk
    log, its collider a low box (the wheels ride up its edge)."""
    return obj(name, pos=(0, 0, z), comps=[e.comp("BoxCollider", center=[0, 0.15, 0], size=[width, 0.3, 1.2])],
               children=[mesh(e, "Hump", cyl(0.6, width, 16), "Materials/Parking/Kerb", pos=(0, -0.3, 0),
                              rot=(0, 0, 90))])


# ---- the levels: each its own layout, harder as they go

def bus_levels(e):
    levels = []
    bus = lambda: place("Parking/Vehicles/Bus", name="Bus")
    # 1: straight ahead into a bay between parked cars, a lane of cones, a barrier behind.
    l1 = [bay(e, 0, 47, 4.0, 13.0),
          parked_car(e, "Parked0", -4.6, 47, "Blue"), parked_car(e, "Parked1", 4.6, 47, "Silver"),
          barrier(e, "Behind", 0, -9.5, 5.0)]
    l1 += cone_row(e, "ConeL", -3.6, 6, 36, 5) + cone_row(e, "ConeR", 3.6, 6, 36, 5)
    l1 += [kerb(e, "KerbL", -6.5, 25, 0.4, 60), kerb(e, "KerbR", 6.5, 25, 0.4, 60)]
    levels.append(l1)
    # 2: a bend to the right: the bay lies beside the lane, past a wall of barriers.
    l2 = [bay(e, 12, 38, 4.0, 13.0, yaw=90),
          barrier(e, "Block0", 0, 44, 6.0, tag="baricade"), barrier(e, "Behind", 0, -9.5, 5.0),
          wall(e, "WallL", -6, 22, 0.5, 52), wall(e, "WallBack", 10, 46, 16, 0.5),
          parked_car(e, "Parked0", 12, 32.6, "Black", yaw=90), parked_car(e, "Parked1", 12, 43.4, "White", yaw=90)]
    l2 += cone_row(e, "ConeR", 4.0, 4, 28, 4, tag="pole")
    levels.append(l2)
    # 3: a slalom between barriers, then a tight bay between parked cars on the left; timed.
    l3 = [barrier(e, "Slalom0", 2.2, 16, 4.4), barrier(e, "Slalom1", -2.2, 28, 4.4), barrier(e, "Slalom2", 2.2, 40, 4.4),
          bay(e, -12, 54, 3.6, 13.0, yaw=-90), barrier(e, "Behind", 0, -9.5, 5.0),
          parked_car(e, "Parked0", -12, 49.2, "Green", yaw=-90), parked_car(e, "Parked1", -12, 58.8, "Blue", yaw=-90),
          wall(e, "WallR", 6.5, 30, 0.5, 70, tag="fence"), wall(e, "WallEnd", -6, 63, 25, 0.5, tag="wall")]
    l3 += cone_row(e, "ConeL", -6.0, 4, 40, 6)
    levels.append(l3)
    return [obj("Level%d" % (i + 1), children=[ground(e)] + parts + [bus()]) for i, parts in enumerate(levels)]


def drive_levels(e, name):
    car = lambda: place("Parking/Vehicles/" + name, name=name)
    levels = []
    if name == "Car":
        # 1: a straight sprint between cones.
        l1 = [finish(e, 55)] + cone_row(e, "ConeL", -4.5, 5, 50, 5) + cone_row(e, "ConeR", 4.5, 5, 50, 5)
        # 2: a barrier across the lane: swerve left through the gap; timed.
        l2 = [finish(e, 60), barrier(e, "Block0", 1.5, 25, 6.0, tag="crash"),
              parked_car(e, "Parked0", 3.5, 40, "Silver", tag="crash")]
        l2 += cone_row(e, "ConeL", -5.0, 5, 55, 5) + cone_row(e, "ConeR", 5.0, 5, 55, 5)
        # 3: a chicane of parked cars; timed tighter.
        l3 = [finish(e, 75), parked_car(e, "Parked0", -2.2, 18, "Blue"), parked_car(e, "Parked1", 2.2, 32, "Black"),
              parked_car(e, "Parked2", -2.2, 46, "White"), parked_car(e, "Parked3", 2.2, 60, "Green")]
        l3 += cone_row(e, "ConeL", -5.0, 5, 70, 5) + cone_row(e, "ConeR", 5.0, 5, 70, 5)
        levels = [l1, l2, l3]
    else:
        # 1: straight over two humps, between parked cars.
        l1 = [finish(e, 60, width=12), bump(e, "Bump0", 22), bump(e, "Bump1", 40)]
        l1 += [parked_car(e, "ParkedL%d" % i, -7.5, 10 + 12 * i, "Silver", tag="crash") for i in range(4)]
        l1 += [parked_car(e, "ParkedR%d" % i, 7.5, 16 + 12 * i, "Black", tag="crash") for i in range(4)]
        # 2: a field of humps and a barrier to go round; timed.
        l2 = [finish(e, 75, width=12)] + [bump(e, "Bump%d" % i, 14 + 10 * i) for i in range(5)]
        l2 += [barrier(e, "Block0", -2.5, 50, 7.0, tag="crash")]
        l2 += cone_row(e, "ConeL", -7.0, 5, 70, 6) + cone_row(e, "ConeR", 7.0, 5, 70, 6)
        # 3: a narrow run of humps and barriers either side; timed tighter.
        l3 = [finish(e, 85, width=10)] + [bump(e, "Bump%d" % i, 12 + 9 * i, width=8) for i in range(7)]
        l3 += [barrier(e, "Block%d" % i, (-2.6 if i % 2 else 2.6), 20 + 18 * i, 3.5, tag="crash") for i in range(3)]
        l3 += [wall(e, "WallL", -6, 45, 0.5, 90, tag="crash"), wall(e, "WallR", 6, 45, 0.5, 90, tag="crash")]
        levels = [l1, l2, l3]
    return [obj("Level%d" % (i + 1), children=[ground(e)] + parts + [car()]) for i, parts in enumerate(levels)]


BUS_TIMES = [0, 0, 75]
CAR_TIMES = [0, 40, 35]
MONSTER_TIMES = [0, 50, 45]


def templates(e):
    res = {"Parking/Vehicles/Bus": vehicle(e, "Bus", collision=e.comp("ParkingCollision", levelCount=3))}
    for i, t in enumerate(bus_levels(e)):
        res["Parking/Bus/Level%d" % (i + 1)] = t
    for name, tag in (("Car", "russian"), ("Monster", "monster")):
        res["Parking/Vehicles/" + name] = vehicle(e, name, series_tag=tag,
                                                  collision=e.comp("DroneCollision", levelCount=3))
        for i, t in enumerate(drive_levels(e, name)):
            res["Parking/%s/Level%d" % (name, i + 1)] = t
    return res


# ---- the scenes' common parts

def camera(e, name):
    d, h, look = VEHICLES[name]["cam"]
    return obj("Main Camera", tag="MainCamera", pos=(0, h + 2, -d - 4), rot=(15, 0, 0), comps=[
        e.comp("Camera", fieldOfView=60, near=0.3, far=600, cullingMask=["Default", "TransparentFX", "Water", "Drv",
                                                                          "Road", "World", "Props", "Vehicle"]),
        e.comp("AudioListener"),
        e.comp("VehicleCameraController", mode=0, targetOffset=[0, look, 0]),
        # Two views: close behind, and higher up over the course (the one a first run starts in).
        e.comp("VehicleChaseCamera", distance=d * 0.75, height=h * 0.7, lookHeight=look, rotationDamping=3, slot=0),
        e.comp("VehicleChaseCamera", distance=d, height=h, lookHeight=look, rotationDamping=3, slot=1),
    ])


def environment(e):
    return [
        obj("Sun", rot=(50, -30, 0), comps=[e.comp("Light", lightType="Directional", color=[1, 0.97, 0.9], intensity=1.1,
                                                   shadows="Hard", shadowStrength=0.7)]),
        obj("RenderSettings", comps=[e.comp("SceneRenderSettings", fog=False, ambientLight=[0.5, 0.52, 0.56],
                                            reflectionIntensity=0.5, skyboxColor="#8FB4D8", sun="Sun")]),
        obj("Settings", comps=[e.comp("Drv_Settings", controllerType=1, units=0, uiType=0,
                                      gearShiftingClips=["Audio/GearShift1", "Audio/GearShift2"],
                                      crashClips=["Audio/Crash1", "Audio/Crash2"])]),
        obj("EventSystem", comps=[e.comp("EventSystem")]),
        obj("Ads", comps=[e.comp("AdsControl", bannerAdUnitId="parking-banner")]),
    ]


def canvas(e):
    return [e.comp("Canvas", referenceResolution=[1920, 1080], match=0.5), e.comp("RectTransform")]


def label_button(u, name, label, anchor, pos, size=(300, 100), color=IDLE, calls=(), font=34, active=None,
                 children=(), interactable=None, extra=()):
    calls = [c for c in calls if c]
    btn = u.e.comp("Button", onClick=calls or None, interactable=interactable)
    return u.image(name, anchor, pos, size, color, "Sprites/RoundRect", raycast=True, active=active,
                   extra=[btn] + list(extra),
                   children=[u.text("Text", label, size=size, font=font, color=INK, bold=True)] + list(children))


def touch_controls(u):
    """The pedals and the steering of the world's touch controls, without the truck's
    dashboard buttons; the keyboard and a controller press the same pedals."""
    e = u.e
    buttons = u.node("Button", stretch=True, children=[
        u.hold("Left", BL, (140, 150), (200, 200), "", children=[
            u.image("Arrow", size=(110, 110), sprite="Sprites/ArrowLeft", color=INK)]),
        u.hold("Right", BL, (370, 150), (200, 200), "", children=[
            u.image("Arrow", size=(110, 110), sprite="Sprites/ArrowRight", color=INK)])])
    tilt = u.node("Accelerometer", stretch=True, active=False)
    wheel = u.node("SteeeringWheel", stretch=True, active=False, children=[
        u.image("Steering Wheel", BL, (260, 250), (380, 380), color=(0.85, 0.88, 0.92, 0.85), sprite="Sprites/Ring",
                raycast=True, children=[u.image("Spoke", size=(312, 26), color=(0.85, 0.88, 0.92, 0.85))],
                extra=[e.comp("SteeringWheel", UI_Element="UI/Controls/SteeeringWheel/Steering Wheel",
                              maximumSteeringAngle=270, wheelReleasedSpeed=400)])])
    comps = [e.comp("Drv_MobileButtons", gasButton="UI/Controls/Gas", brakeButton="UI/Controls/Brake",
                    leftButton="UI/Controls/Button/Left", rightButton="UI/Controls/Button/Right",
                    steeringWheel="UI/Controls/SteeeringWheel/Steering Wheel", handbrakeButton="UI/Controls/Handbrake"),
             e.comp("CanvasGroup"), e.comp("TouchControlsFade")]
    return u.node("Controls", stretch=True, comps=comps, children=[
        buttons, tilt, wheel,
        u.hold("Gas", BR, (-120, 220), (170, 300), "GAS", color=(0.75, 1, 0.7, 0.8)),
        u.hold("Brake", BR, (-310, 190), (170, 230), "BRAKE", color=(1, 0.75, 0.7, 0.8)),
        u.hold("Handbrake", BR, (-120, 412), (150, 76), "P")])


def level_info(u, task):
    """The level's opening words, high on the screen and clear of the course: the task of a
    level opened from the menu (OK hides it), or the task line with a skip button when it
    is played again."""
    e = u.e
    banner = lambda name, text, button, children=(): u.image(
        name, TC, (0, -200), (1100, 110), color=DARK, sprite="Sprites/RoundRect", active=False, raycast=True,
        extra=[e.comp("ActiveSwitch")], children=[
            u.text("Text", text, pos=(-90, 0), size=(880, 100), font=30),
            label_button(u, button, button.upper(), MR, (-90, 0), (150, 76), color=GREEN, font=26,
                         calls=[e.call("UI/GamePlay/" + name, "ActiveSwitch", "Hide")])] + list(children))
    return [banner("Info", task, "OK"), banner("FirstInfo", "Your first level: " + task, "OK"),
            banner("Task", task, "Skip")]


def level_ui(e, title, clear_text, task):
    """The four panels of a level: game play (pause button, the task, the countdown), pause,
    game over and level clear. The vehicle's level rules bind the buttons when it starts."""
    u = uimod.UiBuilder(e)
    panel = lambda name, heading, colour, buttons, body="": u.image(
        name, stretch=True, color=(0, 0, 0, 0.5), raycast=True, active=False, children=[
            u.image("Window", MC, (0, 0), (900, 560), color=DARK, sprite="Sprites/RoundRect", raycast=True, children=[
                u.text("Title", heading, pos=(0, 190), size=(860, 90), font=60, bold=True, color=colour),
                u.text("Body", body, pos=(0, 90), size=(820, 80), font=30)] + buttons)])
    row = lambda names: [label_button(u, n, n.upper(), MC, (-300 + 200 * i if len(names) == 4 else -200 + 200 * i, -160),
                                      (180, 90), color=GREEN if n in ("Next", "Resume") else IDLE, font=28)
                         for i, n in enumerate(names)]
    # Off until the level set-up starts it for a timed level.
    timer = u.node("Timer", TC, (0, -70), (320, 90), active=False, comps=[
        e.comp("GameTimer", startTime=60, display="UI/GamePlay/Timer/Text", gameoverpanel="UI/GameOver",
               gameplaypanel="UI/GamePlay", lvlclearpanel="UI/LevelClear", pausepanel="UI/Pause")], children=[
        u.image("Plate", stretch=True, color=PANEL, sprite="Sprites/RoundRect"),
        u.text("Text", "00:00.00", size=(320, 90), font=52, bold=True)])
    gameplay = u.node("GamePlay", stretch=True, children=[
        u.text("Title", title, TL, (360, -60), (640, 70), font=40, bold=True, align=3),
        timer,
        label_button(u, "Pause", "II", TR, (-90, -80), (120, 110), font=44),
    ] + level_info(u, task))
    gameplay["components"].append(e.comp("StartLevel_info", targettask="UI/GamePlay/Task",
                                         skipbutton="UI/GamePlay/Task/Skip", firstlevelinfo="UI/GamePlay/FirstInfo",
                                         otherlevelinfo="UI/GamePlay/Info", tasktext="UI/GamePlay/Info/Text"))
    return obj("UI", layer="UI", comps=canvas(e), children=[
        touch_controls(u), gameplay,
        panel("Pause", "PAUSED", (1, 1, 1, 1), row(["Resume", "Restart", "Menu", "Home"])),
        panel("GameOver", "LEVEL FAILED", (1, 0.35, 0.3, 1), row(["Restart", "Menu", "Home"]),
              "You touched an obstacle or ran out of time."),
        panel("LevelClear", "LEVEL CLEAR", (0.45, 1, 0.3, 1), row(["Next", "Restart", "Menu", "Home"]), clear_text),
    ])


def bus_scene(e):
    level = obj("Level", comps=[e.comp("buslevel", GOLevel=["Parking/Bus/Level%d" % i for i in (1, 2, 3)],
                                       timeLimits=BUS_TIMES)])
    # The level comes last: the touch controls and the camera are there when it brings the bus.
    return {"objects": environment(e) + [camera(e, "Bus"), level_ui(e, "BUS PARKING", "The bus is parked in its bay.",
                                                                 "Park the bus in the yellow bay."),
                                         level]}


def drive_scene(e):
    cars = obj("Car", active=False, comps=[e.comp("carlevel", GOLevel=["Parking/Car/Level%d" % i for i in (1, 2, 3)],
                                                  timeLimits=CAR_TIMES)])
    monsters = obj("Monster", active=False, comps=[e.comp(
        "monsterlevelselection", GOLevel=["Parking/Monster/Level%d" % i for i in (1, 2, 3)], timeLimits=MONSTER_TIMES)])
    levels = obj("Levels", comps=[e.comp("vehicleselect", cargame="Levels/Car", monstergame="Levels/Monster")],
                 children=[cars, monsters])
    return {"objects": environment(e) + [camera(e, "Monster"),
                                         level_ui(e, "REACH THE FINISH", "You crossed the finish line.",
                                                  "Reach the finish line without touching anything."), levels]}


# ---- the mode's menu

def level_row(u, panel, series, count, call, locks=True, slider_active=True):
    e = u.e
    out = []
    for i in range(1, count + 1):
        path = "UI/%s/Level%d" % (panel, i)
        children = [u.text("Series", series, pos=(0, 50), size=(260, 40), font=24, color=INK)]
        if locks and i > 1:
            children.append(u.image("Lock", stretch=True, color=LOCKED, sprite="Sprites/RoundRect", children=[
                u.text("Text", "LOCKED", size=(260, 60), font=30, bold=True)]))
        children.append(u.image("Loading", BC, (0, -30), (240, 16), (1, 1, 1, 0.3), "Sprites/RoundRect",
                                active=None if slider_active else False, pivot=(0.5, 0.5),
                                extra=[e.comp("Slider", minValue=0, maxValue=1, value=0, fillRect=path + "/Loading/Fill",
                                              interactable=False)],
                                children=[u.image("Fill", stretch=True, color=GREEN, sprite="Sprites/RoundRect")]))
        out.append(label_button(u, "Level%d" % i, "LEVEL %d" % i, MC, (-360 + 360 * (i - 1), 20), (300, 200),
                                calls=call(i), font=44, children=children))
    return out


def menu_scene(e):
    u = uimod.UiBuilder(e)
    call = e.call
    show = lambda path: call(path, "ActiveSwitch", "Show")
    hide = lambda path: call(path, "ActiveSwitch", "Hide")
    counter = lambda name, caption, x: u.node(name, MC, (x, 120), (300, 140), children=[
        u.text("Caption", caption, pos=(0, 30), size=(300, 50), font=28, color=(0.8, 0.85, 0.9, 1)),
        u.text("Value", "0", pos=(0, -25), size=(300, 70), font=52, bold=True)])
    main = u.image("MainMenu", stretch=True, color=(0, 0, 0, 0), extra=[e.comp("ActiveSwitch")], children=[
        u.text("Title", "PARKING LEVELS", TC, (0, -110), (1400, 120), font=84, bold=True),
        u.image("Money", TR, (-260, -70), (420, 90), color=PANEL, sprite="Sprites/RoundRect", children=[
            u.text("Value", "0", size=(400, 90), font=44, bold=True, color=(0.45, 1, 0.3, 1))]),
        u.node("Counters", stretch=True, children=[
            counter("Cargo", "CARGO JOBS", -570), counter("Bus", "BUS PARKINGS", -190),
            counter("Car", "CAR LEVELS", 190), counter("Monster", "MONSTER LEVELS", 570)]),
        label_button(u, "Bus", "BUS PARKING", MC, (-480, -120), (420, 140), color=GREEN, font=40,
                     calls=[call("UI", "mainmenu", "play")]),
        label_button(u, "Car", "CAR PARKING", MC, (0, -120), (420, 140), color=GREEN, font=40,
                     calls=[hide("UI/MainMenu"), show("UI/CarLevels")]),
        label_button(u, "Monster", "MONSTER TRUCKS", MC, (480, -120), (420, 140), color=GREEN, font=40,
                     calls=[call("UI", "socialhandle", "unlockmonster")], children=[
                         u.text("Hint", "Rate the game to open these levels", BC, (0, -40), (460, 40), font=24,
                                color=(1, 0.9, 0.5, 1))]),
        label_button(u, "Rate", "RATE", BL, (160, 90), (220, 90), font=30, calls=[call("UI", "socialhandle", "rategame")]),
        label_button(u, "Facebook", "FACEBOOK", BL, (400, 90), (220, 90), font=26,
                     calls=[call("UI", "socialhandle", "facebook")]),
        label_button(u, "Instagram", "INSTAGRAM", BL, (640, 90), (220, 90), font=26,
                     calls=[call("UI", "socialhandle", "insta")]),
        label_button(u, "Youtube", "YOUTUBE", BL, (880, 90), (220, 90), font=26,
                     calls=[call("UI", "socialhandle", "youtube")]),
        label_button(u, "More", "MORE GAMES", BR, (-400, 90), (240, 90), font=26, calls=[call("UI", "mainmenu", "more")]),
        # Back to the welcome scene behind the camera's fade.
        label_button(u, "Home", "HOME", BR, (-150, 90), (200, 90), font=30,
                     calls=[call("UI/MainMenu/Home", "LoadSceneButton", "StartLoading")],
                     extra=[e.comp("LoadSceneButton", SceneID=0)]),
    ])

    def levels(name, title, series, calls, slider_active, active=False):
        return u.image(name, stretch=True, color=(0, 0, 0, 0), active=active, extra=[e.comp("ActiveSwitch")], children=[
            u.text("Title", title, TC, (0, -120), (1400, 110), font=72, bold=True),
            u.text("Notice", "", TC, (0, -230), (1400, 60), font=32, color=(1, 0.85, 0.4, 1), active=False),
        ] + level_row(u, name, series, 3, calls, slider_active=slider_active) + [
            label_button(u, "Back", "BACK", BL, (160, 90), (220, 90), font=30,
                         calls=[call("UI", "mainmenu", "back")] if name == "BusLevels"
                         else [hide("UI/" + name), show("UI/MainMenu")])])

    bus = levels("BusLevels", "BUS PARKING", "BUS", lambda i: [call("UI", "mainmenu", "lvl%d" % i)], True)
    cars = levels("CarLevels", "CAR PARKING", "CAR", lambda i: [call("UI", "Loading", "LoadLevel2", i)], False)
    monsters = levels("MonsterLevels", "MONSTER TRUCKS", "MONSTER", lambda i: [call("UI", "Loading", "LoadLevel3", i)],
                      False)
    rate = u.image("RateNow", stretch=True, color=(0, 0, 0, 0.55), raycast=True, active=False,
                   extra=[e.comp("ActiveSwitch")], children=[
                       u.image("Window", MC, (0, 0), (900, 460), color=DARK, sprite="Sprites/RoundRect", raycast=True,
                               children=[
                                   u.text("Title", "RATE THE GAME", pos=(0, 140), size=(860, 80), font=54, bold=True),
                                   u.text("Body", "Rate the game to open the monster-truck levels.", pos=(0, 40),
                                          size=(820, 80), font=30),
                                   label_button(u, "Rate", "RATE NOW", MC, (-170, -120), (300, 100), color=GREEN,
                                                calls=[call("UI", "socialhandle", "showratepopup"),
                                                       call("UI", "socialhandle", "rategame"), hide("UI/RateNow")]),
                                   label_button(u, "Later", "LATER", MC, (170, -120), (300, 100),
                                                calls=[hide("UI/RateNow")])])])
    lvl = lambda p, n: ["UI/%s/Level%d" % (p, i) for i in range(1, n + 1)]
    comps = canvas(e) + [
        e.comp("socialhandle", Monsterlvl="UI/MonsterLevels", ratenow="UI/RateNow", amount="UI/MainMenu/Money/Value",
               cargodelivery="UI/MainMenu/Counters/Cargo/Value", busparking="UI/MainMenu/Counters/Bus/Value",
               russianparking="UI/MainMenu/Counters/Car/Value", monsterparking="UI/MainMenu/Counters/Monster/Value",
               monsterlevelinfo="UI/MainMenu/Monster/Hint", mainmenu="UI/MainMenu"),
        e.comp("mainmenu", menupanel="UI/MainMenu", levelpanel="UI/BusLevels", loader="UI",
               lv2="UI/BusLevels/Level2/Lock", lv3="UI/BusLevels/Level3/Lock", levelCount=3,
               notice="UI/BusLevels/Notice",
               carButtons=lvl("CarLevels", 3), carLocks=[p + "/Lock" for p in lvl("CarLevels", 3)[1:]],
               monsterButtons=lvl("MonsterLevels", 3), monsterLocks=[p + "/Lock" for p in lvl("MonsterLevels", 3)[1:]]),
        e.comp("Loading", sliders=[p + "/Loading" for p in lvl("BusLevels", 3)],
               carSliders=[p + "/Loading" for p in lvl("CarLevels", 3)],
               monsterSliders=[p + "/Loading" for p in lvl("MonsterLevels", 3)],
               MissionName=["Bus level 1", "Bus level 2", "Bus level 3"],
               MissionTask=["Drive the bus into the bay ahead.", "Turn right into the bay beside the lane.",
                            "Weave through the barriers and park on the left before the time runs out."]),
    ]
    ui = obj("UI", layer="UI", comps=comps, children=[
        u.image("Background", stretch=True, color=(0.1, 0.16, 0.22, 1)),
        main, bus, cars, monsters, rate])
    cam = obj("Main Camera", tag="MainCamera", comps=[
        e.comp("Camera", clearFlags="SolidColor", backgroundColor=[0.1, 0.16, 0.22, 1], cullingMask=["UI"]),
        e.comp("AudioListener"), e.comp("LoadingScreen", overlay="Fade/Image", fadeSpeed=4)])
    # The camera's fade, over everything else; it lets pointers through.
    fade = obj("Fade", layer="UI", comps=[e.comp("Canvas", referenceResolution=[1920, 1080], match=0.5, sortingOrder=100),
                                          e.comp("RectTransform")], children=[
        obj("Image", layer="UI", active=False, comps=[
            u.rect(stretch=True), e.comp("RawImage", texture="Textures/Parking/Fade", raycastTarget=False)])])
    return {"objects": [cam, obj("EventSystem", comps=[e.comp("EventSystem")]),
                        obj("Ads", comps=[e.comp("AdsControl", bannerAdUnitId="parking-banner")]), ui, fade]}


def scenes(e):
    return {BUS_SCENE: bus_scene(e), DRIVE_SCENE: drive_scene(e), MENU_SCENE: menu_scene(e)}
