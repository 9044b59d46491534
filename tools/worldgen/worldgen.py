#!/usr/bin/env python3
"""Writes the world content: the scene "Main" and the resources that go with it (trucks,
trailers, upgrade items, paint, materials, props, the route template, the tutorial).

    python3 tools/worldgen/worldgen.py                      # types from available.json
    python3 tools/worldgen/worldgen.py --probe build/x/longhaul   # ask a build, then write

The output is the same for the same types: every random choice comes from one seeded
generator. Component types the build does not register yet are left out and listed.
"""
import argparse
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import geo  # noqa: E402
import materials  # noqa: E402
import probe  # noqa: E402
import scene  # noqa: E402
import schema  # noqa: E402
import traffic  # noqa: E402
import ui  # noqa: E402
import jobs_ui  # noqa: E402
import garage_ui  # noqa: E402
import awards_ui  # noqa: E402
import skins_ui  # noqa: E402
import menumap  # noqa: E402
import parking  # noqa: E402
import vehicles  # noqa: E402
import welcome  # noqa: E402
import world  # noqa: E402
import network  # noqa: E402
from build import Writer  # noqa: E402

AVAILABLE = os.path.join(HERE, "available.json")
SEED = 20240611


def count_objects(o):
    n = 1
    for c in o.get("children", []):
        n += count_objects(c)
    return n


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--content", default=os.path.join(HERE, "..", "..", "content"), help="content folder")
    ap.add_argument("--probe", metavar="BINARY", help="ask this longhaul build which component types exist "
                                                      "(and which declared fields are missing) and remember it")
    ap.add_argument("--items", action="store_true", help="print how each upgrade item sits on each truck")
    args = ap.parse_args(argv)
    content = os.path.abspath(args.content)
    project = json.load(open(os.path.join(content, "project.json")))

    if args.probe:
        avail = probe.available_types(args.probe, project, schema.FIELDS.keys())
        problems = {}
        for t in sorted(avail):
            miss = probe.missing_fields(args.probe, project, t, set(schema.FIELDS[t].values()))
            if miss:
                problems[t] = miss
        with open(AVAILABLE, "w") as f:
            json.dump({"comment": "Written by tools/worldgen/worldgen.py --probe BINARY: the component types "
                                  "that build registers. Probe again rather than edit it.",
                       "types": sorted(avail)}, f, indent=1)
            f.write("\n")
        for t, miss in problems.items():
            print("schema: %s has no field(s) %s in this build" % (t, ", ".join(miss)), file=sys.stderr)
        if problems:
            print("fix the field names in tools/worldgen/schema.py", file=sys.stderr)
            return 1
    if os.path.exists(AVAILABLE):
        avail = set(json.load(open(AVAILABLE))["types"])
    else:
        avail = set(schema.BASE_TYPES)

    e = schema.Emitter(avail)
    rng = geo.make_rng(SEED)
    world.city_materials(materials)
    w = world.World(e, materials, rng)
    crossings = geo.check_crossings(w.roads)
    if crossings:
        print("highways cross away from junctions: %s" % crossings, file=sys.stderr)
        return 1

    out = Writer(content)
    main_scene = scene.main_scene(e, w)
    # No road surface may lie over another (or over a pad or water) except edge to edge at
    # a junction: coplanar surfaces flicker.
    overlapping = network.overlaps(w.net.surfaces(w.flats))
    if overlapping:
        print("road surfaces overlap: %s" % overlapping, file=sys.stderr)
        return 1
    res = {}
    res.update(scene.props(e))
    res["Navigation"] = scene.navigation(e, w)
    res["Tutorial"] = ui.tutorial(e)
    for n in vehicles.TRUCK_NAMES:
        res["Truck/" + n] = vehicles.truck_template(e, n)
    for n in vehicles.TRAILERS:
        res["Trailer/" + n] = vehicles.trailer_template(e, n)
    skins_ui.dress(res, e)
    res.update(vehicles.upgrade_items(e))
    res.update(traffic.car_templates(e, materials))
    res.update(vehicles.audio_clips())
    materials.mat("Materials/Route", "#35D0FF", shader="Unlit/Color")
    # The parking-level mode: its scenes, vehicles and levels.
    parking.register_materials()
    parking_scenes = parking.scenes(e)
    res.update(parking.templates(e))
    res.update(materials.MATERIALS)
    res.update(materials.TEXTURES)
    res.update(vehicles.truck_materials())
    res.update(materials.paint_textures())
    res.update(ui.sprites())
    res.update(jobs_ui.sprites())
    res.update(garage_ui.sprites())
    res.update(garage_ui.render_textures())
    res.update(skins_ui.resources(e))
    res.update(awards_ui.resources(e))
    res.update(menumap.render_textures())
    res.update(ui.audio())
    res.update(welcome.resources())

    out.write("scenes/Main.json", main_scene)
    out.write("scenes/%s.json" % welcome.SCENE, welcome.menu_scene(e))
    for name in sorted(parking_scenes):
        out.write("scenes/%s.json" % name, parking_scenes[name])
    for path in sorted(res):
        out.write("resources/" + path + ".json", res[path])
    for rel in out.remove_stale():
        print("removed %s: no longer generated" % rel)

    if args.items:
        print("\n".join(vehicles.item_report()))
    objects = sum(count_objects(o) for o in main_scene["objects"])
    size = sum(n for _, n in out.files)
    print("wrote %d files, %.0f KiB; the scene has %d objects" % (len(out.files), size / 1024, objects))
    print("  " + ", ".join("%s %d" % kv for kv in sorted(w.counts.items())))
    for c in geo.CITY_ORDER:
        print("  %-9s at %6.0f %6.0f" % (c, *geo.CITIES[c]))
    if e.skipped:
        print("left out until the build registers them: " + ", ".join(sorted(e.skipped)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
