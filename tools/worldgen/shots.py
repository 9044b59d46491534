#!/usr/bin/env python3
"""Screenshots of the world from chosen viewpoints, to look at what the generator made.

    xvfb-run -a python3 tools/worldgen/shots.py build/x/longhaul OUTDIR [VIEW ...]

Each view copies the content into a temporary folder with the main camera moved to the
viewpoint, runs the game in a window for a few seconds (the scene fades in) and saves
OUTDIR/<view>.png.
"""
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import geo  # noqa: E402

CONTENT = os.path.join(HERE, "..", "..", "content")


def city_view(city, dist=700, height=260, bearing=200):
    cx, cz = geo.CITIES[city]
    a = math.radians(bearing)
    px, pz = cx + math.sin(a) * dist, cz + math.cos(a) * dist
    yaw = math.degrees(math.atan2(cx - px, cz - pz))
    pitch = math.degrees(math.atan2(height - 40, dist))
    return (px, height, pz), (pitch, yaw, 0)


def views():
    v = {c: city_view(c) for c in geo.CITIES}
    v["Alps"] = ((-600.0, 60.0, -3900.0), (-2.0, 180.0, 0))
    roads = geo.build_highways(geo.make_rng(20240611))
    r = roads[2]  # North junction to Leipzig
    i = len(r.points) // 2
    (ax, az), (bx, bz) = r.points[i], r.points[i + 3]
    yaw = math.degrees(math.atan2(bx - ax, bz - az))
    side = geo.offset_polyline(r.points, -6.0)[i]
    v["Highway"] = ((side[0], 4.0, side[1]), (6.0, yaw, 0))
    return v


def spawn(scene, city, which):
    for o in scene["objects"]:
        if o["name"] == "Areas":
            sp = next(c for c in o["children"] if c["name"] == "SpawnPoints")
            cc = next(c for c in sp["children"] if c["name"] == city)
            p = next(c for c in cc["children"] if c["name"] == which)
            return p["position"], p.get("rotation", [0, 0, 0])


def near(pos, rot, right, up, fwd, look_at=None):
    a = math.radians(rot[1])
    fx, fz = math.sin(a), math.cos(a)
    rx, rz = fz, -fx
    p = (pos[0] + rx * right + fx * fwd, pos[1] + up, pos[2] + rz * right + fz * fwd)
    t = look_at or pos
    dx, dy, dz = t[0] - p[0], t[1] - p[1], t[2] - p[2]
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = -math.degrees(math.atan2(dy, math.hypot(dx, dz)))
    return p, (pitch, yaw, 0)


def shoot(binary, out, name, pos, rot, extra_script="", keep_world=False, placed=()):
    tmp = tempfile.mkdtemp(prefix="worldshot-")
    try:
        content = os.path.join(tmp, "content")
        os.makedirs(os.path.join(content, "scenes"))
        os.symlink(os.path.abspath(os.path.join(CONTENT, "resources")), os.path.join(content, "resources"))
        shutil.copy(os.path.join(CONTENT, "project.json"), content)
        scene = json.load(open(os.path.join(CONTENT, "scenes", "Main.json")))
        for o in scene["objects"]:
            if o["name"] == "Main Camera" and keep_world:
                o["position"], o["rotation"] = list(pos), list(rot)
            elif o["name"] == "Main Camera" and pos is not None:
                # A scenery view: no world controller, so every section stays as authored
                # (all active), and no interface in front of it.
                o["position"], o["rotation"] = list(pos), list(rot)
                o["components"] = [c for c in o["components"] if c["type"] != "Init"]
            if o["name"] == "UI" and (pos is not None or keep_world):
                o["active"] = False
        scene["objects"] += list(placed)
        json.dump(scene, open(os.path.join(content, "scenes", "Main.json"), "w"))
        for f in os.listdir(os.path.join(CONTENT, "scenes")):
            if f != "Main.json":
                shutil.copy(os.path.join(CONTENT, "scenes", f), os.path.join(content, "scenes"))
        script = os.path.join(tmp, "shot.play")
        png = os.path.abspath(os.path.join(out, name + ".png"))
        with open(script, "w") as f:
            f.write(extra_script + "wait 4\nscreenshot %s\n" % png)
        r = subprocess.run([binary, "--content", content, "--data-dir", os.path.join(tmp, "data"), "--scene", "Main",
                            "--seed", "1", "--run", script], capture_output=True, text=True, timeout=300)
        print(name, "ok" if r.returncode == 0 else "failed:\n" + r.stdout + r.stderr)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def main():
    binary, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    want = sys.argv[3:]
    for name, (pos, rot) in views().items():
        if not want or name in want:
            shoot(binary, out, name, pos, rot)
    import vehicles
    # The fleet side by side on open ground south-west of Berlin: the seven trucks turned
    # to show their fronts and sides, then the twelve trailers.
    x, z = 2200.0, 4300.0
    if not want or "Fleet" in want:
        trucks = [{"template": "Truck/" + t, "name": "Show" + t, "position": [x + i * 8.0, 0.6, z],
                   "rotation": [0, 40, 0]} for i, t in enumerate(vehicles.TRUCK_NAMES)]
        shoot(binary, out, "FleetTrucks", (x + 24, 5.0, z + 30), (6, 180, 0), placed=trucks)
        trailers = [{"template": "Trailer/" + t, "name": "Show%d" % i, "position": [x + i * 5.5, 1.2, z]}
                    for i, t in enumerate(vehicles.TRAILERS)]
        shoot(binary, out, "FleetTrailers", (x + 30, 14.0, z + 40), (14, 188, 0), placed=trailers)
    scene = json.load(open(os.path.join(CONTENT, "scenes", "Main.json")))
    tp, tr = spawn(scene, "Berlin", "TruckSpawn")
    lp, lr = spawn(scene, "Berlin", "TrailerSpawn")
    for t in vehicles.TRUCK_NAMES:
        if not want or t in want or "Trucks" in want:
            pos, rot = near(tp, tr, -5.5, 2.0, 7.5, (tp[0], tp[1] + 1.5, tp[2]))
            shoot(binary, out, "Truck" + t, pos, rot, keep_world=True, extra_script=(
                "set pref protected string csad2334lkkdnfnns2 %s\nscene Main\n" % t))
    for t in vehicles.TRAILERS:
        key = t.strip()
        if not want or key in want or "Trailers" in want:
            pos, rot = near(lp, lr, -9.0, 2.5, -4.0, (lp[0], lp[1], lp[2]))
            a = math.radians(lr[1])
            mid = (lp[0] - math.sin(a) * 6, lp[1], lp[2] - math.cos(a) * 6)
            pos, rot = near(mid, lr, -12.0, 3.0, 2.0, mid)
            shoot(binary, out, "Trailer" + key, pos, rot, keep_world=True, extra_script=(
                "set pref protected int cwerjoasd 1\nset pref protected string tnasdas \"%s\"\n"
                "set pref protected string jfoeasmd Berlin\nset pref protected string joasdkalsd Munich\n"
                "scene Main\n" % t))


if __name__ == "__main__":
    main()
