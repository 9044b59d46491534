"""Assembles the world scene "Main" and the templates that go with it."""
import math

import geo
from build import obj, place, box, cyl, sphere, plane, quad, road, vec, rnd, yaw_of
from geo import CITIES, CITY_ORDER, ROAD_Y
from vehicles import mesh, FIFTH_WHEEL_Y
from world import World, WORLD, ROAD, TREE, PROPS, TRIG, MAPL, PAVEMENT, PAVEMENT_Y
import traffic
import ui
import deliver_ui
import garage_ui
import jobs_ui
import menumap
import signs


def zone(e, name, center, size, yaw=0.0, comps=(), children=(), layer=TRIG):
    """A trigger volume."""
    return obj(name, pos=(center[0], center[1], center[2]), rot=(0, yaw, 0), layer=layer,
               comps=[e.comp("BoxCollider", size=vec(*size), isTrigger=True)] + list(comps), children=children)


def _jobs_table(w, city):
    rows = []
    for other in CITY_ORDER:
        if other == city:
            continue
        length, _ = w.routes[(city, other)]
        rows.append({"City": CITY_ORDER.index(other), "Km": geo.route_km(length)})
    return rows


def areas(e, w):
    cities, delivers, spawns, tunnels = [], [], [], []
    for c in CITY_ORDER:
        cx, cz = CITIES[c]
        cities.append(zone(e, c, (cx, 60, cz), (1300, 160, 1300),
                           comps=[e.comp("SetCity", jobs=_jobs_table(w, c))]))
        dep = w.depots[c]
        yaw_out = math.degrees(dep["angle"])  # away from the city centre
        bay = w.yard_point(c, 25, 22)
        # A trailer parks facing the city (its front towards the yard's exit); the spot
        # itself faces the other way. The point is where the trailer's body collider sits.
        delivers.append(zone(e, c, (bay[0], 4, bay[1]), (24, 8, 44), yaw=yaw_out,
                             comps=[e.comp("DeliverArea")],
                             children=[obj("ParkPoint", pos=(0, ROAD_Y + FIFTH_WHEEL_Y - 4, 0))]))
        truck = w.yard_point(c, -20, -20)
        trailer = w.yard_point(c, 8, -20)
        spawns.append(obj(c, children=[
            obj("TruckSpawn", tag="SpawnPoint" if c == "Berlin" else None, pos=(truck[0], ROAD_Y + 0.05, truck[1]),
                rot=(0, yaw_out + 180, 0)),
            obj("TrailerSpawn", pos=(trailer[0], ROAD_Y + FIFTH_WHEEL_Y + 0.05, trailer[1]), rot=(0, yaw_out + 180, 0)),
        ]))
    for i, t in enumerate(w.tunnels, start=1):
        tunnels.append(zone(e, "Tunnel%d" % i, (t["mid"][0], 5, t["mid"][1]), (30, 10, t["length"] - 10), yaw=t["yaw"],
                            comps=[e.comp("TunnelEnterExit")]))
    return obj("Areas", children=[obj("Cities", children=cities), obj("DeliverAreas", children=delivers),
                                  obj("SpawnPoints", children=spawns), obj("Tunnels", children=tunnels)])


def load_zones(e, w):
    zones = []
    for c in CITY_ORDER:
        cx, cz = CITIES[c]
        zones.append(zone(e, c + "Load", (cx, 100, cz), (3000, 400, 3000), comps=[e.comp("LoadMap")], layer=MAPL))
    for r in w.roads:
        (ax, az), (bx, bz) = r.points[0], r.points[-1]
        dx, dz = bx - ax, bz - az
        length = math.hypot(dx, dz)
        dev = max(abs((p[0] - ax) * dz - (p[1] - az) * dx) / length for p in r.points)
        zones.append(zone(e, r.section + "Load", ((ax + bx) / 2, 100, (az + bz) / 2),
                          (2 * dev + 1600, 400, length + 600), yaw=yaw_of(dx, dz), comps=[e.comp("LoadMap")],
                          layer=MAPL))
    z0, z1 = geo.ALPS_Z
    zones.append(zone(e, "AlpsLoad", ((geo.ALPS_X[0] + geo.ALPS_X[1]) / 2, 150, (z0 + z1) / 2),
                      (geo.ALPS_X[1] - geo.ALPS_X[0] + 800, 600, z1 - z0 + 3000), comps=[e.comp("LoadMap")],
                      layer=MAPL))
    return obj("LoadMap", children=zones)


# The grass under a city's pavement is never seen: the tiles leave it out, all but a rim
# this wide under the pavement's edge (so no crack shows between the two at a low angle).
PAVEMENT_RIM = 10


def ground(e):
    """The plain the world stands on: always there, so a section switching off never
    drops the truck. Its top is at road height; the road layer takes no damage. The
    cities' squares of pavement belong to it too (seen from afar while a city's section is
    off), and the grass tiles are open under them."""
    tiles = []
    size = 2000
    h = size / 2
    inner = PAVEMENT / 2 - PAVEMENT_RIM
    for i in range(-5, 5):
        for j in range(-5, 4):
            x, z = i * size + size / 2, j * size + size / 2
            holes = []
            for c in CITY_ORDER:
                cx, cz = CITIES[c]
                x0, x1 = max(cx - inner, x - h), min(cx + inner, x + h)
                z0, z1 = max(cz - inner, z - h), min(cz + inner, z + h)
                if x0 < x1 and z0 < z1:
                    holes.append(vec(x0 - x, z0 - z, x1 - x, z1 - z, n=1))
            grass = plane(size, size)
            if holes:
                grass["holes"] = holes
            tiles.append(obj("G%d_%d" % (i + 5, j + 5), pos=(x, 0, z), layer=ROAD, comps=[
                e.comp("MeshFilter", mesh=grass),
                e.comp("MeshRenderer", material="Materials/Ground", castShadows=False),
                # Two triangles at road height: ray casts land exactly on a triangle, where
                # on a box this large they miss the face by centimetres (wheels feel bumps).
                e.comp("MeshCollider", vertices=[[-h, ROAD_Y, -h], [h, ROAD_Y, -h], [h, ROAD_Y, h], [-h, ROAD_Y, h]],
                       triangles=[0, 2, 1, 0, 3, 2])]))
    for c in CITY_ORDER:
        cx, cz = CITIES[c]
        tiles.append(mesh(e, "Pavement" + c, plane(PAVEMENT, PAVEMENT), "Materials/Pavement", pos=(cx, PAVEMENT_Y, cz),
                          layer=WORLD, shadows=False))
    return obj("Ground", children=tiles)


def main_camera(e, w):
    """The main camera carries the world controller and the driving cameras. Until the
    camera controller takes over it looks at the truck's start in Berlin."""
    sp = w.yard_point("Berlin", -20, -20)
    back = w.yard_point("Berlin", -36, -30)
    yaw = yaw_of(sp[0] - back[0], sp[1] - back[1])
    comps = [
        e.comp("Camera", fieldOfView=60, near=0.3, far=1500, cullingMask=["Default", "TransparentFX", "Water",
                                                                           "Drv", "Road", "Terrain", "World",
                                                                           "Props", "Buildings", "Tree", "FarPlane",
                                                                           "PlayerBlock", "Vehicle", "Traffic",
                                                                           "Trailer"]),
        e.comp("AudioListener"),
        # Modes: 0 the driver's seat, 1 the orbit view, 2 the look-at view. Off until the world
        # controller hands it the camera (at once, or when the intro's camera flight ends).
        e.comp("VehicleCameraController", enabled=False, mode=1 if e.has("CameraMouseOrbit") else 0,
               targetOffset=[0, 1.5, 0]),
    ]
    if not e.has("CameraMouseOrbit"):
        # A build without the game's own modes still follows the truck.
        comps.append(e.comp("VehicleChaseCamera", distance=14, height=4.5, lookHeight=1.8))
    comps += [
        e.comp("CameraMouseOrbit", distance=10, minDistance=5, maxDistance=50, orbitArea="UI/OrBitArea"),
        e.comp("CameraAttachTo", orbitArea="UI/OrBitArea"),
        e.comp("CameraLookAt", damping=6),
        # Taps on three-dimensional buttons (the effects show's).
        e.comp("ClickBehaviour"),
        e.comp("Init", setMobileButtons=False, RememberPosition=True, isInside=False, isInterior=True,
               startAnimate=False),
    ]
    return obj("Main Camera", tag="MainCamera", pos=(back[0], 7, back[1]), rot=(12, yaw, 0), comps=comps)


def truck_holder(e):
    """Parent of the player's truck and of the job's trailer."""
    arrow = obj("Arrow", active=False, comps=[e.comp("LookAtTarget"), e.comp("FollowTarget", offset=[0, 5, 0])],
                children=[obj("Model", children=[
                    mesh(e, "Shaft", box(0.5, 0.3, 2.2), "Materials/Marker", pos=(0, 0, -0.4), shadows=False),
                    mesh(e, "Head", box(1.5, 0.3, 1.0), "Materials/Marker", pos=(0, 0, 1.0), rot=(0, 45, 0),
                         scale=(0.75, 1, 0.75), shadows=False)])])
    return obj("Truck", children=[
        obj("Camera", children=[obj("TrafficSpawner", comps=[e.comp("TrafficSpawner")])]),
        arrow,
    ])


def assets(e):
    sky = e.comp("Sky", dayLengthMinutes=24, latitude=50, colorRange="Auto")
    settings = e.comp("SceneRenderSettings", fog=True, fogMode="Linear", fogColor="#B8C4CC", fogStart=250,
                      fogEnd=1300, ambientLight=[0.42, 0.45, 0.5], reflectionIntensity=0.6,
                      skyboxColor="#8FB4D8", sun="Assets/Sky Dome/Light")
    bolt = lambda n, x: obj(n, pos=(x, 350, 600), active=False, children=[
        mesh(e, "Bolt", box(3, 300, 3), "Materials/TunnelLight", rot=(0, 0, 8), shadows=False)])
    return obj("Assets", children=[
        obj("Sky Dome", comps=[sky, settings, signs.night_lamps(e)], children=[
            obj("Light", rot=(50, -30, 0), comps=[e.comp("Light", lightType="Directional", color=[1, 0.96, 0.88],
                                                          intensity=1.1, shadows="Hard", shadowStrength=0.8)]),
            obj("Lightning", children=[bolt("1", -300), bolt("2", 400)]),
        ]),
        obj("Weather", comps=[e.comp("WeatherTs", RoadMaterials=["Materials/Road"], rainMinuteMin=2, rainMinuteMax=4,
                                     durationMin=2, durationMax=5),
                              e.comp("AudioSource", clip="Audio/Wiper", volume=0.4, loop=True, mute=True,
                                     playOnAwake=False, spatialBlend=0)]),
        obj("Rain", comps=[e.comp("Rain", RainIntensity=0),
                           e.comp("AudioSource", clip="Audio/Rain", volume=0, loop=True, playOnAwake=True,
                                  spatialBlend=0)], children=[
            obj("Ligtning", comps=[e.comp("Ligtning", strikeSound=["Audio/Thunder1", "Audio/Thunder2"]),
                                   e.comp("Light", lightType="Directional", color=[0.85, 0.9, 1.0], intensity=1.4,
                                          enabled=False)])]),
        obj("Settings", comps=[e.comp("Drv_Settings", controllerType=0, units=0, uiType=0,
                                      gearShiftingClips=["Audio/GearShift1", "Audio/GearShift2"],
                                      crashClips=["Audio/Crash1", "Audio/Crash2"])]),
        obj("NavigationCamera", pos=(0, 70, 0), rot=(90, 0, 0), comps=[
            e.comp("Camera", fieldOfView=60, near=1, far=400, cullingMask=["Road", "Map"],
                   targetTexture="Textures/MiniMap", clearFlags="SolidColor", backgroundColor=[0.2, 0.25, 0.2, 1],
                   enabled=False),
            e.comp("NavigationCamera", navShader="Unlit/Flat", distance=80, height=70,
                   marker="Assets/NavigationCamera/Marker")], children=[
            # The truck on the mini-map: an arrow on the map layer that the camera puts
            # under the truck before each picture (only the mini-map draws that layer).
            obj("Marker", layer=MAPL, children=[
                mesh(e, "Shaft", box(6, 0.4, 14), "Materials/Marker", pos=(0, 4, -5), layer=MAPL, shadows=False),
                mesh(e, "Head", box(14, 0.4, 14), "Materials/Marker", pos=(0, 4, 4), rot=(0, 45, 0),
                     scale=(0.7, 1, 0.7), layer=MAPL, shadows=False)])]),
    ])


def _with_menu_map(root, e, w):
    root["children"].append(menumap.menu_navigation(e, w))
    return root


def main_scene(e, w):
    sections = [w.highway_section(r) for r in w.roads]
    sections.append(w.alps_section())
    cities = [w.city_section(c) for c in CITY_ORDER]
    world_map = obj("Map", children=sections + [obj("Cities", children=cities), load_zones(e, w)])
    return {"objects": [
        main_camera(e, w),
        truck_holder(e),
        world_map,
        areas(e, w),
        ground(e),
        garage_ui.add_stage(_with_menu_map(assets(e), e, w), e),
        garage_ui.add_to(deliver_ui.add_to(jobs_ui.add_to(ui.build_ui(e), e), e), e),
        traffic.lanes_root(e, w),
        obj("EventSystem", comps=[e.comp("EventSystem")]),
        # The advertising facade: the first one made lives on through scene loads.
        obj("AdsControl", comps=[e.comp("AdsControl")]),
    ]}


# ---- the route template "Navigation"

# The route's points float 3 m above the truck standing on the road (its origin rests at
# 0.5): road assistance puts the truck back 3 m below the nearest of them.
ROUTE_Y = 3.5


def _piece(e, name, pts, navigate, straight=True, step=80.0):
    """A route piece: a spline through control points, drawn as a bright ribbon for the
    mini-map. The route root is turned 180 degrees about x, so each piece turns back by
    the same and its points are plain world positions."""
    pts = _resample(pts, step)
    p3 = [(x, ROUTE_Y + 2.0, z) for x, z in pts]
    comps = [e.comp("Spline"),
             e.comp("NavigationPath", NavigateTo=navigate, IsArrowsStraight=straight),
             e.comp("MeshFilter", mesh=road(p3, 5.0)),
             e.comp("MeshRenderer", material="Materials/Route", castShadows=False)]
    return obj(name, rot=(180, 0, 0), layer=MAPL, comps=comps,
               children=[obj(str(i), pos=p) for i, p in enumerate(p3)])


def _resample(pts, step):
    out = [pts[0]]
    acc = 0.0
    for i in range(1, len(pts)):
        acc += geo.dist(pts[i], pts[i - 1])
        if acc >= step:
            out.append(pts[i])
            acc = 0.0
    if out[-1] != pts[-1]:
        out.append(pts[-1])
    if len(out) < 2:
        out = [pts[0], pts[-1]]
    return out


def navigation(e, w):
    cities = []
    for c in CITY_ORDER:
        yard = w.streets[c]["yard"]
        line = list(reversed(yard))  # from the yard to the centre
        cities.append(_piece(e, c + "Exit", line, [], step=40))
        cities.append(_piece(e, c + "Enter", line, [], step=40))
    # Which directed highway and which turn at a node each ordered city pair uses.
    uses, turns = {}, {}
    for (a, b), (_, legs) in w.routes.items():
        node = a
        prev = None
        for r, fwd in legs:
            key = (r.index, fwd)
            uses.setdefault(key, set()).add((a, b))
            if prev is not None:
                turns.setdefault((node, prev, key), set()).add((a, b))
            node = r.b if fwd else r.a
            prev = key

    def navigate(pairs):
        by_from = {}
        for a, b in pairs:
            by_from.setdefault(a, set()).add(b)
        return [{"From": CITY_ORDER.index(a), "To": sorted(CITY_ORDER.index(b) for b in bs)}
                for a, bs in sorted(by_from.items(), key=lambda kv: CITY_ORDER.index(kv[0]))]

    roads = []
    for r in w.roads:
        for fwd in (True, False):
            a, b = (r.a, r.b) if fwd else (r.b, r.a)
            pts = r.points if fwd else list(reversed(r.points))
            name = a + "To" + b
            assert "-" not in name and "enter" not in name.lower(), name
            roads.append(_piece(e, name, geo.offset_polyline(pts, geo.LANE_OFFSET),
                                navigate(uses.get((r.index, fwd), ()))))
    junctions = []
    by_index = {r.index: r for r in w.roads}
    for (node, (i1, f1), (i2, f2)), pairs in sorted(turns.items()):
        r1, r2 = by_index[i1], by_index[i2]
        p1 = geo.offset_polyline(r1.points if f1 else list(reversed(r1.points)), geo.LANE_OFFSET)[-3:]
        p2 = geo.offset_polyline(r2.points if f2 else list(reversed(r2.points)), geo.LANE_OFFSET)[:3]
        a1 = r1.a if f1 else r1.b
        b2 = r2.b if f2 else r2.a
        name = "%s-%s-%s" % (node, a1, b2)
        junctions.append(_piece(e, name, p1 + p2, navigate(pairs), step=10))
    return obj("Navigation", children=[obj("City", children=cities), obj("Roads", children=roads),
                                       obj("Junction", children=junctions)])


# ---- small templates placed many times (equal meshes batch)

def props(e):
    t = {}
    t["Props/Tree"] = obj("Tree", layer=TREE, children=[
        mesh(e, "Trunk", cyl(0.35, 5, 6), "Materials/Trunk", pos=(0, 2.5, 0), layer=TREE),
        mesh(e, "Crown", sphere(3.2, 8, 5), "Materials/TreeCrown", pos=(0, 6.8, 0), scale=(1, 1.15, 1), layer=TREE)])
    t["Props/Pine"] = obj("Pine", layer=TREE, children=[
        mesh(e, "Trunk", cyl(0.3, 4, 6), "Materials/Trunk", pos=(0, 2, 0), layer=TREE),
        mesh(e, "Crown", cyl(2.4, 9, 6), "Materials/PineCrown", pos=(0, 7.5, 0), scale=(1, 1, 1), layer=TREE)])
    t["Props/Birch"] = obj("Birch", layer=TREE, children=[
        mesh(e, "Trunk", cyl(0.25, 7, 6), "Materials/SignWhite", pos=(0, 3.5, 0), layer=TREE),
        mesh(e, "Crown", sphere(2.4, 8, 5), "Materials/FieldGreen", pos=(0, 8, 0), scale=(1, 1.5, 1), layer=TREE)])
    t["Props/Autumn"] = obj("Autumn", layer=TREE, children=[
        mesh(e, "Trunk", cyl(0.35, 5, 6), "Materials/Trunk", pos=(0, 2.5, 0), layer=TREE),
        mesh(e, "Crown", sphere(3.0, 8, 5), "Materials/AutumnCrown", pos=(0, 6.6, 0), layer=TREE)])
    t["Props/Grass"] = obj("Grass", layer=WORLD, children=[
        mesh(e, "Tuft", box(2.2, 0.5, 2.2), "Materials/Grass", pos=(0, 0.25, 0), rot=(0, 0, 0), layer=WORLD,
             shadows=False),
        mesh(e, "Tuft2", box(1.6, 0.7, 1.6), "Materials/GrassDark", pos=(0.6, 0.35, 0.5), rot=(0, 45, 0),
             layer=WORLD, shadows=False)])
    blades = [mesh(e, "Blade%d" % i, box(2.2, 38, 0.5), "Materials/Turbine", pos=(0, 19, 0), layer=PROPS)
              for i in range(1)]
    t["Props/WindTurbine"] = obj("WindTurbine", layer=PROPS, children=[
        mesh(e, "Mast", cyl(1.8, 80, 10), "Materials/Turbine", pos=(0, 40, 0), layer=PROPS,
             extra=[e.comp("CapsuleCollider", radius=1.8, height=80)]),
        mesh(e, "Nacelle", box(3, 3, 9), "Materials/Turbine", pos=(0, 81, 1), layer=PROPS),
        obj("Rotor", pos=(0, 81, -4), children=[
            obj("B%d" % i, rot=(0, 0, i * 120), children=blades) for i in range(3)])])
    t["Props/Windmill"] = obj("Windmill", layer=PROPS, children=[
        mesh(e, "Tower", cyl(6, 22, 8), "Materials/City/Bremen/Wall2", pos=(0, 11, 0), layer=PROPS,
             extra=[e.comp("BoxCollider")]),
        mesh(e, "Cap", sphere(6.5, 8, 4), "Materials/City/Bremen/Roof", pos=(0, 22, 0), scale=(1, 0.6, 1), layer=PROPS),
        obj("Sails", pos=(0, 20, -6.8), children=[
            mesh(e, "Sail%d" % i, box(2.5, 30, 0.3), "Materials/Cargo/Deck", rot=(0, 0, 45 + i * 90), layer=PROPS)
            for i in range(2)])])
    t["Props/StreetLamp"] = signs.lamp_template(e)
    t["ParkSpot"] = obj("ParkSpot", layer=TRIG, comps=[
        e.comp("BoxCollider", center=[0, 2, 0], size=[4, 4, 16], isTrigger=True), e.comp("ParkSpot")], children=[
        mesh(e, "Frame", box(3.4, 0.04, 15), "Materials/Marker", pos=(0, 0.05, 0), layer=ROAD, shadows=False),
        mesh(e, "Arrow", box(1.2, 0.05, 3), "Materials/YardMarking", pos=(0, 0.07, 6), layer=ROAD, shadows=False)])
    return t
