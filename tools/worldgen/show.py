"""The effects show in the Berlin yard: a little stage with three push buttons at its front
(FIRE, MAGIC, RAY, tapped in the 3D view or driven over), each playing its effect:
flames, a ball of light flying up a spiral with sparkles, and rays; one at a time."""
from build import obj, box, cyl, sphere
from vehicles import mesh

TERRAIN = "Terrain"  # taps on this layer press an OtherButton


def _curve(*points):
    return {"keys": [{"time": t, "value": v} for t, v in points]}


def _particles(e, name, pos, color, rate, speed, spread, size, life, gravity, duration=1.2):
    return obj(name, pos=pos, comps=[e.comp("ParticleSystem", rate=rate, duration=duration, lifetime=life, speed=speed,
                                            spread=spread, size=size, color=list(color), gravity=list(gravity))])


def _button(e, name, label_mat, x):
    return obj(name, pos=(x, 0, -2.6), layer=TERRAIN, comps=[
        e.comp("BoxCollider", center=[0, 0.45, 0], size=[1.2, 0.9, 1.2]), e.comp("OtherButton")], children=[
        mesh(e, "Post", cyl(0.45, 0.8, 16), "Materials/Concrete", pos=(0, 0.4, 0), layer=TERRAIN),
        mesh(e, "Cap", cyl(0.38, 0.12, 16), label_mat, pos=(0, 0.85, 0), layer=TERRAIN, shadows=False)])


def effects_show(e, pos, yaw, parent):
    """The stage at `pos` (x, z), facing `yaw`, under the object at path `parent`; None in a build
    without the show."""
    if not e.has("PlayEffects"):
        return None
    path = parent + "/EffectsShow"
    light = lambda name, color, y: obj(name, pos=(0, y, 0), comps=[
        e.comp("Light", lightType="Point", color=list(color), intensity=0, range=8, enabled=False),
        e.comp("AnimateLight", intensity=_curve((0, 0), (0.15, 4), (0.6, 1.5), (1.2, 0)),
               range=_curve((0, 6), (1.2, 9)))])
    clips = [
        dict(name="Magic", length=2.0, rotationY=_curve((0, 0), (2.0, 360)), scale=_curve((0, 1), (1, 1.15), (2, 1))),
        dict(name="Fire", length=1.4, positionY=_curve((0, 0), (0.3, 0.25), (1.4, 0))),
        dict(name="Ray", length=1.2, rotationY=_curve((0, 0), (0.6, -25), (1.2, 0))),
    ]
    effects = [path + "/Rig/" + n for n in ("FireL", "FireR", "Ray1", "Ray2", "Ray3", "Sparkle", "Ball")]
    rig = obj("Rig", pos=(0, 1.2, 1), comps=[e.comp("Animation", clips=clips)], children=[
        mesh(e, "Brazier", cyl(0.7, 0.5, 16), "Materials/Vehicle/DarkGrey", pos=(0, 0.25, 0)),
        _particles(e, "FireL", (-0.35, 0.5, 0), (1, 0.45, 0.08, 0.85), 70, 2.6, 14, 0.35, 0.9, (0, 1.5, 0)),
        _particles(e, "FireR", (0.35, 0.5, 0), (1, 0.65, 0.12, 0.85), 70, 2.4, 14, 0.3, 0.9, (0, 1.5, 0)),
        _particles(e, "Ray1", (0, 0.6, 0), (0.5, 0.9, 1, 0.8), 90, 9, 3, 0.12, 0.6, (0, 0, 0), 0.8),
        _particles(e, "Ray2", (0, 0.6, 0), (0.7, 0.6, 1, 0.8), 60, 7, 30, 0.1, 0.6, (0, 0, 0), 0.8),
        _particles(e, "Ray3", (0, 0.6, 0), (1, 1, 1, 0.9), 40, 5, 60, 0.08, 0.5, (0, -1, 0), 0.8),
        _particles(e, "Sparkle", (0, 0.6, 0), (1, 0.9, 0.5, 0.9), 80, 3, 70, 0.12, 1.2, (0, -2, 0), 1.6),
        obj("Ball", pos=(0, 0.7, 0), comps=[e.comp("MagicBall", flightSeconds=2.0, height=3.0, radius=1.0)], children=[
            mesh(e, "Glow", sphere(0.25), "Materials/Marker", active=False, shadows=False)]),
        light("MagicLight", (0.6, 0.8, 1), 1.5), light("FireLight", (1, 0.6, 0.25), 1.0),
    ])
    stage = obj("EffectsShow", pos=(pos[0], 0, pos[1]), rot=(0, yaw, 0), scale=(2.5, 2.5, 2.5), comps=[
        e.comp("PlayEffects", effects=effects, magicLight=path + "/Rig/MagicLight", fireLight=path + "/Rig/FireLight",
               fire=path + "/Fire", magic=path + "/Magic", ray=path + "/Ray")], children=[
        mesh(e, "Stage", box(6, 0.4, 4), "Materials/Concrete", pos=(0, 0.2, 1), extra=[e.comp("BoxCollider")]),
        rig,
        _button(e, "Fire", "Materials/Vehicle/Needle", -1.8),
        _button(e, "Magic", "Materials/Marker", 0),
        _button(e, "Ray", "Materials/Vehicle/AmberGlass", 1.8),
    ])
    return stage
