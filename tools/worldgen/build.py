"""Small helpers to describe scene objects, meshes and transforms, and to write them."""
import json
import math
import os


def rnd(v, n=3):
    r = round(float(v), n)
    if r == int(r):
        return int(r)
    return r


def vec(*a, n=3):
    return [rnd(x, n) for x in a]


def obj(name, pos=None, rot=None, scale=None, tag=None, layer=None, active=None, comps=(), children=()):
    """A scene object; components that came back as None (type not in this build) are dropped."""
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if active is False:
        o["active"] = False
    if pos is not None and any(abs(x) > 1e-6 for x in pos):
        o["position"] = vec(*pos)
    if rot is not None and any(abs(x) > 1e-6 for x in rot):
        o["rotation"] = vec(*rot, n=2)
    if scale is not None:
        if isinstance(scale, (int, float)):
            if abs(scale - 1) > 1e-6:
                o["scale"] = rnd(scale, 4)
        elif any(abs(x - 1) > 1e-6 for x in scale):
            o["scale"] = vec(*scale, n=4)
    cs = [c for c in comps if c]
    if cs:
        o["components"] = cs
    ch = [c for c in children if c]
    if ch:
        o["children"] = ch
    return o


def place(template, pos=None, rot=None, scale=None, name=None, active=None):
    """A copy of a template resource placed in the scene."""
    o = {"template": template}
    if name:
        o["name"] = name
    if pos is not None:
        o["position"] = vec(*pos)
    if rot is not None and any(abs(x) > 1e-6 for x in rot):
        o["rotation"] = vec(*rot, n=2)
    if scale is not None:
        if isinstance(scale, (int, float)):
            if abs(scale - 1) > 1e-6:
                o["scale"] = rnd(scale, 3)
        else:
            o["scale"] = vec(*scale, n=3)
    if active is False:
        o["active"] = False
    return o


# ---- mesh descriptions (equal descriptions share one mesh and batch)

def box(x, y, z):
    return {"kind": "box", "size": vec(x, y, z, n=3)}


def cyl(r, h, seg=16):
    return {"kind": "cylinder", "radius": rnd(r), "height": rnd(h), "segments": seg}


def sphere(r, seg=16, rings=8):
    return {"kind": "sphere", "radius": rnd(r), "segments": seg, "rings": rings}


def plane(x, z, div=1, uv=1.0):
    d = {"kind": "plane", "size": vec(x, 1, z)}
    if div != 1:
        d["subdivisions"] = div
    if uv != 1.0:
        d["uvScale"] = rnd(uv)
    return d


def quad(x, y):
    return {"kind": "quad", "size": vec(x, y, 1)}


def _ground_point(p):
    """A point of a ribbon on the ground: a decimetre across is plenty, but its height keeps
    centimetres (a road at 0.15 m would round onto the paving at 0.1)."""
    return [rnd(p[0], 1), rnd(p[1], 2), rnd(p[2], 1)]


def road(points, width, uv=1.0):
    d = {"kind": "road", "points": [_ground_point(p) for p in points], "width": rnd(width)}
    if uv != 1.0:
        d["uvScale"] = rnd(uv, 5)
    return d


def wall(points, width, height):
    """A low wall along a polyline: its sides and top, `height` above the points."""
    return {"kind": "wall", "points": [_ground_point(p) for p in points], "width": rnd(width), "height": rnd(height)}


def building(x, y, z, floors):
    return {"kind": "building", "size": vec(x, y, z), "floors": floors}


def terrain(x, z, div, amp, freq, seed, uv=1.0):
    d = {"kind": "terrain", "size": vec(x, 1, z), "subdivisions": div, "amplitude": rnd(amp),
         "frequency": rnd(freq, 5), "seed": seed}
    if uv != 1.0:
        d["uvScale"] = rnd(uv)
    return d


# ---- rotations (Euler degrees: z about Z, then x about X, then y about Y)

def _rx(a):
    c, s = math.cos(a), math.sin(a)
    return [[1, 0, 0], [0, c, -s], [0, s, c]]


def _ry(a):
    c, s = math.cos(a), math.sin(a)
    return [[c, 0, s], [0, 1, 0], [-s, 0, c]]


def _rz(a):
    c, s = math.cos(a), math.sin(a)
    return [[c, -s, 0], [s, c, 0], [0, 0, 1]]


def matmul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)] for i in range(3)]


def transpose(m):
    return [[m[j][i] for j in range(3)] for i in range(3)]


def apply(m, v):
    return [sum(m[i][k] * v[k] for k in range(3)) for i in range(3)]


def euler_matrix(e):
    x, y, z = (math.radians(a) for a in e)
    return matmul(_ry(y), matmul(_rx(x), _rz(z)))


def matrix_euler(m):
    # Inverse of euler_matrix: m = Ry * Rx * Rz.
    sx = max(-1.0, min(1.0, -m[1][2]))
    x = math.asin(sx)
    if abs(sx) < 0.99999:
        y = math.atan2(m[0][2], m[2][2])
        z = math.atan2(m[1][0], m[1][1])
    else:
        y = math.atan2(-m[2][0], m[0][0])
        z = 0.0
    return [math.degrees(x), math.degrees(y), math.degrees(z)]


def yaw_of(dx, dz):
    """Euler yaw that turns +Z towards the direction (dx, dz)."""
    return math.degrees(math.atan2(dx, dz))


# The first key of every file written here; the loader ignores "comment" in any content
# file. It also tells a generated file from a hand-written one when stale files are swept.
GENERATED = "Generated by tools/worldgen/worldgen.py: change the generator and run it again, not this file."
GENERATED_PREFIX = '{"comment":' + json.dumps(GENERATED)


class Writer:
    """Writes JSON compactly: numbers and short lists inline, one object per line in
    long child lists, so the files stay small and still diff line by line. Every file
    starts by saying that it is generated and by what."""

    def __init__(self, root):
        self.root = root
        self.files = []

    def write(self, rel, data):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        text = dumps({"comment": GENERATED, **data}) + "\n"
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        self.files.append((rel, len(text)))

    def remove_stale(self):
        """Deletes generated files under the root that this run did not write (a truck or
        a material the generator no longer makes); hand-written files are left alone.
        Returns their paths."""
        written = {os.path.normpath(rel) for rel, _ in self.files}
        stale = []
        for folder, _, names in os.walk(self.root):
            for name in names:
                path = os.path.join(folder, name)
                rel = os.path.normpath(os.path.relpath(path, self.root))
                if not name.endswith(".json") or rel in written:
                    continue
                with open(path, encoding="utf-8") as f:
                    head = f.read(len(GENERATED_PREFIX))
                if head == GENERATED_PREFIX:
                    os.remove(path)
                    stale.append(rel)
        return sorted(stale)


def _compact(v):
    return json.dumps(v, separators=(",", ":"), ensure_ascii=False)


def dumps(v, depth=0):
    # Objects with children are broken over lines; everything else is one line.
    ind = "  " * depth
    if isinstance(v, dict) and ("children" in v or "objects" in v):
        parts = []
        for k, x in v.items():
            if k in ("children", "objects") and isinstance(x, list):
                inner = ",\n".join(ind + "  " + dumps(c, depth + 1) for c in x)
                parts.append(_compact(k) + ":[\n" + inner + "]")
            else:
                parts.append(_compact(k) + ":" + _compact(x))
        return "{" + ",".join(parts) + "}"
    return _compact(v)
