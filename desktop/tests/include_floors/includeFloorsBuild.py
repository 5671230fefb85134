#!/usr/bin/env python3
"""The build refuses an upward include: for every floor, a one-line source
compiled with the command of one of the floor's own sources (from the
build's compile_commands.json) finds no header of any floor above it, and
finds and compiles a header of its own floor.

  includeFloorsBuild.py CHECK_INCLUDES FLOORS_TXT COMPILE_COMMANDS_JSON
"""
import importlib.machinery
import json
import os
import shlex
import subprocess
import sys
import tempfile
import types


def load_check(path):
    # The check is a script without a .py name: load it by hand.
    module = types.ModuleType("check_includes")
    module.__file__ = path
    importlib.machinery.SourceFileLoader("check_includes", path).exec_module(module)
    return module


def floor_target(name):
    # As CMake's string(MAKE_C_IDENTIFIER) names the floor's object library.
    return "orbilo_floor_" + "".join(c if c.isalnum() else "_" for c in name)


def probe_command(entry, probe, flags, keep_pch):
    """The entry's command with probe as its source, dependency and object
    output dropped, flags added."""
    words = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    source = entry["file"]
    out = []
    skip_next = False
    for i, word in enumerate(words):
        if skip_next:
            skip_next = False
            continue
        if word in ("-o", "-MT", "-MF", "-MQ") or (word == "-include" and not keep_pch):
            skip_next = True
            continue
        if word in ("-c", "-MD", "-MMD") or (word == "-Winvalid-pch" and not keep_pch):
            continue
        if i > 0 and os.path.normpath(os.path.join(entry["directory"], word)) == os.path.normpath(
                os.path.join(entry["directory"], source)):
            continue
        out.append(word)
    return out + flags + [probe]


def main():
    check_path, floors_path, commands_path = sys.argv[1:4]
    check = load_check(check_path)
    check.FLOORS[:] = check.read_floors(floors_path)
    root = os.path.dirname(os.path.abspath(floors_path))

    # One header a floor: the first by path among the floor's own.
    headers = {}
    for path in check.sources(root):
        if path.endswith(".h"):
            rank, _ = check.floor_of(path) or (None, None)
            if rank is not None and rank not in headers:
                headers[rank] = path
    with open(commands_path, encoding="utf-8") as listing:
        entries = json.load(listing)
    commands = {}
    for rank, name, _ in check.FLOORS:
        marker = "/" + floor_target(name) + ".dir/"
        for entry in entries:
            if marker in entry.get("output", "") or marker in entry.get("command", ""):
                commands[rank] = entry
                break

    failures = []
    cases = 0
    with tempfile.TemporaryDirectory() as folder:
        def run(entry, header, flags, keep_pch):
            probe = os.path.join(folder, "probe.cpp")
            with open(probe, "w", encoding="utf-8") as source:
                source.write(f'#include "{os.path.basename(header)}"\n')
            return subprocess.run(probe_command(entry, probe, flags, keep_pch), cwd=entry["directory"],
                                  capture_output=True, text=True)

        for rank, name, _ in check.FLOORS:
            if rank not in commands or rank not in headers:
                continue  # a floor with no sources of its own (main.cpp's) has no library
            entry = commands[rank]
            # Its own floor's header is found and compiles.
            result = run(entry, headers[rank], ["-fsyntax-only"], True)
            cases += 1
            if result.returncode != 0:
                failures.append(f"the {name} floor cannot compile its own {headers[rank]}:\n{result.stderr}")
            # No header of a floor above is on its path.
            for upper, upper_name, _ in check.FLOORS[rank + 1:]:
                if upper not in headers:
                    continue
                header = headers[upper]
                result = run(entry, header, ["-E", "-o", os.devnull], False)
                cases += 1
                if result.returncode == 0:
                    failures.append(f"the {name} floor includes {header} of the {upper_name} floor")
                elif os.path.basename(header) not in result.stderr or "No such file" not in result.stderr:
                    failures.append(f"the {name} floor's probe of {header} failed otherwise:\n{result.stderr}")

    floors_built = len(commands)
    if floors_built < 2:
        failures.append(f"only {floors_built} floor libraries in {commands_path}")
    for failure in failures:
        print(f"includeFloorsBuild: {failure}", file=sys.stderr)
    if failures:
        return 1
    print(f"includeFloorsBuild: {cases} probes on {floors_built} floors passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
