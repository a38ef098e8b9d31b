#!/usr/bin/env python3
"""Checks the layering of the libraries against docs/architecture.md.

The file gives the table of libraries (a row: its folder and its targets) and, in the sentence
"Only the window code (...) includes wxWidgets.", the window code: folders (`ui/`, `*/ui/` for the
ui/ folder of any library, ...) and single files (`app/main.cpp`). A library may include and link
only the libraries above it in the table; code outside the window code has no windows at all.

The script reads every #include of the tree and the CMakeLists.txt of the table's folders, and
fails when
  - an include names its file relative to the including one ("../views/x.h", "./x.h"), or one in
    angle brackets names a file of the tree by such a path, anywhere: an include names its file
    from the root of the tree;
  - a file outside the window code (tests and benchmarks of window code are window code too)
    includes a wxWidgets header;
  - a source of the program (a table folder, or tools/) outside the window code includes a header
    of the window code;
  - an include is computed (`#include NAME`): the checker cannot tell which file it names;
Every include is resolved as the compiler resolves it: a quoted one beside the including file
first, then from the root of the tree; one in angle brackets (and `#include_next`, `#import`) from
the root only (the program's only include folder), so `#include <views/group_view.h>` is held to
the same rules as `#include "views/group_view.h"`; an angle-bracket include that names no file of
the tree is a system or library header.
  - a target of the program outside the window code links a window target or wxWidgets
    (qorn_use_wx, wx::…);
  - a library includes a header of a library below it, or links a library below it;
  - a library links a library whose headers none of its sources reaches, directly or through the
    headers it includes, and that none of its other links brings in: a link that stands for
    nothing. (Naming a library that a used link brings in anyway is allowed: it changes nothing.)
  - the units of the program include each other in a circle. A unit is a header and its source
    (folder/name.h with folder/name.cpp; a source without a header is a unit of its own); a unit
    uses another when its header or its source includes the other's header. The breach lists
    the circle's units, each with the include that leads to the next. The circles still being
    broken elsewhere are listed, each by name, in ALLOWED_CIRCLES below.
Tests, benchmarks and tools are not libraries of the table: they are held only to the first two
rules (tools to the first four, and to the circles).

Run from anywhere: python3 scripts/check-layers.py. Exit status 1 lists every breach.
python3 scripts/check-layers.py --self-test checks the checker on small made-up trees: each kind
of breach must fail, a clean tree must pass.
"""

import fnmatch
import os
import re
import shutil
import sys
import tempfile

TABLE_ROW = re.compile(r"^\|\s*`([a-z_/]+)/`\s*\|([^|]*)\|")
WINDOW_SENTENCE = re.compile(r"Only the window code \(([^)]*)\) includes wxWidgets")
TICKED = re.compile(r"`([^`]+)`")
TARGET_NAME = re.compile(r"`([A-Za-z0-9_-]+)`")
INCLUDE = re.compile(r'^\s*#\s*(?:include|include_next|import)\s*([<"])([^">]+)[">]')
COMPUTED_INCLUDE = re.compile(r'^\s*#\s*(?:include|include_next|import)\s+[A-Za-z_]')
LINK = re.compile(r"target_link_libraries\s*\(([^)]*)\)", re.S)
USE_WX = re.compile(r"qorn_use_wx\s*\(\s*([^)\s]+)")
DECLARE = re.compile(r"\b(qorn_add_library|add_library|add_executable)\s*\(([^)]*)\)", re.S)
SOURCE_EXTENSIONS = (".cpp", ".h", ".inc")
SKIPPED_DIRS = {"build", ".git", "node_modules"}
# Tests and benchmarks mirror the folders they exercise: tests/ui/ is window code as ui/ is.
MIRRORS = ("tests/", "bench/")
# Folders outside the table held to the program's rules: the sample data tool has no windows.
PROGRAM_EXTRAS = ("tools",)

# Unit circles allowed while they are being broken, each by name and its units: a circle whose
# units all belong to one entry passes (a circle that shrinks passes too), any other circle fails.
# The check names an entry that no circle needs any more. None is left.
ALLOWED_CIRCLES = {}


class Layers:
    def __init__(self, root, allowed_circles=None):
        self.root = root
        self.allowed_circles = ALLOWED_CIRCLES if allowed_circles is None else allowed_circles
        self.circle_notes = []   # allowed circles that no circle needs any more
        self.folders = []        # table folders, in table order
        self.target_folder = {}  # target name -> table folder
        self.window_folders = []  # patterns of window folders ("ui", "*/ui", "views")
        self.window_files = []   # single window files ("app/main.cpp")
        self.include_cache = {}

    # --- the map -------------------------------------------------------------------------------
    def read_map(self):
        with open(os.path.join(self.root, "docs", "architecture.md"), encoding="utf-8") as f:
            text = f.read()
        for line in text.splitlines():
            m = TABLE_ROW.match(line)
            if not m:
                continue
            folder = m.group(1)
            self.folders.append(folder)
            names = TARGET_NAME.findall(m.group(2))
            # "executable `qorn-updater`": the folder's library is named after the folder.
            names.append("qorn_" + folder.replace("/", "_"))
            for name in names:
                self.target_folder[name] = folder
        m = WINDOW_SENTENCE.search(" ".join(text.split()))
        if m:
            for item in TICKED.findall(m.group(1)):
                item = item.replace("<folder>", "*")
                if item.endswith("/"):
                    self.window_folders.append(item.rstrip("/"))
                else:
                    self.window_files.append(item)

    def is_window_path(self, path):
        """Whether a path of the tree (from the root) is window code."""
        for mirror in MIRRORS:
            if path.startswith(mirror):
                path = path[len(mirror):]
                break
        if path in self.window_files:
            return True
        parts = path.split("/")[:-1]
        for pattern in self.window_folders:
            wanted = pattern.split("/")
            for end in range(1, len(parts) + 1):
                prefix = parts[:end]
                if len(prefix) == len(wanted) and all(
                        fnmatch.fnmatchcase(p, w) for p, w in zip(prefix, wanted)):
                    return True
        return False

    def folder_of_path(self, path):
        """The table folder a path of the tree belongs to (the deepest that matches), or None."""
        best = None
        for folder in self.folders:
            if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
                best = folder
        return best

    def is_program_path(self, path):
        return (self.folder_of_path(path) is not None or
                any(path.startswith(extra + "/") for extra in PROGRAM_EXTRAS))

    # --- files ---------------------------------------------------------------------------------
    def all_sources(self):
        for dirpath, dirnames, filenames in os.walk(self.root):
            dirnames[:] = sorted(d for d in dirnames
                                 if d not in SKIPPED_DIRS and not d.startswith("."))
            for name in sorted(filenames):
                if name.endswith(SOURCE_EXTENSIONS):
                    yield os.path.relpath(os.path.join(dirpath, name), self.root)

    def sources_of(self, folder):
        """The sources of a folder, without those of its own sub-folders that are rows themselves."""
        base = os.path.join(self.root, folder)
        for dirpath, dirnames, filenames in os.walk(base):
            rel = os.path.relpath(dirpath, self.root)
            if rel != folder and rel in self.folders:
                dirnames[:] = []
                continue
            for name in sorted(filenames):
                if name.endswith(SOURCE_EXTENSIONS):
                    yield os.path.relpath(os.path.join(dirpath, name), self.root)

    def includes(self, path):
        """The includes of a file: (line number, '<' or '"', as written)."""
        if path not in self.include_cache:
            found = []
            with open(os.path.join(self.root, path), encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m:
                        found.append((number, m.group(1), m.group(2)))
                    elif COMPUTED_INCLUDE.match(line):
                        found.append((number, "", line.split(None, 1)[-1].strip()))
            self.include_cache[path] = found
        return self.include_cache[path]

    def resolve(self, path, kind, included):
        """The file of the tree an include of path names, as the compiler finds it: a quoted one
        beside the including file first, then from the root; one in angle brackets from the root
        only. None when it names no file of the tree (a system or library header)."""
        candidates = [os.path.normpath(included)]
        if kind == '"':
            candidates.insert(0, os.path.normpath(os.path.join(os.path.dirname(path), included)))
        for candidate in candidates:
            if (candidate != ".." and not candidate.startswith("../") and
                    not os.path.isabs(candidate) and
                    os.path.isfile(os.path.join(self.root, candidate))):
                return candidate
        return None

    def project_includes(self, path):
        """The includes of a file that name files of the tree, of either kind: (line number,
        resolved path from the root)."""
        found = []
        for number, kind, included in self.includes(path):
            if kind:
                resolved = self.resolve(path, kind, included)
                if resolved is not None:
                    found.append((number, resolved))
        return found

    def reached_headers(self, path):
        """Every header of the tree a file reaches through its includes, itself left out."""
        seen = set()
        stack = [path]
        while stack:
            current = stack.pop()
            for _, included in self.project_includes(current):
                if included not in seen and os.path.isfile(os.path.join(self.root, included)):
                    seen.add(included)
                    stack.append(included)
        return seen

    # --- targets -------------------------------------------------------------------------------
    def cmake_text(self, folder):
        cmake = os.path.join(self.root, folder, "CMakeLists.txt")
        if not os.path.exists(cmake):
            return ""
        with open(cmake, encoding="utf-8") as f:
            return "\n".join(line.split("#", 1)[0] for line in f)

    def program_cmake_folders(self):
        folders = list(self.folders)
        for extra in PROGRAM_EXTRAS:
            base = os.path.join(self.root, extra)
            for dirpath, _, filenames in os.walk(base):
                if "CMakeLists.txt" in filenames:
                    folders.append(os.path.relpath(dirpath, self.root))
        return folders

    def window_targets(self):
        """Targets that are window code: declared in a window folder, or made only of window
        files."""
        found = set()
        for folder in self.program_cmake_folders():
            text = self.cmake_text(folder)
            for m in DECLARE.finditer(text):
                words = m.group(2).split()
                if not words:
                    continue
                name = words[0]
                if self.is_window_path(folder + "/x.cpp"):
                    found.add(name)
                    continue
                sources = [w.replace("${CMAKE_CURRENT_SOURCE_DIR}/", "") for w in words[1:]
                           if w.endswith(SOURCE_EXTENSIONS)]
                if sources and all(self.is_window_path(folder + "/" + s) for s in sources):
                    found.add(name)
        for name, folder in self.target_folder.items():
            if self.is_window_path(folder + "/x.cpp"):
                found.add(name)
        return found

    def links_of(self, folder):
        """The table folders a folder's targets link."""
        linked = set()
        for m in LINK.finditer(self.cmake_text(folder)):
            for word in m.group(1).split()[1:]:
                other = self.target_folder.get(word)
                if other is not None and other != folder:
                    linked.add(other)
        return linked

    # --- the checks ----------------------------------------------------------------------------
    def check_files(self, breaches):
        for path in self.all_sources():
            window = self.is_window_path(path)
            program = self.is_program_path(path)
            for number, kind, included in self.includes(path):
                where = "%s:%d" % (path, number)
                if not kind:
                    breaches.append("%s: includes %s, a computed name the check cannot follow; "
                                    "name the file from the root of the tree" % (where, included))
                    continue
                resolved = self.resolve(path, kind, included)
                relative = included.startswith("./") or ".." in included.split("/")
                if relative and (kind == '"' or resolved is not None):
                    written = '"%s"' % included if kind == '"' else "<%s>" % included
                    breaches.append("%s: includes %s relative to itself; name it from the root "
                                    "of the tree" % (where, written))
                    continue
                if not window and (included.startswith("wx/") or included == "wx.h"):
                    breaches.append("%s: includes <%s>, but only window code includes wxWidgets "
                                    "(%s is not window code)" % (where, included, path))
                    continue
                if (program and not window and resolved is not None and
                        self.is_window_path(resolved)):
                    breaches.append("%s: includes %s, a window header, from %s, which has no "
                                    "windows" % (where, resolved, path))

    def check_targets(self, breaches):
        window_targets = self.window_targets()
        for folder in self.program_cmake_folders():
            text = self.cmake_text(folder)
            where = "%s/CMakeLists.txt" % folder
            window_names = {name for m in DECLARE.finditer(text) for name in m.group(2).split()[:1]
                            if name in window_targets}
            for m in LINK.finditer(text):
                words = m.group(1).split()
                if not words or words[0] in window_names:
                    continue
                for word in words[1:]:
                    if word in window_targets:
                        breaches.append("%s: %s links %s, a window library, but has no windows" %
                                        (where, words[0], word))
                    elif word.startswith("wx::") or "wxWidgets" in word:
                        breaches.append("%s: %s links %s, but has no windows" %
                                        (where, words[0], word))
            for m in USE_WX.finditer(text):
                if m.group(1) not in window_names:
                    breaches.append("%s: qorn_use_wx(%s), but %s has no windows" %
                                    (where, m.group(1), m.group(1)))

    def includes_of(self, folder):
        """The libraries a folder's sources include directly (with the first place), and those
        they reach through the headers they include."""
        used = {}
        reached = set()
        for path in self.sources_of(folder):
            for number, included in self.project_includes(path):
                target = self.folder_of_path(included)
                if target is None or target == folder:
                    continue
                used.setdefault(target, "%s:%d" % (path, number))
            for header in self.reached_headers(path):
                target = self.folder_of_path(header)
                if target is not None and target != folder:
                    reached.add(target)
        return used, reached

    def check_table(self, breaches):
        rank = {folder: index for index, folder in enumerate(self.folders)}
        links = {folder: self.links_of(folder) for folder in self.folders}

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

        for folder in self.folders:
            if not os.path.isdir(os.path.join(self.root, folder)):
                breaches.append("%s/: in the table, but no such folder" % folder)
                continue
            used, reached = self.includes_of(folder)
            linked = links[folder]
            for other, where in sorted(used.items()):
                if rank[other] > rank[folder]:
                    breaches.append("%s: %s/ includes %s/, which the table puts below it" %
                                    (where, folder, other))
            for other in sorted(linked):
                if rank[other] > rank[folder]:
                    breaches.append("%s/CMakeLists.txt: %s/ links %s/, which the table puts "
                                    "below it" % (folder, folder, other))
                elif (other not in used and other not in reached and
                      other not in closure(linked - {other})):
                    breaches.append("%s/CMakeLists.txt: %s/ links %s/ but reaches none of its "
                                    "headers" % (folder, folder, other))

    def check_circles(self, breaches):
        """Units of the program that reach themselves through their includes."""
        units = {}
        for path in self.all_sources():
            if self.is_program_path(path):
                units.setdefault(os.path.splitext(path)[0], []).append(path)
        uses = {}  # unit -> {used unit: "file:line" of the first include}
        for unit, paths in units.items():
            found = {}
            for path in paths:
                for number, included in self.project_includes(path):
                    other = os.path.splitext(included)[0]
                    if other != unit and other in units:
                        found.setdefault(other, "%s:%d" % (path, number))
            uses[unit] = found
        used_entries = set()
        for component in strongly_connected(uses):
            if len(component) < 2:
                continue
            entry = next((name for name, members in sorted(self.allowed_circles.items())
                          if set(component) <= set(members)), None)
            if entry is not None:
                used_entries.add(entry)
                continue
            breaches.append("units in a circle: %s; %s" % (
                ", ".join(sorted(component)), describe_circle(uses, component)))
        for name in sorted(set(self.allowed_circles) - used_entries):
            self.circle_notes.append("check-layers: the allowed circle \"%s\" is gone: remove it "
                                     "from ALLOWED_CIRCLES" % name)

    def check(self):
        """Every breach, as lines; None when the map itself cannot be read."""
        self.read_map()
        if len(self.folders) < 3 or not self.window_folders:
            return None
        breaches = []
        self.check_files(breaches)
        self.check_targets(breaches)
        self.check_table(breaches)
        self.check_circles(breaches)
        return breaches


def strongly_connected(uses):
    """The strongly connected components of the graph (Tarjan's, without recursion), each a
    list of nodes."""
    index = {}
    low = {}
    stack = []
    on_stack = set()
    components = []
    counter = 0
    for start in sorted(uses):
        if start in index:
            continue
        work = [(start, iter(sorted(uses.get(start, ()))))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, successors = work[-1]
            advanced = False
            for other in successors:
                if other not in index:
                    index[other] = low[other] = counter
                    counter += 1
                    stack.append(other)
                    on_stack.add(other)
                    work.append((other, iter(sorted(uses.get(other, ())))))
                    advanced = True
                    break
                if other in on_stack:
                    low[node] = min(low[node], index[other])
            if advanced:
                continue
            work.pop()
            if work:
                parent = work[-1][0]
                low[parent] = min(low[parent], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                components.append(component)
    return components


def describe_circle(uses, component):
    """One circle through the component's first unit, as "a -> b (a.cpp:3) -> a (b.h:5)"."""
    members = set(component)
    first = min(component)
    # The shortest way back to the first unit, breadth first within the component.
    came_from = {first: None}
    queue = [first]
    back = None
    while queue and back is None:
        following = []
        for unit in queue:
            for other in sorted(uses[unit]):
                if other == first:
                    back = unit
                    break
                if other in members and other not in came_from:
                    came_from[other] = unit
                    following.append(other)
            if back is not None:
                break
        queue = following
    path = [first]
    unit = back
    while unit is not None and unit != first:
        path.insert(1, unit)
        unit = came_from[unit]
    path.append(first)
    text = path[0]
    for current, following in zip(path, path[1:]):
        text += " -> %s (%s)" % (following, uses[current][following])
    return text


def run(root, out=print, allowed_circles=None):
    layers = Layers(root, allowed_circles)
    breaches = layers.check()
    if breaches is None:
        out("check-layers: the layer table or the window code sentence of docs/architecture.md "
            "was not found")
        return 1
    for breach in breaches:
        out(breach)
    for note in layers.circle_notes:
        out(note)
    if breaches:
        out("check-layers: %d breach(es) of the layering (docs/architecture.md)" % len(breaches))
        return 1
    out("check-layers: %d libraries keep to the layer table; %d window folders and %d window "
        "files hold all the window code; no units in a circle but the %d allowed" %
        (len(layers.folders), len(layers.window_folders), len(layers.window_files),
         len(layers.allowed_circles) - len(layers.circle_notes)))
    return 0


# --- the self-test -----------------------------------------------------------------------------
# A small tree that keeps every rule: the window layer ui/ sits above logistics/ in its table, as
# nothing forbids, so that only the window rules can refuse logistics/ reaching it.
CLEAN_TREE = {
    "docs/architecture.md": """# map
Only the window code (`ui/`, `shell/`, `<folder>/ui/`, `app/main.cpp`) includes
wxWidgets.

| folder | library | holds |
|---|---|---|
| `platform/` | `qorn_platform` | the system |
| `model/` | `qorn_model` | the model |
| `ui/` | `qorn_ui` | the window layer |
| `logistics/` | `qorn_logistics` | the schedule (no windows) |
| `logistics/ui/` | `qorn_logistics_ui` | the schedule's windows |
| `shell/` | `qorn_shell` | the main window |
| `app/` | `qorn_program_wiring`, executable `qorn` | the wiring (no windows) and its main |
""",
    "platform/clock.h": "#pragma once\n#include <chrono>\n",
    "platform/CMakeLists.txt": "qorn_add_library(qorn_platform)\n",
    # In angle brackets: the link of model/ to platform/ stands for this include.
    "model/gara.h": '#pragma once\n#include <platform/clock.h>\n',
    "model/CMakeLists.txt":
        "qorn_add_library(qorn_model)\ntarget_link_libraries(qorn_model PUBLIC qorn_platform)\n",
    "ui/tab_strip.h": '#pragma once\n#include <wx/window.h>\n#include "model/gara.h"\n',
    "ui/CMakeLists.txt": "qorn_add_library(qorn_ui)\n"
                         "target_link_libraries(qorn_ui PUBLIC qorn_model)\nqorn_use_wx(qorn_ui)\n",
    "logistics/game_scheduler.h": '#pragma once\n#include "model/gara.h"\n',
    "logistics/game_scheduler.cpp": '#include "logistics/game_scheduler.h"\n\n#include <vector>\n',
    # A unit without a source, above the scheduler: a circle is planted by the scheduler
    # including it.
    "logistics/slot.h": '#pragma once\n#include "logistics/game_scheduler.h"\n',
    "logistics/CMakeLists.txt": "qorn_add_library(qorn_logistics)\n"
                                "target_link_libraries(qorn_logistics PUBLIC qorn_model)\n",
    "logistics/ui/band_dlg.h": '#pragma once\n#include <wx/dialog.h>\n'
                               '#include "logistics/game_scheduler.h"\n#include "ui/tab_strip.h"\n',
    "logistics/ui/CMakeLists.txt":
        "qorn_add_library(qorn_logistics_ui)\n"
        "target_link_libraries(qorn_logistics_ui PUBLIC qorn_logistics qorn_ui)\n"
        "qorn_use_wx(qorn_logistics_ui)\n",
    "shell/main_frame.h": '#pragma once\n#include <wx/frame.h>\n#include "logistics/ui/band_dlg.h"\n',
    "shell/CMakeLists.txt": "qorn_add_library(qorn_shell)\n"
                            "target_link_libraries(qorn_shell PUBLIC qorn_logistics_ui)\n"
                            "qorn_use_wx(qorn_shell)\n",
    "app/program_wiring.cpp": '#include "logistics/game_scheduler.h"\n',
    "app/main.cpp": '#include <wx/app.h>\n#include "shell/main_frame.h"\n',
    "app/CMakeLists.txt":
        "add_library(qorn_program_wiring STATIC ${CMAKE_CURRENT_SOURCE_DIR}/program_wiring.cpp)\n"
        "target_link_libraries(qorn_program_wiring PUBLIC qorn_logistics)\n"
        "add_executable(qorn ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)\n"
        "target_link_libraries(qorn PRIVATE qorn_shell qorn_program_wiring)\nqorn_use_wx(qorn)\n",
    "tests/logistics/game_scheduler_test.cpp":
        '#include "logistics/game_scheduler.h"\n#include "logistics/ui/band_dlg.h"\n',
    "tests/shell/main_frame_test.cpp": '#include <wx/app.h>\n#include "shell/main_frame.h"\n',
    "bench/ui/bare_frame.cpp": "#include <wx/frame.h>\n",
}

# Each breach: what is changed in the clean tree (a line added to a file), and a part of the
# message it must give.
SELF_TEST_CASES = [
    ("upward include: model/ includes logistics/, below it in the table",
     "model/gara.h", '#include "logistics/game_scheduler.h"\n',
     "model/ includes logistics/, which the table puts below it"),
    ("window include from a library without windows (the table puts ui/ above it)",
     "logistics/game_scheduler.cpp", '#include "ui/tab_strip.h"\n',
     "includes ui/tab_strip.h, a window header"),
    ("window include that the compiler finds beside the including file",
     "logistics/game_scheduler.cpp", '#include "ui/band_dlg.h"\n',
     "includes logistics/ui/band_dlg.h, a window header"),
    ("window include in angle brackets, which the compiler finds from the root",
     "logistics/game_scheduler.cpp", "#include <ui/tab_strip.h>\n",
     "includes ui/tab_strip.h, a window header"),
    ("upward include in angle brackets",
     "model/gara.h", "#include <logistics/game_scheduler.h>\n",
     "model/ includes logistics/, which the table puts below it"),
    ("window include through #include_next",
     "logistics/game_scheduler.h", "#include_next <ui/tab_strip.h>\n",
     "includes ui/tab_strip.h, a window header"),
    ("angle-bracket include of a file of the tree by a relative path",
     "logistics/ui/band_dlg.h", "#include <logistics/../ui/tab_strip.h>\n",
     "<logistics/../ui/tab_strip.h> relative to itself"),
    ("computed include",
     "logistics/game_scheduler.cpp", "#define SCHEDULER_UI <ui/tab_strip.h>\n"
     "#include SCHEDULER_UI\n",
     "includes SCHEDULER_UI, a computed name"),
    ("window include from the program's wiring",
     "app/program_wiring.cpp", '#include "shell/main_frame.h"\n',
     "includes shell/main_frame.h, a window header"),
    ("relative include",
     "logistics/game_scheduler.cpp", '#include "../ui/tab_strip.h"\n',
     'includes "../ui/tab_strip.h" relative to itself'),
    ("relative include within window code",
     "logistics/ui/band_dlg.h", '#include "./../game_scheduler.h"\n',
     "relative to itself"),
    ("wx include in a library without windows",
     "logistics/game_scheduler.h", "#include <wx/string.h>\n",
     "includes <wx/string.h>, but only window code includes wxWidgets"),
    ("wx include in a test of a library without windows",
     "tests/logistics/game_scheduler_test.cpp", "#include <wx/string.h>\n",
     "includes <wx/string.h>, but only window code includes wxWidgets"),
    ("window library link from a library without windows",
     "logistics/CMakeLists.txt", "target_link_libraries(qorn_logistics PRIVATE qorn_ui)\n",
     "qorn_logistics links qorn_ui, a window library"),
    ("window executable's library linked by the program's wiring",
     "app/CMakeLists.txt", "target_link_libraries(qorn_program_wiring PRIVATE qorn_shell)\n",
     "qorn_program_wiring links qorn_shell, a window library"),
    ("wxWidgets linked by a library without windows",
     "logistics/CMakeLists.txt", "qorn_use_wx(qorn_logistics)\n",
     "qorn_use_wx(qorn_logistics), but qorn_logistics has no windows"),
    ("upward link",
     "model/CMakeLists.txt", "target_link_libraries(qorn_model PUBLIC qorn_logistics)\n",
     "model/ links logistics/, which the table puts below it"),
    ("unit circle closed by a source",
     "logistics/game_scheduler.cpp", '#include "logistics/slot.h"\n',
     "units in a circle: logistics/game_scheduler, logistics/slot; logistics/game_scheduler -> "
     "logistics/slot (logistics/game_scheduler.cpp:4) -> logistics/game_scheduler "
     "(logistics/slot.h:2)"),
    ("unit circle of headers",
     "logistics/game_scheduler.h", '#include "logistics/slot.h"\n',
     "units in a circle: logistics/game_scheduler, logistics/slot"),
]

# The allow-list of circles: (what, the allowed circles, the breach or note expected, or None
# when the tree must pass without a note). The tree is the clean one with the first circle above.
CIRCLE_ALLOWED_CASES = [
    ("a circle of the allow-list passes",
     {"scheduler": {"logistics/game_scheduler", "logistics/slot"}}, None),
    ("a circle within a larger entry passes (the entry's circle shrank)",
     {"scheduler": {"logistics/game_scheduler", "logistics/slot", "logistics/band"}}, None),
    ("a circle larger than its entry fails",
     {"scheduler": {"logistics/game_scheduler"}},
     "units in a circle: logistics/game_scheduler, logistics/slot"),
    ("an entry that no circle needs is named, the tree passing",
     {"scheduler": {"logistics/game_scheduler", "logistics/slot"},
      "old": {"model/gara", "model/member"}},
     "the allowed circle \"old\" is gone"),
]


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.write(text)


def self_test():
    failures = []
    base = tempfile.mkdtemp(prefix="check-layers-")
    try:
        clean = os.path.join(base, "clean")
        write_tree(clean, CLEAN_TREE)
        lines = []
        if run(clean, lines.append, allowed_circles={}) != 0:
            failures.append("the clean tree fails:\n  " + "\n  ".join(lines))
        else:
            print("self-test: clean tree passes: " + lines[-1])
        for index, (name, path, line, expected) in enumerate(SELF_TEST_CASES):
            root = os.path.join(base, "case%d" % index)
            files = dict(CLEAN_TREE)
            files[path] = files[path] + line
            write_tree(root, files)
            lines = []
            status = run(root, lines.append, allowed_circles={})
            print("self-test: %s (%s + %s)" % (name, path, line.strip()))
            for text in lines:
                print("    " + text)
            if status == 0 or not any(expected in text for text in lines):
                failures.append("%s: expected a breach saying \"%s\"" % (name, expected))
        circle = os.path.join(base, "circle")
        files = dict(CLEAN_TREE)
        files["logistics/game_scheduler.cpp"] += '#include "logistics/slot.h"\n'
        write_tree(circle, files)
        for name, allowed, expected in CIRCLE_ALLOWED_CASES:
            lines = []
            status = run(circle, lines.append, allowed_circles=allowed)
            print("self-test: %s" % name)
            for text in lines:
                print("    " + text)
            fails = expected is not None and expected.startswith("units in a circle")
            if (status != 0) != fails:
                failures.append("%s: the tree %s" % (name, "passes" if status == 0 else "fails"))
            elif expected is not None and not any(expected in text for text in lines):
                failures.append("%s: expected \"%s\"" % (name, expected))
            elif expected is None and len(lines) != 1:
                failures.append("%s: expected no note" % name)
    finally:
        shutil.rmtree(base)
    for failure in failures:
        print("self-test FAILED: " + failure)
    if failures:
        return 1
    print("check-layers self-test: the clean tree passes, each of the %d breaches fails, and the "
          "allow-list of circles holds in its %d cases" % (len(SELF_TEST_CASES),
                                                           len(CIRCLE_ALLOWED_CASES)))
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if argv[1:]:
        print("usage: check-layers.py [--self-test]")
        return 2
    return run(os.path.abspath(os.path.join(os.path.dirname(__file__), "..")))


if __name__ == "__main__":
    sys.exit(main(sys.argv))
