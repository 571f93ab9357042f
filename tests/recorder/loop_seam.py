#!/usr/bin/env python3
"""loop_seam.py [--held] FILE...

The seam of each exported animation's loop, read from its keys: a .glb, or
the model inside a web page (.html). One line per file, for the export cases:

  fish.glb: 321 keys; the last equals the first; into it the fish moves 0.0513 and turns 0.00823,
  beside 0.0520 and 0.00815 on either side

A looping player goes from the last key to the first with no time between
them, so the last key must equal the first (where the next cycle starts),
and the key before it must differ: the step into the last key must be an
ordinary one, within a tenth of the mean of the steps on either side. With
--held the file is expected to hold the program's exact frames instead: the
key before the last shows the first pose again. Exits with 1 when a file is
not so.
"""
import base64
import json
import math
import re
import struct
import sys


def glb_of(name):
    data = open(name, "rb").read()
    if name.endswith(".html"):
        found = re.search(rb'id="pelagrin-model">([A-Za-z0-9+/=]+)<', data)
        data = base64.b64decode(found.group(1))
    return data


def keys_of(glb):
    length = struct.unpack_from("<I", glb, 12)[0]
    gltf = json.loads(glb[20:20 + length])
    binary = glb[20 + length + 8:]

    def floats(accessor):
        a = gltf["accessors"][accessor]
        view = gltf["bufferViews"][a["bufferView"]]
        start = view.get("byteOffset", 0) + a.get("byteOffset", 0)
        size = {"SCALAR": 1, "VEC3": 3, "VEC4": 4}[a["type"]]
        values = struct.unpack_from("<%df" % (a["count"] * size), binary, start)
        return [values[i:i + size] for i in range(0, len(values), size)]

    animation = gltf["animations"][0]
    keys = {}
    for channel in animation["channels"]:
        sampler = animation["samplers"][channel["sampler"]]
        keys[channel["target"]["path"]] = floats(sampler["output"])
    return keys


def step(keys, i, j):
    """How far the pose moves and turns (radians) from key i to key j."""
    move = math.dist(keys["translation"][i], keys["translation"][j])
    dot = abs(sum(a * b for a, b in zip(keys["rotation"][i], keys["rotation"][j])))
    return move, 2 * math.acos(min(1.0, dot))


def ordinary(seam, before, after):
    return all(abs(s - (b + a) / 2) <= 0.1 * (b + a) / 2 + 1e-6
               for s, b, a in zip(seam, before, after))


held = sys.argv[1:2] == ["--held"]
failed = False
for name in sys.argv[1 + held:]:
    keys = keys_of(glb_of(name))
    count = len(keys["translation"])
    last = count - 1
    at = lambda i: [keys[path][i] for path in sorted(keys)]
    closes = at(last) == at(0)
    seam, before, after = step(keys, last - 1, last), step(keys, last - 2, last - 1), step(keys, 0, 1)
    print("%s: %d keys; the last %s the first; into it the fish moves %.3g and turns %.3g, beside "
          "%.3g and %.3g on either side" % (name, count, "equals" if closes else "differs from",
                                            seam[0], seam[1], (before[0] + after[0]) / 2,
                                            (before[1] + after[1]) / 2))
    if held:
        good = closes and seam[0] < 0.01 * (before[0] + after[0]) / 2
    else:
        good = closes and at(last - 1) != at(last) and ordinary(seam, before, after)
    failed = failed or not good
sys.exit(1 if failed else 0)
