#!/usr/bin/env python3
"""Checks the layering of the libraries against the table of docs/architecture.md.

Every library (a row of the table: its folder and its targets) may include and link only the
libraries above it in the table. The script reads the #include "..." lines of every source of the
program (tests, benchmarks and tools are not libraries of the table) and the target_link_libraries
lists of each folder's CMakeLists.txt, and fails when
  - a library includes a header of a library below it,
  - a library links a library below it,
  - a library links a library whose headers none of its sources reaches, directly or through the
    headers it includes, and that none of its other links brings in: a link that stands for
    nothing. (Naming a library that a used link brings in anyway is allowed: it changes nothing.)
Run from anywhere: python3 scripts/check-layers.py. Exit status 1 lists every breach.
"""

import os
import re
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
TABLE_ROW = re.compile(r"^\|\s*`([a-z_/]+)/`\s*\|([^|]*)\|")
TARGET_NAME = re.compile(r"`([A-Za-z0-9_-]+)`")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
LINK = re.compile(r"target_link_libraries\s*\(([^)]*)\)", re.S)
SOURCE_EXTENSIONS = (".cpp", ".h", ".inc")


def read_table():
    """Folders in table order, and each target name's folder."""
    folders = []
    target_folder = {}
    with open(os.path.join(ROOT, "docs", "architecture.md"), encoding="utf-8") as f:
        for line in f:
            m = TABLE_ROW.match(line)
            if not m:
                continue
            folder = m.group(1)
            folders.append(folder)
            names = TARGET_NAME.findall(m.group(2))
            # "executable `qorn-updater`": the folder's library is named after the folder.
            names.append("qorn_" + folder.replace("/", "_"))
            for name in names:
                target_folder[name] = folder
    return folders, target_folder


def folder_of_path(path, folders):
    """The table folder a repository path belongs to (the deepest that matches), or None."""
    best = None
    for folder in folders:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def sources_of(folder, folders):
    """The sources of a folder, without those of its own sub-folders that are rows themselves."""
    base = os.path.join(ROOT, folder)
    for dirpath, dirnames, filenames in os.walk(base):
        rel = os.path.relpath(dirpath, ROOT)
        if rel != folder and rel in folders:
            dirnames[:] = []
            continue
        for name in sorted(filenames):
            if name.endswith(SOURCE_EXTENSIONS):
                yield os.path.join(dirpath, name)


_INCLUDE_LINES = {}


def include_lines(path):
    """The quoted includes of a file: (line number, included path from the root)."""
    if path not in _INCLUDE_LINES:
        found = []
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if m:
                    found.append((number, m.group(1)))
        _INCLUDE_LINES[path] = found
    return _INCLUDE_LINES[path]


def reached_headers(path):
    """Every project header a file reaches through its includes, itself left out."""
    seen = set()
    stack = [path]
    while stack:
        current = stack.pop()
        for _, included in include_lines(current):
            full = os.path.join(ROOT, included)
            if full not in seen and os.path.isfile(full):
                seen.add(full)
                stack.append(full)
    return seen


def includes_of(folder, folders):
    """The libraries a folder's sources include directly (with the first place), and those they
    reach through the headers they include."""
    used = {}
    reached = set()
    for path in sources_of(folder, folders):
        for number, included in include_lines(path):
            target = folder_of_path(included, folders)
            if target is None or target == folder:
                continue
            used.setdefault(target, "%s:%d" % (os.path.relpath(path, ROOT), number))
        for header in reached_headers(path):
            target = folder_of_path(os.path.relpath(header, ROOT), folders)
            if target is not None and target != folder:
                reached.add(target)
    return used, reached


def links_of(folder, target_folder):
    cmake = os.path.join(ROOT, folder, "CMakeLists.txt")
    linked = set()
    if not os.path.exists(cmake):
        return linked
    with open(cmake, encoding="utf-8") as f:
        text = "\n".join(line.split("#", 1)[0] for line in f)
    for m in LINK.finditer(text):
        words = m.group(1).split()
        for word in words[1:]:
            other = target_folder.get(word)
            if other is not None and other != folder:
                linked.add(other)
    return linked


def main():
    folders, target_folder = read_table()
    if len(folders) < 10:
        print("check-layers: the layer table of docs/architecture.md was not found")
        return 1
    rank = {folder: index for index, folder in enumerate(folders)}
    breaches = []
    links = {folder: links_of(folder, target_folder) for folder in folders}

    def closure(start):
        """Every library the given links bring in, themselves included."""
        seen = set()
        stack = list(start)
        while stack:
            current = stack.pop()
            if current not in seen:
                seen.add(current)
                stack.extend(links.get(current, ()))
        return seen

    for folder in folders:
        if not os.path.isdir(os.path.join(ROOT, folder)):
            breaches.append("%s/: in the table, but no such folder" % folder)
            continue
        used, reached = includes_of(folder, folders)
        linked = links[folder]
        for other, where in sorted(used.items()):
            if rank[other] > rank[folder]:
                breaches.append("%s: %s/ includes %s/, which the table puts below it" %
                                (where, folder, other))
        for other in sorted(linked):
            if rank[other] > rank[folder]:
                breaches.append("%s/CMakeLists.txt: %s/ links %s/, which the table puts below it" %
                                (folder, folder, other))
            elif (other not in used and other not in reached and
                  other not in closure(linked - {other})):
                breaches.append("%s/CMakeLists.txt: %s/ links %s/ but reaches none of its headers" %
                                (folder, folder, other))
    for breach in breaches:
        print(breach)
    if breaches:
        print("check-layers: %d breach(es) of the layer table (docs/architecture.md)" % len(breaches))
        return 1
    print("check-layers: %d libraries keep to the layer table" % len(folders))
    return 0


if __name__ == "__main__":
    sys.exit(main())
