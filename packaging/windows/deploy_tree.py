#!/usr/bin/env python3
"""Trims a folder laid out by windeployqt to what the program uses, and checks that nothing
it needs is missing.

  deploy_tree.py trim FOLDER --qml-sources DIR --style NAME --keep-plugin REL ...
                 --library-from DIR ... --system DIR
      Keeps the QML modules the program's own QML imports (with the style it sets), and what
      those import in turn; keeps only the listed plugins; keeps the DLLs that the program, the
      kept plugins and the kept QML modules load, taking the ones windeployqt does not copy
      (QCoro, qrencode, the MinGW runtime) from the --library-from folders. Then verifies.

  deploy_tree.py verify FOLDER --system DIR [--qml-sources DIR --style NAME]
      Fails when an executable or DLL in FOLDER imports a DLL that is neither beside the
      program nor a Windows system DLL, or when a kept QML module imports one that is gone.

Imports are read with MinGW's objdump. The system DLLs are those of a Wine prefix's system32,
less the redistributables that a Windows installation does not have by itself.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys

OBJDUMP = "x86_64-w64-mingw32-objdump"
# Wine has these in system32, a bare Windows does not; a program needing one must ship it.
NOT_SYSTEM = re.compile(r"^(vcruntime|msvcp|concrt|vccorlib|opengl32sw|d3dcompiler_4[0-6])",
                        re.I)
IMPORT_LINE = re.compile(r"^\s*import\s+([A-Za-z_][\w.]*)", re.M)


def qml_imports(text):
    """The modules a QML file imports; the examples in its comments do not count."""
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    text = re.sub(r"//[^\n]*", "", text)
    return set(IMPORT_LINE.findall(text))


def pe_imports(path, cache={}):
    if path not in cache:
        out = subprocess.run([OBJDUMP, "-p", path], capture_output=True, text=True,
                             check=True).stdout
        cache[path] = [line.split("DLL Name:")[1].strip()
                       for line in out.splitlines() if "DLL Name:" in line]
    return cache[path]


def is_pe(name):
    return name.lower().endswith((".exe", ".dll"))


def system_dlls(folder):
    names = {name.lower() for name in os.listdir(folder)}
    return {name for name in names if not NOT_SYSTEM.match(name)}


def is_system(name, system):
    lower = name.lower()
    return lower in system or lower.startswith(("api-ms-win-", "ext-ms-win-"))


# --- QML modules ------------------------------------------------------------------------------

def qml_modules(root):
    """URI -> folder of every module (a folder with a qmldir) under root/qml."""
    modules = {}
    base = os.path.join(root, "qml")
    for folder, _, files in os.walk(base):
        if "qmldir" in files:
            uri = os.path.relpath(folder, base).replace(os.sep, ".")
            modules[uri] = folder
    return modules


def required_imports(folder):
    """What a module needs: its qmldir's imports and dependencies (not the optional ones,
    which QtQuick.Controls uses to offer every style) and what its own QML files import."""
    needed = set()
    with open(os.path.join(folder, "qmldir"), encoding="utf-8") as qmldir:
        for line in qmldir:
            words = line.split()
            if len(words) >= 2 and words[0] in ("import", "depends"):
                needed.add(words[1])
            elif len(words) >= 3 and words[0] == "default" and words[1] == "import":
                needed.add(words[2])
    for name in os.listdir(folder):
        if name.endswith(".qml"):
            with open(os.path.join(folder, name), encoding="utf-8") as source:
                needed.update(qml_imports(source.read()))
    return needed


def program_imports(sources, style):
    found = {"QtQml", "QtQuick.Controls." + style}
    for folder, _, files in os.walk(sources):
        for name in files:
            if name.endswith(".qml"):
                with open(os.path.join(folder, name), encoding="utf-8") as source:
                    found.update(qml_imports(source.read()))
    return found


def reachable_modules(modules, roots):
    """The modules reached from roots. A name that is no module here (the program's own,
    compiled into it) is skipped; one that the program asks for and is missing is an error
    found by verify."""
    kept, todo = set(), [uri for uri in roots if uri in modules]
    while todo:
        uri = todo.pop()
        if uri in kept:
            continue
        kept.add(uri)
        todo.extend(dep for dep in required_imports(modules[uri]) if dep in modules)
    return kept


def missing_qml(modules, kept, roots, own):
    problems = []
    for uri in sorted(roots):
        if uri not in modules and uri not in own:
            problems.append(f"the program imports {uri}, which is not in the package")
    for uri in sorted(kept):
        for dep in sorted(required_imports(modules[uri])):
            if dep not in kept:
                problems.append(f"QML module {uri} imports {dep}, which is not in the package")
    return problems


def own_modules(sources):
    """Modules the program defines itself (compiled in): the URIs of its qt_add_qml_module."""
    own = set()
    for folder, _, files in os.walk(sources):
        if "CMakeLists.txt" in files:
            with open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8") as cmake:
                own.update(re.findall(r"qt_add_qml_module\([^)]*?\bURI\s+([\w.]+)", cmake.read()))
    return own


# --- DLLs -------------------------------------------------------------------------------------

def load_roots(root):
    """The program and every plugin Qt loads for it (platform, multimedia, QML modules)."""
    roots = []
    tools = os.path.join(root, "data")
    for folder, _, files in os.walk(root):
        if folder.startswith(tools):
            continue  # the tools carry their own DLLs
        roots.extend(os.path.join(folder, n) for n in files
                     if n.lower().endswith(".exe") or (folder != root and
                                                       n.lower().endswith(".dll")))
    return roots


def complete_libraries(root, roots, library_from, system):
    """Adds what the roots load from the --library-from folders and returns the names of the
    DLLs beside the program that something loads."""
    present = {n.lower(): n for n in os.listdir(root) if n.lower().endswith(".dll")}
    used, todo, added = set(), list(roots), []
    while todo:
        for name in pe_imports(todo.pop()):
            lower = name.lower()
            if lower in used or is_system(name, system):
                continue
            if lower not in present:
                source = next((os.path.join(d, f) for d in library_from for f in os.listdir(d)
                               if f.lower() == lower), None)
                if source is None:
                    continue  # reported by verify
                shutil.copy2(source, os.path.join(root, os.path.basename(source)))
                present[lower] = os.path.basename(source)
                added.append(os.path.basename(source))
            used.add(lower)
            todo.append(os.path.join(root, present[lower]))
    return used, added


def missing_libraries(root, system):
    """Imports of the PE files under root that Windows would not find. What the program, its
    plugins and QML modules load comes from the program's folder; each tools folder stands
    alone, its programs loading from their own folder."""
    tools = os.path.join(root, "data")
    listings = {}
    problems = []
    for current, _, files in os.walk(root):
        local_folder = current if current.startswith(tools) else root
        if local_folder not in listings:
            listings[local_folder] = {n.lower() for n in os.listdir(local_folder)}
        for name in sorted(files):
            if not is_pe(name):
                continue
            path = os.path.join(current, name)
            for dll in pe_imports(path):
                if dll.lower() not in listings[local_folder] and not is_system(dll, system):
                    problems.append(f"{os.path.relpath(path, root)} needs {dll}")
    return problems


# --- commands ---------------------------------------------------------------------------------

def trim(args):
    root = args.folder
    system = system_dlls(args.system)
    modules = qml_modules(root)
    roots = program_imports(args.qml_sources, args.style)
    kept = reachable_modules(modules, roots)
    kept_folders = {modules[uri] for uri in kept}

    removed_files, removed_bytes = [], 0

    def account(path):
        nonlocal removed_bytes
        if os.path.isdir(path):
            for folder, _, files in os.walk(path):
                for f in files:
                    removed_bytes += os.path.getsize(os.path.join(folder, f))
                    removed_files.append(os.path.join(folder, f))
            shutil.rmtree(path)
        else:
            removed_bytes += os.path.getsize(path)
            removed_files.append(path)
            os.remove(path)

    # Unused QML modules: a folder goes whole unless a kept module lies beneath it; a module
    # folder that holds a kept one loses only its own files.
    base = os.path.join(root, "qml")
    for folder, subfolders, files in os.walk(base, topdown=True):
        holds_kept = any(k == folder or k.startswith(folder + os.sep) for k in kept_folders)
        if not holds_kept:
            account(folder)
            subfolders[:] = []
            continue
        if folder not in kept_folders and "qmldir" in files:
            for name in files:
                account(os.path.join(folder, name))
    removed_modules = sorted(set(modules) - kept)

    # Plugins: only the listed ones.
    keep_plugins = {os.path.normpath(p) for p in args.keep_plugin}
    for folder, _, files in list(os.walk(root)):
        rel = os.path.relpath(folder, root)
        if rel == "." or rel.split(os.sep)[0] in ("qml", "data"):
            continue
        for name in files:
            if os.path.normpath(os.path.join(rel, name)) not in keep_plugins:
                account(os.path.join(folder, name))
        if not os.listdir(folder):
            os.rmdir(folder)

    used, added = complete_libraries(root, load_roots(root),
                                     args.library_from, system)
    for name in os.listdir(root):
        if name.lower().endswith(".dll") and name.lower() not in used:
            account(os.path.join(root, name))

    print(f"removed {len(removed_files)} files ({removed_bytes / 1e6:.1f} MB); QML modules "
          f"left out: {', '.join(removed_modules) or 'none'}")
    print(f"added beside the program: {', '.join(sorted(added)) or 'nothing'}")
    return verify_tree(root, system, args.qml_sources, args.style)


def verify_tree(root, system, qml_sources=None, style=None):
    problems = missing_libraries(root, system)
    if qml_sources:
        modules = qml_modules(root)
        problems += missing_qml(modules, set(modules), program_imports(qml_sources, style),
                                own_modules(qml_sources))
    for problem in problems:
        print("missing: " + problem, file=sys.stderr)
    if not problems:
        print("nothing missing: every DLL that the program, its plugins, its QML modules and the "
              "tools load is in the package or in Windows" +
              (", and every QML module imported is there" if qml_sources else ""))
    return 1 if problems else 0


def verify(args):
    return verify_tree(args.folder, system_dlls(args.system), args.qml_sources, args.style)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    commands = parser.add_subparsers(dest="command", required=True)
    trim_parser = commands.add_parser("trim")
    trim_parser.add_argument("folder")
    trim_parser.add_argument("--qml-sources", required=True)
    trim_parser.add_argument("--style", required=True)
    trim_parser.add_argument("--keep-plugin", action="append", default=[])
    trim_parser.add_argument("--library-from", action="append", default=[])
    trim_parser.add_argument("--system", required=True)
    verify_parser = commands.add_parser("verify")
    verify_parser.add_argument("folder")
    verify_parser.add_argument("--system", required=True)
    verify_parser.add_argument("--qml-sources")
    verify_parser.add_argument("--style", default="Material")
    args = parser.parse_args()
    return trim(args) if args.command == "trim" else verify(args)


if __name__ == "__main__":
    sys.exit(main())
