#!/usr/bin/env python3
"""Checks that the code's folders depend one way: no two folders include each
other, directly or around a longer loop (a folder's files may include each
other freely). An include is read as the compiler finds it: beside the file
first, then from the project's root. Prints each loop with the files that make
it, and fails when there is one.

Usage: python3 scripts/check-dependencies.py
"""
import os
import re
import subprocess
import sys
from collections import defaultdict

INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def folder_edges(files):
    """folder -> {included folder: [files that include it]}"""
    edges = defaultdict(lambda: defaultdict(list))
    for path in files:
        here = os.path.dirname(path)
        with open(path, encoding="utf-8", errors="replace") as text:
            for line in text:
                match = INCLUDE.match(line)
                if not match:
                    continue
                name = match.group(1)
                beside = os.path.normpath(os.path.join(here, name))
                target = beside if os.path.exists(beside) else os.path.normpath(name)
                if not os.path.exists(target):
                    continue  # a system or generated header
                there = os.path.dirname(target)
                if there != here:
                    edges[here][there].append(path)
    return edges


def loops(edges):
    """The groups of folders that reach each other (Tarjan's strongly connected components)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []

    def visit(folder):
        index[folder] = low[folder] = len(index)
        stack.append(folder)
        on_stack.add(folder)
        for other in edges.get(folder, {}):
            if other not in index:
                visit(other)
                low[folder] = min(low[folder], low[other])
            elif other in on_stack:
                low[folder] = min(low[folder], index[other])
        if low[folder] == index[folder]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == folder:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    folders = set(edges) | {other for targets in edges.values() for other in targets}
    sys.setrecursionlimit(max(1000, 4 * len(folders)))
    for folder in sorted(folders):
        if folder not in index:
            visit(folder)
    return found


def shortest_loop(edges, group):
    """The shortest loop of includes among the folders of group, as a list of folders."""
    members = set(group)
    best = None
    for start in group:
        came_from = {start: None}
        queue = [start]
        while queue:
            folder = queue.pop(0)
            for other in sorted(edges.get(folder, {})):
                if other == start:
                    path = [folder]
                    while came_from[path[-1]] is not None:
                        path.append(came_from[path[-1]])
                    loop = list(reversed(path))
                    if best is None or len(loop) < len(best):
                        best = loop
                    queue = []
                    break
                if other in members and other not in came_from:
                    came_from[other] = folder
                    queue.append(other)
    return best


def main():
    os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    files = subprocess.check_output(["git", "ls-files", "*.c", "*.cpp", "*.h"], text=True).split()
    edges = folder_edges(files)
    found = loops(edges)
    if not found:
        count = len(set(edges) | {o for t in edges.values() for o in t})
        print(f"dependencies: {count} folders, none includes a folder that includes it back")
        return 0
    print("dependencies: folders that include each other:", file=sys.stderr)
    for group in found:
        print("  " + ", ".join(group) + "; the shortest loop among them:", file=sys.stderr)
        loop = shortest_loop(edges, group)
        for folder, other in zip(loop, loop[1:] + loop[:1]):
            print(f"    {folder} -> {other}: {edges[folder][other][0]}", file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
