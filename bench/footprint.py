#!/usr/bin/env python3
"""What the program costs next to a bare Qt Quick Material window of the same size.

Starts, under one Xvfb, the program among the demo's simulated phones and the bare window
(build/bench_bare_window), alternately, several times after a first start of each that fills
its shader caches, and prints for both the median of:
start to window (until the window is mapped), resident size 3 s after the start, and idle CPU
(share of one core from 3 s to 3 s + --idle), with the program's figure over the bare window's.

Usage: bench/footprint.py [--runs 4] [--idle 10] [--build build]
Needs Xvfb and xdotool; the program, the tool double and the bare window built in --build.
"""

import argparse
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TICKS = os.sysconf("SC_CLK_TCK")


def free_display():
    for number in range(90, 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
            return number
    sys.exit("no free X display")


def cpu_ticks(pid):
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    # utime and stime, fields 14 and 15 counted from 1, the name already split off.
    return int(fields[11]) + int(fields[12])


def resident_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def window_shown(pid, env):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                           env=env, capture_output=True, text=True)
    return found.returncode == 0 and found.stdout.strip() != ""


def sandbox(build):
    """The demo's phones: the tool double as adb and scrcpy, the demo scenario, a fresh home."""
    root = tempfile.mkdtemp(prefix="pelmora-footprint-")
    assets = os.path.join(root, "data/pelmora_assets/assets")
    for folder in ("adb_tools/linux", "scrcpy/linux"):
        os.makedirs(os.path.join(assets, folder))
    os.makedirs(os.path.join(root, "home/Documents/Pelmora"))
    double = os.path.join(build, "tool_double")
    for tool in ("adb_tools/linux/adb", "scrcpy/linux/scrcpy", "scrcpy/linux/adb"):
        os.symlink(double, os.path.join(assets, tool))
    with open(os.path.join(ROOT, "demo/scenario.json")) as source:
        scenario = source.read()
    scenario = scenario.replace('"t0": 0,', f'"t0": {int(time.time() * 1000)},')
    scenario = scenario.replace("__CAST_WINDOW__", os.path.join(build, "demo_cast_window"))
    with open(os.path.join(root, "double-scenario.json"), "w") as target:
        target.write(scenario)
    return root


def measure(command, cwd, env, idle):
    start = time.monotonic()
    child = subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    shown = None
    while time.monotonic() - start < 30:
        if window_shown(child.pid, env):
            shown = time.monotonic() - start
            break
        time.sleep(0.005)
    time.sleep(max(0.0, start + 3 - time.monotonic()))
    if child.poll() is not None:
        print(f"  {command[0]} ended early with code {child.returncode}", flush=True)
        return None, None, None
    resident = resident_mib(child.pid)
    ticks = cpu_ticks(child.pid)
    time.sleep(idle)
    cpu = (cpu_ticks(child.pid) - ticks) / TICKS / idle * 100
    child.send_signal(signal.SIGTERM)
    try:
        child.wait(10)
    except subprocess.TimeoutExpired:
        child.kill()
        child.wait()
    return shown, resident, cpu


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=4)
    parser.add_argument("--idle", type=float, default=10)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    options = parser.parse_args()
    build = os.path.abspath(options.build)
    program = os.path.join(build, "pelmora-desktop")
    bare = os.path.join(build, "bench_bare_window")
    for needed in (program, bare, os.path.join(build, "tool_double")):
        if not os.access(needed, os.X_OK):
            sys.exit(f"not built: {needed}")
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            sys.exit(f"{tool} is needed")

    display = free_display()
    xvfb = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env = dict(os.environ, DISPLAY=f":{display}", QT_QPA_PLATFORM="xcb")
    env.pop("WAYLAND_DISPLAY", None)
    for _ in range(200):
        if os.path.exists(f"/tmp/.X11-unix/X{display}"):
            break
        time.sleep(0.05)
    time.sleep(0.5)

    figures = {"program": [], "bare": []}
    roots = []
    # Each has a shader cache of its own (Qt's and the GL driver's), filled by a first start
    # that is not measured: every start after a program's first finds its shaders there, and
    # one that compiles them all holds several MiB more.
    caches = tempfile.mkdtemp(prefix="pelmora-footprint-caches-")
    roots.append(caches)
    try:
        for run in range(-1, options.runs):
            root = sandbox(build)
            roots.append(root)
            program_env = dict(env, HOME=os.path.join(root, "home"),
                               XDG_CACHE_HOME=os.path.join(caches, "program"),
                               PELMORA_DOUBLE_SCENARIO=os.path.join(root, "double-scenario.json"))
            bare_env = dict(env, HOME=os.path.join(root, "bare-home"),
                            XDG_CACHE_HOME=os.path.join(caches, "bare"))
            os.makedirs(bare_env["HOME"])
            # Alternately, so that a machine that gets busier or quieter affects both alike.
            order = [("program", program, root, program_env), ("bare", bare, root, bare_env)]
            if run % 2:
                order.reverse()
            for name, command, cwd, child_env in order:
                if run < 0:
                    measure([command], cwd, child_env, 0.1)
                    continue
                figures[name].append(measure([command], cwd, child_env, options.idle))
                shown, resident, cpu = figures[name][-1]
                if resident is not None:
                    print(f"run {run + 1} {name:7}: window "
                          f"{shown * 1000 if shown else float('nan'):7.0f} ms   resident "
                          f"{resident:6.1f} MiB   idle CPU {cpu:5.2f} %", flush=True)
    finally:
        xvfb.terminate()
        xvfb.wait()
        for root in roots:
            shutil.rmtree(root, ignore_errors=True)

    def medians(name):
        rows = figures[name]
        return [statistics.median([row[i] for row in rows if row[i] is not None] or [float("nan")])
                for i in range(3)]

    program_m, bare_m = medians("program"), medians("bare")
    print(f"\nmedian of {options.runs} runs   program   bare window   program / bare")
    labels = [("start to window (ms)", 1000), ("resident after 3 s (MiB)", 1), ("idle CPU (% of a core)", 1)]
    for (label, scale), mine, theirs in zip(labels, program_m, bare_m):
        ratio = mine / theirs if theirs else float("nan")
        print(f"{label:26} {mine * scale:9.2f} {theirs * scale:13.2f} {ratio:16.2f}")
    print(json.dumps({"program": program_m, "bare": bare_m}))


if __name__ == "__main__":
    main()
