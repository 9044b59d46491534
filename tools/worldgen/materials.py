"""Materials, textures and paint, written as resources.

Everything the world and the vehicles are drawn with is named here once; objects refer
to a material by its resource path, so equal objects share it and batch.
"""

PAINT = {
    # The game's own colour names first, then the customisation editor's extras.
    "Red": "#C8221E", "Yellow": "#F2C318", "Orange": "#EE7A14", "Green": "#2E8B3A",
    "Grey": "#8C9096", "Blue": "#1F4FB4", "White": "#F2F2F0", "Black": "#1B1C1F",
    "Purple": "#6A2C91", "Silver": "#C4C8CE",
}

# Materials used across the world and the vehicles: path -> description.
MATERIALS = {}
TEXTURES = {}


def mat(path, color, shader="Standard", gloss=None, metal=None, texture=None, tiling=None, emission=None,
        queue=None, keywords=None, offset=None):
    d = {"asset": "Material", "shader": shader, "color": color}
    if texture:
        d["texture"] = texture
    if tiling:
        d["tiling"] = tiling
    if offset:
        d["offset"] = offset
    if emission:
        d["emission"] = emission
    floats = {}
    if gloss is not None:
        floats["_Glossiness"] = gloss
    if metal is not None:
        floats["_Metallic"] = metal
    if floats:
        d["floats"] = floats
    if queue is not None:
        d["renderQueue"] = queue
    if keywords:
        d["keywords"] = keywords
    MATERIALS[path] = d
    return path


def matte(path, color, **kw):
    """A dull surface (earth, plants, walls): lit without highlights or reflections, which
    looks the same at these gloss values and shades a good deal faster."""
    kw.pop("gloss", None)
    return mat(path, color, shader="Legacy Shaders/Diffuse", **kw)


def tex(path, **kw):
    d = {"asset": "Texture"}
    d.update(kw)
    TEXTURES[path] = d
    return path


# ---- textures
# The world's surfaces are drawn by the runtime from these descriptions (SurfaceTextures.h):
# a few hundred pixels each, mipmapped, generated once and shared by every material that
# names them.
tex("Textures/Asphalt", kind="asphalt", width=256, height=256, color="#3C3E41", color2="#77766F", seed=3)
tex("Textures/Dash", kind="stripes", width=4, height=32, color="#EDEDE6", color2="#43464A", count=1)
tex("Textures/Grass", kind="grass", width=256, height=256, color="#46702E", color2="#6E9646", seed=7)
tex("Textures/Meadow", kind="grass", width=256, height=256, color="#5A8A38", color2="#86AC56", seed=11)
tex("Textures/Field", kind="earth", style="furrows", width=256, height=256, color="#8C7444", color2="#B89C58",
    seed=15)
tex("Textures/Rock", kind="rock", width=256, height=256, color="#67645F", color2="#A29D95", seed=5)
tex("Textures/Snow", kind="noise", width=64, height=64, color="#DCE3EA", color2="#FFFFFF", scale=8, seed=9)
tex("Textures/Curtain", kind="stripes", width=64, height=8, color="#1E4C9A", color2="#1A4389", count=24,
    vertical=True)
tex("Textures/Corrugated", kind="stripes", width=64, height=4, color="#FFFFFF", color2="#C8C8C8", count=20,
    vertical=True)
tex("Textures/Hazard", kind="stripes", width=4, height=16, color="#F2C318", color2="#1B1C1F", count=4)
tex("Textures/Water", kind="noise", width=64, height=64, color="#2D5E7A", color2="#3F7C98", scale=6, seed=13)
tex("Textures/Pavement", kind="paving", width=256, height=256, color="#ABA79E", color2="#75716A", cells=8, seed=17)
tex("Textures/Concrete", kind="concrete", width=256, height=256, color="#B4B1AA", color2="#8A877F", seed=19)
tex("Textures/Bark", kind="stripes", width=16, height=16, color="#5A4128", color2="#6E5234", count=4, vertical=True)
tex("Textures/LogEnd", kind="ring", width=32, height=32, color="#C9A46A", color2="#8A6A3C", thickness=0.5)

# Each city's walls: one façade style for each of its wall colours, the glass, and its roofs.
CITY_LOOK = {
    "Berlin": (["plaster", "plaster", "stone", "panel"], "#2A3440", "slate"),
    "Bremen": (["brick", "brick", "brick", "plaster"], "#28313A", "tiles"),
    "Leipzig": (["plaster", "stone", "plaster", "stone"], "#2C3540", "tiles"),
    "Frankfurt": (["glass", "glass", "panel", "glass"], "#36546E", "flat"),
    "Prague": (["plaster", "stone", "shutters", "plaster"], "#2E3640", "tiles"),
    "Munich": (["plaster", "shutters", "plaster", "stone"], "#2C3542", "tiles"),
    "Vienna": (["stone", "plaster", "stone", "plaster"], "#2B3440", "slate"),
    "Milan": (["stone", "shutters", "panel", "stone"], "#2E3741", "tiles"),
    "Venice": (["shutters", "shutters", "plaster", "shutters"], "#2E3640", "tiles"),
}
# Lamplight in the windows at night.
WINDOW_LIGHT = [1.0, 0.80, 0.52]


def _rgb(hex_color):
    return tuple(int(hex_color[i:i + 2], 16) for i in (1, 3, 5))


def _lighter(hex_color):
    """A tint that, over the light grey concrete, gives about the colour itself."""
    return "#%02X%02X%02X" % tuple(min(255, int(c * 1.35)) for c in _rgb(hex_color))


def city_walls(city, walls, roof):
    """The materials "Materials/City/<city>/Wall<i>" (a façade per wall colour, windows lit at
    night) and "Materials/City/<city>/Roof"."""
    styles, glass, roof_style = CITY_LOOK[city]
    # One texture a style, drawn in the brightest of its walls' colours; the other walls of
    # that style tint it down to theirs (fewer textures to draw at load and to keep).
    by_style = {}
    for i, w in enumerate(walls):
        by_style.setdefault(styles[i % len(styles)], []).append((i, w))
    for style, members in by_style.items():
        top = max((w for _, w in members), key=lambda w: sum(_rgb(w)))
        t = tex("Textures/City/%s/Facade%s" % (city, style.capitalize()), kind="facade", style=style, width=256,
                height=256, color=top, color2=glass, seed=len(city) * 7 + members[0][0])
        for i, w in members:
            tint = "#%02X%02X%02X" % tuple(min(255, round(255 * c / max(1, t0)))
                                           for c, t0 in zip(_rgb(w), _rgb(top)))
            matte("Materials/City/%s/Wall%d" % (city, i), tint, texture=t, emission=WINDOW_LIGHT,
                  keywords=["_NIGHT_EMISSION"])
    # Landmarks and other walls without storeys: the first wall colour on plain stone.
    matte("Materials/City/%s/Trim" % city, _lighter(walls[0]), texture="Textures/Concrete", tiling=[2, 2])
    t = tex("Textures/City/%s/Roof" % city, kind="roof", style=roof_style, width=256, height=256, color=roof,
            cells=16, seed=len(city))
    matte("Materials/City/%s/Roof" % city, "#FFFFFF", texture=t, tiling=[3, 3])


# ---- ground and roads
mat("Materials/Road", "#FFFFFF", texture="Textures/Asphalt", tiling=[1, 1], gloss=0.15)
# Junction plates: the same asphalt, a shade darker and laid the other way, so a junction
# reads as its own piece of road.
mat("Materials/Junction", "#C9C6C0", texture="Textures/Asphalt", tiling=[1.3, 1.3], gloss=0.12)
# The yards' and stops' asphalt pads are boxes, textured once a face: tiled to about 8 m.
mat("Materials/YardAsphalt", "#FFFFFF", texture="Textures/Asphalt", tiling=[19, 12], gloss=0.15)
mat("Materials/StopAsphalt", "#FFFFFF", texture="Textures/Asphalt", tiling=[3, 11], gloss=0.15)
mat("Materials/Line", "#EDEDE6", gloss=0.1)
mat("Materials/LineDash", "#FFFFFF", texture="Textures/Dash", gloss=0.1)
# The ground layers are drawn after what lies on them (queues after the default 2000, the
# pavement before the grass round it): the depth test then hides what is covered before it
# is shaded, which on a software renderer is most of a city's cost.
matte("Materials/Ground", "#FFFFFF", texture="Textures/Grass", tiling=[160, 160], gloss=0.02, queue=2020)
matte("Materials/Meadow", "#FFFFFF", texture="Textures/Meadow", tiling=[4, 4], gloss=0.02)
matte("Materials/Field", "#FFFFFF", texture="Textures/Field", tiling=[6, 6], gloss=0.02)
matte("Materials/FieldGreen", "#C8E0A0", texture="Textures/Meadow", tiling=[10, 10], gloss=0.02)
matte("Materials/Hill", "#FFFFFF", texture="Textures/Grass", tiling=[30, 30], gloss=0.02)
matte("Materials/Rock", "#FFFFFF", texture="Textures/Rock", tiling=[8, 8], gloss=0.05)
mat("Materials/Snow", "#FFFFFF", texture="Textures/Snow", tiling=[4, 4], gloss=0.2)
mat("Materials/Water", "#FFFFFF", texture="Textures/Water", tiling=[6, 6], gloss=0.8)
matte("Materials/Pavement", "#FFFFFF", texture="Textures/Pavement", tiling=[290, 290], gloss=0.05, queue=2010)
matte("Materials/Concrete", "#FFFFFF", texture="Textures/Concrete", gloss=0.05)
matte("Materials/Kerb", "#C9C6BE", texture="Textures/Concrete", gloss=0.05)
matte("Materials/TunnelWall", "#C8C4BC", texture="Textures/Concrete", tiling=[4, 1], gloss=0.05)
mat("Materials/TunnelLight", "#FFE9B0", emission=[1.0, 0.9, 0.6])
mat("Materials/Barrier", "#B9BCC0", gloss=0.5, metal=0.6)
matte("Materials/Grass", "#4F8A2E", gloss=0.02)
matte("Materials/GrassDark", "#3E7226", gloss=0.02)
matte("Materials/Bush", "#3C6B2A", gloss=0.02)
matte("Materials/TreeCrown", "#2F6B2B", gloss=0.02)
matte("Materials/PineCrown", "#1F4F2C", gloss=0.02)
matte("Materials/AutumnCrown", "#A8702A", gloss=0.02)
matte("Materials/Trunk", "#FFFFFF", texture="Textures/Bark", gloss=0.02)
mat("Materials/Shadow", "#00000060", shader="Unlit/Transparent", queue=3000)
mat("Materials/Sign", "#1F5FB4", gloss=0.2)
mat("Materials/SignWhite", "#F4F4F4", gloss=0.2)
mat("Materials/Turbine", "#EEF0F2", gloss=0.3)
mat("Materials/YardMarking", "#F2C318")
mat("Materials/Marker", "#2BC44A", shader="Unlit/Color")

# ---- vehicles
mat("Materials/Vehicle/Glass", "#1E2A36", gloss=0.95, metal=0.2)
mat("Materials/Vehicle/Chrome", "#D9DDE2", gloss=0.9, metal=1.0)
mat("Materials/Vehicle/Black", "#1A1B1D", gloss=0.25)
mat("Materials/Vehicle/DarkGrey", "#3A3D42", gloss=0.3)
mat("Materials/Vehicle/Tyre", "#151515", gloss=0.1)
mat("Materials/Vehicle/Rim", "#B8BCC2", gloss=0.7, metal=0.8)
mat("Materials/Vehicle/Frame", "#222326", gloss=0.3)
mat("Materials/Vehicle/LampHousing", "#E8E8E0", gloss=0.9)
mat("Materials/Vehicle/TailGlass", "#6A0E0E", gloss=0.9)
mat("Materials/Vehicle/AmberGlass", "#9A5A10", gloss=0.9)
# The cab's dashboard and wheel are lit by the sky's colour (the game sets it each second).
mat("Materials/Vehicle/Interior", "#545A63", shader="Longhaul/Cab", emission=[0.8, 0.82, 0.86])
mat("Materials/Vehicle/Seat", "#2A2D33", gloss=0.1)
mat("Materials/Vehicle/SteeringWheel", "#2A2C31", shader="Longhaul/Cab", emission=[0.8, 0.82, 0.86])
mat("Materials/Vehicle/Needle", "#E8402A", shader="Unlit/Color")
mat("Materials/Vehicle/Dial", "#111418", shader="Unlit/Color")
mat("Materials/Vehicle/DialTick", "#F2F2F0", shader="Unlit/Color")
mat("Materials/Vehicle/Mirror", "#9FB4C8", gloss=1.0, metal=1.0)
mat("Materials/Vehicle/DialRing", "#F2F2F0", shader="Unlit/Transparent", texture="Sprites/Ring", queue=3000)
# The mirror glasses in the cab show what the mirror cameras render, flipped left to right
# as a mirror shows it.
mat("Materials/Vehicle/MirrorViewL", "#FFFFFF", shader="Unlit/Texture", texture="Textures/MirrorL", tiling=[-1, 1],
    offset=[1, 0])
mat("Materials/Vehicle/MirrorViewR", "#FFFFFF", shader="Unlit/Texture", texture="Textures/MirrorR", tiling=[-1, 1],
    offset=[1, 0])
mat("Materials/Vehicle/RainDrops", "#C8D8E8", shader="Unlit/Transparent", queue=3000)
mat("Materials/Lamp/Head", "#FFFFFF", emission=[1.0, 1.0, 0.92])
mat("Materials/Lamp/Brake", "#FF2A1E", emission=[1.0, 0.1, 0.05])
mat("Materials/Lamp/Indicator", "#FFA21E", emission=[1.0, 0.55, 0.05])
mat("Materials/Lamp/Reverse", "#FFFFFF", emission=[0.9, 0.9, 0.9])
mat("Materials/Lamp/Roof", "#FFB02A", emission=[1.0, 0.65, 0.1])
mat("Materials/Lamp/Projector", "#FFF6E0")
mat("Materials/Cargo/Wood", "#8A6A3C", texture="Textures/Bark", gloss=0.02)
mat("Materials/Cargo/LogEnd", "#FFFFFF", texture="Textures/LogEnd", gloss=0.02)
mat("Materials/Cargo/Steel", "#D4D8DD", gloss=0.8, metal=0.5)
mat("Materials/Cargo/Cement", "#B9B4A6", gloss=0.2)
mat("Materials/Cargo/Reefer", "#F4F6F8", gloss=0.5)
mat("Materials/Cargo/ReeferStripe", "#2E7BC4", gloss=0.5)
mat("Materials/Cargo/Curtain", "#FFFFFF", texture="Textures/Curtain", gloss=0.2)
mat("Materials/Cargo/ContainerRed", "#B3342A", texture="Textures/Corrugated", gloss=0.3)
mat("Materials/Cargo/ContainerBlue", "#2A4FA0", texture="Textures/Corrugated", gloss=0.3)
mat("Materials/Cargo/Gravel", "#A89E8A", gloss=0.02)
mat("Materials/Cargo/Tipper", "#B32222", gloss=0.5)
mat("Materials/Cargo/Machine", "#E9B412", gloss=0.4)
mat("Materials/Cargo/Transformer", "#5E6B5A", gloss=0.3)
mat("Materials/Cargo/Hazard", "#FFFFFF", texture="Textures/Hazard", tiling=[1, 3])
mat("Materials/Cargo/Tarp", "#2F5F3A", gloss=0.1)
mat("Materials/Cargo/Pallet", "#B08B55", gloss=0.05)
mat("Materials/Cargo/Deck", "#5B4632", gloss=0.05)
for _c, _hex in {"CarRed": "#B01E23", "CarWhite": "#E9EAEC", "CarBlack": "#1D1F22", "CarBlue": "#254E9A",
                 "CarSilver": "#A9AEB5", "CarGreen": "#2C6B45"}.items():
    mat("Materials/Cargo/" + _c, _hex, gloss=0.8, metal=0.4)


def paint_textures():
    """The paint textures "Truck/Colors/<name>": the colour the paint tints the body with."""
    return {"Truck/Colors/" + n: {"asset": "Texture", "kind": "solid", "width": 4, "height": 4, "color": c}
            for n, c in PAINT.items()}
