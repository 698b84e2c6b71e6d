#!/usr/bin/env python3
"""Checks the library graph against the floors of the program.

Every library sits on one floor; within a floor the libraries are listed
bottom-up. A library may depend on (CMake) and include headers of libraries
listed before it only. Every header a library includes must belong to itself
or to a library in its CMake closure, and every direct CMake dependency must
have an include behind it.

    scripts/layers.py [ROOT]          check; exit 1 on a violation
    scripts/layers.py --print [ROOT]  the floors and their libraries
"""
import os
import re
import sys

# Bottom-up. Each entry: floor name, [(library, source directory)].
FLOORS = [
    ("base", [("zpk_qp", "lib/qp"), ("zpk_board", "board"), ("zpk_peg", "lib/peg")]),
    ("platform", [("zpk_util", "platform/util"), ("zpk_text", "platform/text"), ("zpk_drivers", "platform/drivers")]),
    ("settings", [("zpk_config", "config")]),
    ("records", [("zpk_logging", "logging")]),
    ("measurement", [("zpk_primary_devices", "measurement/primary_devices"), ("zpk_sampler", "measurement/sampler"),
                     ("zpk_rain", "measurement/rain"), ("zpk_sensors", "measurement/sensors"),
                     ("zpk_io", "measurement/io"), ("zpk_alarms", "measurement/alarms")]),
    ("pc link", [("zpk_comms", "logging/comms")]),
    ("ui kit", [("zpk_ui_framework", "ui/framework")]),
    ("screens", [("zpk_screens_sensors", "ui/screens/sensors"), ("zpk_screens_sensors_av", "ui/screens/sensors_av"),
                 ("zpk_screens_io", "ui/screens/io"), ("zpk_screens_main", "ui/screens/main")]),
    ("program", [("zpk_platform", "platform/app")]),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
CALL = re.compile(r"(zpk_library|target_link_libraries)\s*\(([^)]*)\)", re.S)
# Headers made at build time, with the library that makes them.
GENERATED = {"Default_Theme_Bitmaps.h": "zpk_ui_framework"}


def sources(root, d):
    full = os.path.join(root, d)
    if not os.path.isdir(full):
        return []
    return sorted(os.path.join(full, f) for f in os.listdir(full) if f.endswith((".h", ".cpp", ".c")))


def cmake_deps(root, lib, d):
    path = os.path.join(root, d, "CMakeLists.txt")
    if not os.path.exists(path):
        return None
    text = re.sub(r"#[^\n]*", "", open(path).read())
    for kind, args in CALL.findall(text):
        words = args.split()
        if not words or words[0] != lib:
            continue
        if kind == "zpk_library":
            return [w for w in words[words.index("DEPS") + 1:]] if "DEPS" in words else []
        return [w for w in words[1:] if w not in ("PUBLIC", "PRIVATE", "INTERFACE")]
    return None


def main(argv):
    show = "--print" in argv
    args = [a for a in argv if not a.startswith("--")]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    rank, floor_of, libdir = {}, {}, {}
    for floor, libs in FLOORS:
        for lib, d in libs:
            rank[lib] = len(rank)
            floor_of[lib] = floor
            libdir[lib] = d
    if show:
        for floor, libs in reversed(FLOORS):
            print(f"{floor:12} " + ", ".join(f"{lib} ({d})" for lib, d in libs))
        return 0

    faults = []
    owner = dict(GENERATED)
    for lib, d in libdir.items():
        for f in sources(root, d):
            if f.endswith(".h"):
                owner[os.path.basename(f)] = lib
    deps = {}
    for lib, d in libdir.items():
        got = cmake_deps(root, lib, d)
        if got is None:
            faults.append(f"{lib}: no CMake library in {d}")
            got = []
        deps[lib] = [x for x in got if x in rank]

    closure = {}
    for lib in sorted(rank, key=rank.get):
        c = set()
        for x in deps[lib]:
            c.add(x)
            c |= closure.get(x, set())
        closure[lib] = c

    for lib in sorted(rank, key=rank.get):
        for x in deps[lib]:
            if rank[x] >= rank[lib]:
                faults.append(f"{lib} ({floor_of[lib]}) depends on {x} ({floor_of[x]}), not below it")
        used = set()
        for f in sources(root, libdir[lib]):
            for inc in INCLUDE.findall(open(f, errors="replace").read()):
                to = owner.get(os.path.basename(inc))
                if to is None or to == lib:
                    continue
                used.add(to)
                rel = os.path.relpath(f, root)
                if rank[to] > rank[lib]:
                    faults.append(f"{rel} ({floor_of[lib]}) includes {inc} of {to} ({floor_of[to]}), above it")
                elif to not in closure[lib]:
                    faults.append(f"{rel} includes {inc} of {to}, which {lib} does not depend on")
        for x in deps[lib]:
            if x not in used:
                faults.append(f"{lib} depends on {x} with no include behind it")
    for line in faults:
        print(line)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
