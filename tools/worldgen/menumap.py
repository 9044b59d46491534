"""The menu map "Assets/MenuNavigation": the nine cities and the highways between them as a
small 3D model of its own, far east of the world, which the navigation page shows through
its camera. Land, water, the highways, a marker per city, one route object per pair of
cities (following the real highways, as a spline the tractor marker follows), the pins, the
tractor marker, and the camera rig that `OrbitMap` moves.

The job board centres the view between two pins with m_orbitX = x - 17000 and
m_orbitY = z - 332, and `OrbitMap` keeps the view within x 790..1200, y -1500..-1245 at
its widest: so the rig's parent stands at (17000, ., 332), looks straight down, and the
map is placed so that those limits frame it.
"""
from build import obj
from geo import CITIES, CITY_ORDER
from vehicles import mesh
import build
import materials

MAP_LAYER = "Map"
SCALE = 0.1                      # map metres per world metre
WORLD_CENTRE = (400.0, -1100.0)  # the middle of the nine cities
MAP_CENTRE = (17700.0, -742.0)  # where that middle lies on the map: the pins within the view's limits
MAP_Y = 300.0                    # height of the map's land
CAMERA_HEIGHT = 1200.0           # a pair of cities fits at the field of view (50) the board centres them at
RIG = (17000.0, MAP_Y + CAMERA_HEIGHT, 332.0)

LAND, SEA, HIGHWAY, ROUTE = "Materials/MenuMap/Land", "Materials/MenuMap/Water", "Materials/MenuMap/Highway", \
    "Materials/MenuMap/Route"
CITY, TO, TRACTOR = "Materials/MenuMap/City", "Materials/MenuMap/To", "Materials/MenuMap/Tractor"


def to_map(x, z):
    return (MAP_CENTRE[0] + (x - WORLD_CENTRE[0]) * SCALE, MAP_CENTRE[1] + (z - WORLD_CENTRE[1]) * SCALE)


def pin_position(city):
    x, z = to_map(*CITIES[city])
    return (x, MAP_Y + 3, z)


def route_name(a, b):
    """The route object of a pair: drawn from the first city of the pair, named after it."""
    return a + "To" + b


def _route_points(w, a, b):
    """The highways from a to b as map points, without repeats."""
    _, legs = w.routes[(a, b)]
    pts = [to_map(*CITIES[a])]
    for r, fwd in legs:
        for p in (r.points if fwd else list(reversed(r.points))):
            q = to_map(*p)
            if build.rnd(q[0], 1) != build.rnd(pts[-1][0], 1) or build.rnd(q[1], 1) != build.rnd(pts[-1][1], 1):
                pts.append(q)
    end = to_map(*CITIES[b])
    if pts[-1] != end:
        pts.append(end)
    return _thin(pts, 6.0)


def _thin(pts, step):
    out = [pts[0]]
    for p in pts[1:-1]:
        if ((p[0] - out[-1][0]) ** 2 + (p[1] - out[-1][1]) ** 2) ** 0.5 >= step:
            out.append(p)
    out.append(pts[-1])
    return out


def _materials():
    materials.mat(LAND, "#6F8F5A", shader="Unlit/Color")
    materials.mat(SEA, "#3C79B8", shader="Unlit/Color")
    materials.mat(HIGHWAY, "#E8E2C8", shader="Unlit/Color")
    materials.mat(ROUTE, "#FF7A1A", shader="Unlit/Color")
    materials.mat(CITY, "#3A3F47", shader="Unlit/Color")
    materials.mat(TO, "#E0261B", shader="Unlit/Color")
    materials.mat(TRACTOR, "#1B5FD8", shader="Unlit/Color")
    for c in CITY_ORDER:
        # Each pin its own material: the board tints the current city's.
        materials.mat("Materials/MenuMap/Pin" + c, "#FFFFFF", shader="Unlit/Color")


def menu_navigation(e, w):
    _materials()
    # Land well beyond the cities, so no view within the limits runs off it.
    lo = to_map(-11000, -10500)
    hi = to_map(12000, 6400)
    width, depth = hi[0] - lo[0], hi[1] - lo[1]
    mid = ((lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2)
    land = mesh(e, "Land", build.plane(width, depth), LAND, pos=(mid[0], MAP_Y, mid[1]), layer=MAP_LAYER,
                shadows=False)
    # The northern sea beyond Bremen and Berlin, and the gulf east of Venice.
    north = to_map(400, 6100)
    gulf = to_map(4300, -7900)
    water = obj("Water", layer=MAP_LAYER, children=[
        mesh(e, "North", build.plane(width, 60), SEA, pos=(mid[0], MAP_Y + 0.2, north[1] + 5), layer=MAP_LAYER,
             shadows=False),
        mesh(e, "Gulf", build.plane(160, 60), SEA, pos=(gulf[0], MAP_Y + 0.2, gulf[1]), layer=MAP_LAYER,
             shadows=False)])
    highways = []
    for r in w.roads:
        pts = [to_map(*p) for p in r.points]
        p3 = [(x, MAP_Y + 0.5, z) for x, z in _thin(pts, 4.0)]
        highways.append(mesh(e, "Highway%d" % r.index, build.road(p3, 6.0), HIGHWAY, layer=MAP_LAYER, shadows=False))
    cities = []
    for c in CITY_ORDER:
        x, z = to_map(*CITIES[c])
        cities.append(mesh(e, c, build.cyl(22, 1.0, 20), CITY, pos=(x, MAP_Y + 0.8, z), layer=MAP_LAYER,
                           shadows=False))
    navs = []
    for i, a in enumerate(CITY_ORDER):
        for b in CITY_ORDER[i + 1:]:
            pts = _route_points(w, a, b)
            p3 = [(x, MAP_Y + 1.5, z) for x, z in pts]
            navs.append(obj(route_name(a, b), layer=MAP_LAYER, active=False,
                            comps=[e.comp("Spline"), e.comp("MeshFilter", mesh=build.road(p3, 9.0)),
                                   e.comp("MeshRenderer", material=ROUTE, castShadows=False)],
                            children=[obj(str(k), pos=p) for k, p in enumerate(p3)]))
    pins = []
    for c in CITY_ORDER:
        pins.append(obj(c, pos=pin_position(c), layer=MAP_LAYER, children=[
            mesh(e, "Image", build.cyl(16, 1.0, 20), "Materials/MenuMap/Pin" + c, layer=MAP_LAYER, shadows=False),
            mesh(e, "To", build.cyl(28, 1.0, 20), TO, active=False, layer=MAP_LAYER, shadows=False,
                 children=[mesh(e, "Dot", build.cyl(11, 1.0, 16), "Materials/MenuMap/Pin" + c, pos=(0, 0.6, 0),
                                layer=MAP_LAYER, shadows=False)])]))
    # The marker stands above the pins it passes; its follower puts it on the route.
    tractor = obj("Tractor", pos=(MAP_CENTRE[0], MAP_Y + 5, MAP_CENTRE[1]), layer=MAP_LAYER, active=False,
                  comps=[e.comp("SplineFollower", orientation="Forward")], children=[
        mesh(e, "Trailer", build.box(18, 5, 34), TRACTOR, pos=(0, 5, -6), layer=MAP_LAYER, shadows=False),
        mesh(e, "Cab", build.box(18, 9, 12), TRACTOR, pos=(0, 6, 18), layer=MAP_LAYER, shadows=False)])
    camera = obj("MenuNavCam", layer=MAP_LAYER, comps=[
        e.comp("Camera", fieldOfView=70, near=10, far=CAMERA_HEIGHT + 300, cullingMask=[MAP_LAYER],
               targetTexture="Textures/MenuMap", clearFlags="SolidColor", backgroundColor=[0.24, 0.47, 0.72, 1],
               enabled=False),
        e.comp("MenuNavigationCamera", bcolor=[0.85, 0.87, 0.9, 1])])
    rig = obj("NavRig", pos=RIG, rot=(90, 0, 0), children=[obj("NavCam", pos=(1039, -1065, 0), children=[camera])])
    return obj("MenuNavigation", children=[
        land, water, obj("Highways", children=highways), obj("Cities", children=cities),
        obj("Navs", children=navs), obj("Canvas", children=[obj("Pins", children=pins)]), tractor, rig])


def render_textures():
    return {"Textures/MenuMap": {"asset": "RenderTexture", "width": 760, "height": 640}}
