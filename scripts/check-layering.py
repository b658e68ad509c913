#!/usr/bin/env python3
"""Checks the folder order of the build against what CMake resolved and what the sources include.

Usage: check-layering.py [--targets BUILD/layering/targets.tsv] [--source REPO]
(by default the repository holding this script and its build/ folder, after a configure).

The targets file is written at configure time by pellucine_write_targets (cmake/Pellucine.cmake):
every target with its folder, its own link list and its sources. The sources' quoted #include
lines are read here. The check fails, listing every finding, on:
  - an edge (a link, or an include of another library's file) that runs against the folder order:
    engine, then core, then the game folders by level, a lower folder never reaching a higher one
    nor a different folder on its own level (app/, tests/, bench/ and tools/ sit on top, exempt);
  - an include of a library the including target does not link, directly or through the
    libraries it links (that is what puts the library's code on the link line);
  - an include cycle between libraries.
A header belongs to the target whose folder is the deepest one holding it; a header no single
library owns (a test rig shared by several test programs) counts for every target including it.
"""

import argparse
import collections
import os
import re
import sys

# The folder order, from the bottom. Folders on one level must not reach each other.
LEVELS = {
    "engine": 0,
    "core": 1,
    "board": 2, "mixer": 2,
    "roster": 3,
    "orders": 4, "mall": 4,
    "account": 5, "shop": 5,
    "shell": 6, "creature_screens": 6,
}
# Above every game folder; they may reach anything they link.
EXEMPT = {"app", "tests", "bench", "tools"}

LIBRARY_TYPES = {"STATIC_LIBRARY", "SHARED_LIBRARY", "MODULE_LIBRARY", "OBJECT_LIBRARY", "INTERFACE_LIBRARY"}
SOURCE_SUFFIXES = (".h", ".hpp", ".hh", ".inl", ".ipp", ".cpp", ".cc", ".cxx", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
LINK_ONLY = re.compile(r"^\$<LINK_ONLY:([^<>$]+)>$")


class Target:
    def __init__(self, name, kind, folder):
        self.name = name
        self.kind = kind
        self.folder = folder          # relative to the repository, "" for the top folder
        self.links = []               # own link list: our targets only
        self.sources = set()          # relative paths of in-tree sources

    @property
    def is_library(self):
        return self.kind in LIBRARY_TYPES

    @property
    def top(self):
        return self.folder.split("/", 1)[0]


def read_targets(path, root):
    targets = {}
    raw_links = []
    with open(path, encoding="utf-8") as text:
        for number, line in enumerate(text, 1):
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 3:
                continue
            kind, name = fields[0], fields[1]
            if kind == "target" and len(fields) == 4:
                folder = os.path.relpath(fields[3], root)
                if folder.startswith(".."):
                    continue  # outside the repository (a fetched dependency)
                targets[name] = Target(name, fields[2], "" if folder == "." else folder.replace(os.sep, "/"))
            elif kind == "link":
                raw_links.append((name, fields[2]))
            elif kind == "source" and name in targets:
                source = fields[2]
                if "$<" in source:
                    continue
                if not os.path.isabs(source):
                    source = os.path.join(root, targets[name].folder, source)
                relative = os.path.relpath(source, root)
                if not relative.startswith(".."):
                    targets[name].sources.add(relative.replace(os.sep, "/"))
            elif kind not in ("target", "link", "source"):
                raise SystemExit(f"{path}:{number}: unknown line kind {kind!r}")
    for name, link in raw_links:
        match = LINK_ONLY.match(link)
        if match:
            link = match.group(1)
        if name in targets and link in targets and link != name:
            if link not in targets[name].links:
                targets[name].links.append(link)
    return targets


def source_files(root):
    """Every C++ file of the repository, skipping build folders and hidden folders."""
    found = []
    for folder, subfolders, files in os.walk(root):
        subfolders[:] = sorted(d for d in subfolders if not d.startswith(".")
                               and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt")))
        for name in files:
            if name.endswith(SOURCE_SUFFIXES):
                found.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return found


def owners_by_folder(files, targets):
    """file -> the one target whose folder is the deepest holding it (None where several or none)."""
    by_folder = collections.defaultdict(list)
    for target in targets.values():
        by_folder[target.folder].append(target.name)
    owner = {}
    for path in files:
        folder = os.path.dirname(path)
        while True:
            if folder in by_folder:
                names = by_folder[folder]
                owner[path] = names[0] if len(names) == 1 else None
                break
            if folder == "":
                owner[path] = None
                break
            folder = os.path.dirname(folder)
    return owner


def includes_of(root, path, cache):
    if path not in cache:
        found = []
        try:
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if match:
                        found.append((number, match.group(1)))
        except OSError:
            pass
        cache[path] = found
    return cache[path]


def resolve(root, includer, name, known):
    """The repository file an include names: beside the includer first, then from the top."""
    for candidate in (os.path.join(os.path.dirname(includer), name), name):
        candidate = os.path.normpath(candidate).replace(os.sep, "/")
        if candidate in known:
            return candidate
    return None


def level_of(target):
    if target.top in EXEMPT:
        return None
    return LEVELS.get(target.top)


def closure(targets, name):
    seen = set()
    stack = list(targets[name].links)
    while stack:
        link = stack.pop()
        if link not in seen:
            seen.add(link)
            stack.extend(targets[link].links)
    return seen


def include_edges(root, targets, files):
    """(target, library) -> the first include that makes the edge, as (file, line, included file)."""
    known = set(files)
    folder_owner = owners_by_folder(files, targets)
    source_owners = collections.defaultdict(set)
    for target in targets.values():
        for source in target.sources:
            source_owners[source].add(target.name)

    def library_of(path):
        owners = source_owners.get(path)
        if owners:
            name = next(iter(owners)) if len(owners) == 1 else None
        else:
            name = folder_owner.get(path)
        return name if name and targets[name].is_library else None

    cache = {}
    edges = {}
    for target in targets.values():
        own = set(target.sources) | {f for f, o in folder_owner.items() if o == target.name}
        queue = collections.deque(sorted(own))
        seen = set(own)
        while queue:
            path = queue.popleft()
            for number, name in includes_of(root, path, cache):
                included = resolve(root, path, name, known)
                if included is None:
                    continue  # a system or generated header
                library = library_of(included)
                if library is not None and library != target.name:
                    edges.setdefault((target.name, library), (path, number, included))
                elif included not in seen:
                    seen.add(included)
                    queue.append(included)
    return edges


def strongly_connected(nodes, successors):
    """Tarjan's components with more than one member, each sorted, in a stable order."""
    index = {}
    low = {}
    on_stack = set()
    stack = []
    found = []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(successors.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    sys.setrecursionlimit(max(10000, sys.getrecursionlimit()))
    for node in sorted(nodes):
        if node not in index:
            visit(node)
    return sorted(found)


def shortest_rings(component, successors):
    """The shortest cycle through each member of a component, each once, smallest member first."""
    members = set(component)
    rings = []
    for start in component:
        previous = {start: None}
        queue = collections.deque([start])
        ring = None
        while queue and ring is None:
            node = queue.popleft()
            for nxt in sorted(successors.get(node, ())):
                if nxt not in members:
                    continue
                if nxt == start:
                    ring = [node]
                    while previous[ring[-1]] is not None:
                        ring.append(previous[ring[-1]])
                    ring.reverse()
                    break
                if nxt not in previous:
                    previous[nxt] = node
                    queue.append(nxt)
        if ring:
            first = ring.index(min(ring))
            ring = ring[first:] + ring[:first]
            if ring not in rings:
                rings.append(ring)
    return sorted(rings)


def check(root, targets):
    files = source_files(root)
    edges = include_edges(root, targets, files)
    findings = {"order": [], "unlinked": [], "cycles": [], "unplaced": []}

    for target in sorted(targets.values(), key=lambda t: t.name):
        if target.top not in EXEMPT and target.top not in LEVELS:
            findings["unplaced"].append(f"{target.name} ({target.folder or '.'}): folder {target.top!r} has no "
                                        "place in the folder order (scripts/check-layering.py LEVELS)")

    def against_order(source, dest):
        low, high = level_of(targets[source]), level_of(targets[dest])
        if low is None or targets[source].top not in LEVELS:
            return None
        if targets[dest].top in EXEMPT:
            return "upward"
        if high is None:
            return None
        if high > low:
            return "upward"
        if high == low and targets[dest].top != targets[source].top:
            return "sideways"
        return None

    for target in sorted(targets.values(), key=lambda t: t.name):
        for link in target.links:
            way = against_order(target.name, link)
            if way:
                findings["order"].append(f"{target.folder}/CMakeLists.txt: {target.name} links {link} "
                                         f"({way}: {target.top} -> {targets[link].top})")
    for (source, library), (path, line, included) in sorted(edges.items()):
        way = against_order(source, library)
        if way:
            findings["order"].append(f"{path}:{line}: {source} includes {included} of {library} "
                                     f"({way}: {targets[source].top} -> {targets[library].top})")

    reach = {name: closure(targets, name) for name in targets}
    for (source, library), (path, line, included) in sorted(edges.items()):
        if library not in reach[source]:
            findings["unlinked"].append(f"{path}:{line}: {source} includes {included} of {library}, "
                                        "which it does not link")

    # An edge against the order is reported above; the cycles it closes would only repeat it.
    successors = collections.defaultdict(set)
    for (source, library) in edges:
        if targets[source].is_library and not against_order(source, library):
            successors[source].add(library)
    for component in strongly_connected(list(successors), successors):
        for ring in shortest_rings(component, successors):
            lines = [" -> ".join(ring + [ring[0]]) + ":"]
            for source, library in zip(ring, ring[1:] + ring[:1]):
                path, line, included = edges[(source, library)]
                lines.append(f"    {path}:{line}: {source} includes {included} of {library}")
            findings["cycles"].append("\n".join(lines))

    return findings, len(edges)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser.add_argument("--source", default=here, help="the repository's top folder")
    parser.add_argument("--targets", help="the targets file pellucine_write_targets wrote "
                                          "(default: build/layering/targets.tsv in the repository)")
    args = parser.parse_args()
    root = os.path.abspath(args.source)
    if args.targets is None:
        args.targets = os.path.join(root, "build", "layering", "targets.tsv")
    try:
        targets = read_targets(args.targets, root)
    except OSError as error:
        print(f"[layering] cannot read the targets file: {error}", file=sys.stderr)
        return 2

    findings, edge_count = check(root, targets)
    titles = {
        "unplaced": "Targets in a folder the order does not place",
        "order": "Edges against the folder order (engine -> core -> board, mixer -> roster -> orders, mall -> "
                 "account, shop -> shell, creature_screens; nothing upward or sideways)",
        "unlinked": "Includes of a library the including target does not link (directly or through its links)",
        "cycles": "Include cycles between libraries",
    }
    total = 0
    for kind in ("unplaced", "order", "unlinked", "cycles"):
        if findings[kind]:
            total += len(findings[kind])
            print(f"[layering] {titles[kind]}: {len(findings[kind])}")
            for finding in findings[kind]:
                print(f"  {finding}")
    if total:
        print(f"[layering] {total} finding(s); see the folder order in the architecture notes.")
        return 1
    print(f"[layering] {len(targets)} targets, {edge_count} library edges from includes: the folder order holds.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
