#!/usr/bin/env python3
"""Compiles, syntax only, every translation unit of the Windows build for a Windows target.

The program ships for Windows but is built and tested on Linux, so a Windows-only mistake (a
POSIX call in a Q_OS_WIN branch, a missing Windows header) would otherwise go unseen. clang
targets x86_64-w64-windows-gnu with MinGW-w64's C headers and libstdc++, and Debian's own Qt
and QCoro headers: with _WIN32 defined by the compiler, Qt's headers switch Q_OS_WIN on and
Q_OS_UNIX off. Each file's flags come from the Linux build's compile_commands.json.

Usage: windows-compile-check.py BUILD_DIR [-j JOBS]
Prints every file that fails with clang's messages, and exits 1 when any does.
"""

import argparse
import concurrent.futures
import json
import os
import pathlib
import shlex
import subprocess
import sys
import tempfile

MINGW_GCC = pathlib.Path("/usr/lib/gcc/x86_64-w64-mingw32/12-posix")
MINGW_INCLUDE = pathlib.Path("/usr/x86_64-w64-mingw32/include")
TARGET = "x86_64-w64-windows-gnu"
# Folders whose programs the Windows build compiles. tests/, tools/ and demo/ need POSIX and are
# left out of it (PELMORA_BUILD_TESTS=OFF).
WINDOWS_FOLDERS = ("src", "app", "bench")
# Third-party headers the Linux build finds in /usr/include, which is not searched here (its
# C library headers are Linux ones). They are the same on Windows; each is offered on its own.
THIRD_PARTY_HEADERS = ("qrencode.h",)
# Written by src/CMakeLists.txt: "<windows|unix> <target> <absolute path>" a line.
PLATFORM_SOURCES = "platform-sources.txt"


def system_includes(scratch):
    """The MinGW libstdc++, clang's own and the MinGW C headers, in the order g++ uses them,
    then a folder holding only the third-party headers."""
    resource = subprocess.run(["clang", "-print-resource-dir"], check=True,
                              capture_output=True, text=True).stdout.strip()
    cxx = MINGW_GCC / "include" / "c++"
    folders = [cxx, cxx / "x86_64-w64-mingw32", cxx / "backward",
               pathlib.Path(resource) / "include", MINGW_INCLUDE]
    missing = [str(f) for f in folders if not f.is_dir()]
    if missing:
        sys.exit("windows-compile-check: missing " + ", ".join(missing) +
                 " (scripts/install-deps.sh installs clang, mingw-w64-x86-64-dev and "
                 "g++-mingw-w64-x86-64-posix)")
    third_party = pathlib.Path(scratch)
    for header in THIRD_PARTY_HEADERS:
        if (pathlib.Path("/usr/include") / header).is_file():
            (third_party / header).symlink_to(pathlib.Path("/usr/include") / header)
    args = ["-nostdinc"]
    for folder in folders + [third_party]:
        args += ["-isystem", str(folder)]
    return args


def windows_flags(arguments):
    """The Linux flags of one unit made Windows ones: no output, dependency or PIC options,
    Qt's win32-clang-g++ mkspec for linux-g++, and no QtDBus, which Windows does not link."""
    flags = []
    skip_next = False
    for arg in arguments[1:]:
        if skip_next:
            skip_next = False
            continue
        if arg in ("-o", "-MF", "-MT", "-MQ"):
            skip_next = True
            continue
        if arg in ("-c", "-MD", "-MMD", "-fPIC", "-fPIE", "-DQT_DBUS_LIB") or \
                arg.startswith("-fdiagnostics-color"):
            continue
        if arg.endswith("/QtDBus"):
            if flags and flags[-1] in ("-isystem", "-I"):
                flags.pop()
            continue
        flags.append(arg.replace("/mkspecs/linux-g++", "/mkspecs/win32-clang-g++"))
    return flags


def split_command(entry):
    if "arguments" in entry:
        arguments = list(entry["arguments"])
    else:
        arguments = shlex.split(entry["command"])
    # A launcher such as ccache comes before the compiler.
    while arguments and os.path.basename(arguments[0]) in ("ccache", "sccache"):
        arguments.pop(0)
    source = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    arguments = [a for a in arguments if os.path.normpath(os.path.join(entry["directory"], a))
                 != source]
    return arguments


def target_of(arguments):
    """CMake's object path names the target: .../CMakeFiles/<target>.dir/..."""
    for index, arg in enumerate(arguments):
        if arg == "-o" and index + 1 < len(arguments):
            for part in pathlib.PurePath(arguments[index + 1]).parts:
                if part.endswith(".dir"):
                    return part[:-len(".dir")]
    return None


def collect_units(source_dir, build_dir):
    """{source: (directory, flags)} of the Windows build, and the files no list knows."""
    with open(build_dir / "compile_commands.json", encoding="utf-8") as f:
        entries = json.load(f)
    platform = []
    with open(build_dir / PLATFORM_SOURCES, encoding="utf-8") as f:
        for line in f:
            if line.strip():
                kind, target, path = line.split(maxsplit=2)
                platform.append((kind, target, pathlib.Path(path.strip()).resolve()))
    unix_only = {path for kind, _, path in platform if kind == "unix"}
    windows_only = [(target, path) for kind, target, path in platform if kind == "windows"]

    def windows_built(path):
        if path.is_relative_to(build_dir):
            # Only what the project configures from its own templates (version_info.cpp.in);
            # Qt's generated units (moc, resources, QML caches) are made again on Windows.
            template = source_dir / path.relative_to(build_dir)
            return template.with_name(template.name + ".in").is_file()
        if not path.is_relative_to(source_dir):
            return False
        return path.relative_to(source_dir).parts[0] in WINDOWS_FOLDERS

    units = {}
    flags_of_target = {}
    for entry in entries:
        source = pathlib.Path(entry["directory"], entry["file"]).resolve()
        arguments = split_command(entry)
        target = target_of(arguments)
        if source in unix_only or not windows_built(source):
            continue
        flags = windows_flags(arguments)
        units[source] = (entry["directory"], flags)
        if target:
            flags_of_target.setdefault(target, (entry["directory"], flags))

    for target, path in windows_only:
        if target not in flags_of_target:
            sys.exit(f"windows-compile-check: no unit of target {target} to take flags from "
                     f"for {path}")
        units[path] = flags_of_target[target]

    known = set(units) | unix_only
    unknown = []
    for folder in WINDOWS_FOLDERS:
        for path in sorted((source_dir / folder).rglob("*.cpp")):
            if path.resolve() not in known:
                unknown.append(path.resolve())
    return units, unknown


def check(source, directory, flags, extra):
    command = ["clang++", f"--target={TARGET}", "-fsyntax-only", "-fno-color-diagnostics",
               *flags, *extra, str(source)]
    result = subprocess.run(command, cwd=directory, capture_output=True, text=True)
    return source, result.returncode, result.stderr


# Snippets compiled with the flags of a real unit before the units themselves, so that a check
# that no longer targets Windows (Linux headers leaking in, Q_OS_WIN off) fails rather than pass.
SELF_CHECKS = (
    ("windows_is_on.cpp", True,
     "#include <QtGlobal>\n#if !defined(Q_OS_WIN) || defined(Q_OS_UNIX)\n#error not Windows\n"
     "#endif\n#include <windows.h>\n#include <QString>\nint f() { return GetCurrentProcessId(); }\n"),
    ("posix_call.cpp", False,
     "#include <ctime>\nvoid f() { std::time_t t = 0; std::tm out; localtime_r(&t, &out); }\n"),
    ("linux_header.cpp", False, "#include <sys/epoll.h>\n"),
)


def self_check(units, extra, scratch):
    """Problems found by SELF_CHECKS, as lines."""
    directory, flags = next(iter(sorted(units.items())))[1]
    folder = pathlib.Path(scratch) / "self-check"
    folder.mkdir()
    problems = []
    for name, should_pass, text in SELF_CHECKS:
        path = folder / name
        path.write_text(text, encoding="utf-8")
        _, code, messages = check(path, directory, flags, extra)
        if (code == 0) != should_pass:
            problems.append(f"{name} {'failed' if should_pass else 'passed'} "
                            f"({'should pass' if should_pass else 'should fail'})\n{messages}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir", type=pathlib.Path)
    parser.add_argument("-j", "--jobs", type=int, default=2)
    args = parser.parse_args()

    source_dir = pathlib.Path(__file__).resolve().parent.parent
    build_dir = args.build_dir.resolve()
    scratch = tempfile.TemporaryDirectory(prefix="windows-check-")
    extra = system_includes(scratch.name)
    units, unknown = collect_units(source_dir, build_dir)

    problems = self_check(units, extra, scratch.name)
    if problems:
        print("Windows compile check: the compiler set-up does not target Windows:")
        for problem in problems:
            print("  " + problem)
        return 1

    failed = []
    for path in unknown:
        print(f"UNKNOWN {path.relative_to(source_dir)}: compiled by neither the Linux build nor "
              f"the Windows-only list (PELMORA_WINDOWS_SOURCES in src/CMakeLists.txt)")
        failed.append(path)

    def shown(path):
        return str(path.relative_to(source_dir) if path.is_relative_to(source_dir)
                   else path.relative_to(build_dir.parent) if path.is_relative_to(build_dir.parent)
                   else path)

    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        jobs = [pool.submit(check, source, directory, flags, extra)
                for source, (directory, flags) in sorted(units.items())]
        for job in concurrent.futures.as_completed(jobs):
            source, code, messages = job.result()
            if code != 0:
                failed.append(source)
                print(f"FAILED {shown(source)}\n{messages}", flush=True)

    print(f"Windows compile check ({TARGET}, syntax only): {len(units)} units, "
          f"{len(failed)} failed")
    for path in sorted(failed):
        print(f"  failed: {shown(path)}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
