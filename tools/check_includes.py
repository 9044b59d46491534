#!/usr/bin/env python3
"""Checks the layering of the code on what the compiler actually includes.

For every platform and game source in compile_commands.json the compiler lists the source's
whole include closure (-M, system headers too). The check fails, naming the source and the
header, when

  - game code (src/<subsystem>) reaches a backend (backends/...), the window system, GL, OpenAL,
    SQLite, libsodium, ENet or Bullet;
  - platform code (src/platform) reaches a backend, the window system, GL, OpenAL, SQLite,
    libsodium or ENet (Bullet is the physics folder's own: it runs in every mode);
  - the folders include each other in a cycle (a folder's subfolders count as the folder:
    platform/physics/bullet is part of platform/physics).

Run by CTest as include_closure; by hand: tools/check_includes.py --build build/release
"""
import argparse
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

GAME_FOLDERS = ("state", "world", "jobs", "condition", "cockpit", "garage", "weather", "frontend", "social",
                "parking", "autopilot")

# What a header path must not contain, by what it belongs to.
SYSTEM_BACKENDS = {
    "SDL": re.compile(r"/SDL2?/"),
    "OpenGL (epoxy)": re.compile(r"/epoxy/"),
    "OpenAL": re.compile(r"/AL/"),
    "SQLite": re.compile(r"/sqlite3(ext)?\.h$"),
    "libsodium": re.compile(r"/sodium(\.h$|/)"),
    "ENet": re.compile(r"/enet/(enet|callbacks|list|protocol|time|types|unix|utility|win32)\.h$"),
}
BULLET = re.compile(r"/bullet/(btBulletDynamicsCommon|btBulletCollisionCommon|LinearMath|BulletCollision|"
                    r"BulletDynamics|BulletSoftBody)")


def closure(entry):
    """The headers one compile command includes, from the compiler's -M output."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    out = []
    skip = False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a in ("-c", "-MD", "-MMD") or a.startswith("-Winvalid-pch"):
            continue
        out.append(a)
    out += ["-M", "-MF", "/dev/stdout"]
    res = subprocess.run(out, cwd=entry["directory"], capture_output=True, text=True)
    if res.returncode != 0:
        return None, res.stderr.strip()
    text = res.stdout.replace("\\\n", " ")
    deps = text.split(":", 1)[1].split() if ":" in text else []
    return [os.path.normpath(os.path.join(entry["directory"], d)) for d in deps], ""


def layer_of(path, src):
    rel = os.path.relpath(path, src)
    parts = rel.split(os.sep)
    if parts[0] == "platform":
        return "platform"
    if parts[0] in GAME_FOLDERS:
        return "game"
    return None


def module_of(path, root):
    """The folder a file belongs to: src/<game folder>, src/platform/<subsystem>, backends/<name>."""
    rel = os.path.relpath(path, root)
    parts = rel.split(os.sep)
    if parts[0] == "src" and len(parts) > 2:
        if parts[1] == "platform" and len(parts) > 3:
            return "platform/" + parts[2]
        return parts[1]
    if parts[0] == "backends" and len(parts) > 2:
        return "backends/" + parts[1]
    return None


def violations(source, deps, root):
    src = os.path.join(root, "src")
    layer = layer_of(source, src)
    backends = os.path.join(root, "backends") + os.sep
    found = []
    for d in deps:
        if d == source:
            continue
        if d.startswith(backends):
            found.append((d, "a backend's own header"))
            continue
        for what, pattern in SYSTEM_BACKENDS.items():
            if pattern.search(d):
                found.append((d, what))
        if BULLET.search(d):
            in_physics = os.path.relpath(source, src).startswith(os.path.join("platform", "physics") + os.sep)
            if layer == "game" or not in_physics:
                found.append((d, "Bullet"))
    return found


def folder_cycles(root):
    """Cycles in the graph of folders that include each other's headers (direct includes)."""
    edges = {}
    inc = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
    for top in ("src", "backends"):
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for f in files:
                if not f.endswith((".h", ".hpp", ".cpp")):
                    continue
                path = os.path.join(dirpath, f)
                mod = module_of(path, root)
                if not mod:
                    continue
                with open(path, encoding="utf-8", errors="replace") as fh:
                    for name in inc.findall(fh.read()):
                        for base in (os.path.join(root, "src"), os.path.join(root, "backends"), dirpath):
                            target = os.path.normpath(os.path.join(base, name))
                            if os.path.exists(target):
                                other = module_of(target, root)
                                if other and other != mod:
                                    edges.setdefault(mod, {}).setdefault(other, (path, name))
                                break
    # Tarjan's strongly connected components.
    index, low, stack, on, sccs = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in edges.get(v, {}):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                sccs.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for v in sorted(edges):
        if v not in index:
            visit(v)
    return sccs, edges


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", required=True, help="build folder with compile_commands.json")
    ap.add_argument("--source", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = ap.parse_args()
    root = os.path.abspath(args.source)
    src = os.path.join(root, "src")
    db_path = os.path.join(args.build, "compile_commands.json")
    try:
        with open(db_path, encoding="utf-8") as fh:
            db = json.load(fh)
    except (OSError, ValueError) as e:
        print(f"check_includes: cannot read {db_path}: {e}", file=sys.stderr)
        return 2
    entries = {}
    for e in db:
        f = os.path.normpath(os.path.join(e["directory"], e["file"]))
        if f.startswith(src + os.sep) and layer_of(f, src):
            entries[f] = e
    if not entries:
        print(f"check_includes: no platform or game sources in {db_path}", file=sys.stderr)
        return 2

    failures = 0
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        results = dict(zip(entries, pool.map(closure, entries.values())))
    for source in sorted(results):
        deps, err = results[source]
        rel = os.path.relpath(source, root)
        if deps is None:
            print(f"{rel}: the compiler could not list its includes:\n{err}")
            failures += 1
            continue
        for header, what in violations(source, deps, root):
            print(f"{rel}: reaches {header} ({what}); the {layer_of(source, src)} layer must not")
            failures += 1

    cycles, edges = folder_cycles(root)
    for comp in cycles:
        print("folders include each other in a cycle: " + " <-> ".join(comp))
        for a in comp:
            for b in comp:
                if b in edges.get(a, {}):
                    path, name = edges[a][b]
                    print(f"    {a} -> {b}: {os.path.relpath(path, root)} includes \"{name}\"")
        failures += 1

    print(f"check_includes: {len(results)} sources checked, {failures} problem(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
