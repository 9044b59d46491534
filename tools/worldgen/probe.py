"""Asks a built longhaul program which component types and fields its loader knows.

The loader rejects unknown types and fields with a clear message, so a tiny throw-away
content folder per question tells us what the build offers without a special flag:
an object with a bare component answers "is this type registered?", and a field given a
deliberately wrong value answers "does this field exist?" (a wrong value is reported as
a type error, a missing field as "has no field").
"""
import json
import os
import re
import shutil
import subprocess
import tempfile

_UNKNOWN_TYPE = re.compile(r"unknown component type '([^']+)'")
_NO_FIELD = re.compile(r"component '([^']+)' has no field '([^']+)'")


def _run(binary, project, objects):
    root = tempfile.mkdtemp(prefix="worldgen-probe-")
    try:
        os.makedirs(os.path.join(root, "scenes"))
        os.makedirs(os.path.join(root, "data"))
        proj = dict(project)
        proj["buildList"] = ["probe"]
        with open(os.path.join(root, "project.json"), "w") as f:
            json.dump(proj, f)
        with open(os.path.join(root, "scenes", "probe.json"), "w") as f:
            json.dump({"objects": objects}, f)
        r = subprocess.run([binary, "--headless", "--content", root, "--data-dir", os.path.join(root, "data"),
                            "--scene", "probe", "--frames", "0"], capture_output=True, text=True, timeout=60)
        return r.stdout + r.stderr
    finally:
        shutil.rmtree(root, ignore_errors=True)


def available_types(binary, project, candidates):
    """The subset of `candidates` the program registers."""
    missing = set()
    names = sorted(candidates)
    # The loader lists at most 20 problems per file, so ask in small groups.
    for i in range(0, len(names), 15):
        group = names[i:i + 15]
        out = _run(binary, project, [{"name": "p%d" % k, "components": [{"type": t}]} for k, t in enumerate(group)])
        missing.update(_UNKNOWN_TYPE.findall(out))
    return set(candidates) - missing


def missing_fields(binary, project, type_name, fields):
    """Fields of `fields` that the registered `type_name` does not declare."""
    missing = []
    fields = sorted(fields)
    for i in range(0, len(fields), 15):
        group = fields[i:i + 15]
        # A list of an object fits no field kind, so each present field answers with a
        # value error and each absent one with "has no field".
        comp = {"type": type_name}
        for f in group:
            comp[f] = [{"probe": True}]
        out = _run(binary, project, [{"name": "p", "components": [comp]}])
        missing += [f for t, f in _NO_FIELD.findall(out) if t == type_name]
    return missing
