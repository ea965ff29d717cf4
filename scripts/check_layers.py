#!/usr/bin/env python3
"""Checks the library graph of a CMake build, as written by `cmake --graphviz`.

Fails, naming the edge, when a library without Qt links a Qt target or a library that links Qt,
when a library links one above it in the layer order, or when it links one it is kept apart
from. Libraries of the order that the graph
does not hold are skipped.
Usage: check_layers.py GRAPH.dot
"""
import re
import sys

# Lowest first; a library may link those of its own layer or below. A library's test support
# (<folder>/test_support/) stands in its library's layer.
LAYERS = [
    ["codepage", "file_replace", "file_replace_test_support"],
    ["course", "stand_core", "quiz", "course_test_support", "stand_test_support",
     "quiz_test_support"],
    ["admin_core", "check", "app_logic", "check_test_support"],
    ["search", "search_test_support"],
    ["velorna_shell", "shell_test_support", "shell_test_main"],
    ["picture", "picture_test_support"],
    ["stand_ui", "quiz_ui", "admin_ui"],
    ["velorna_app", "app_test_support"],
    ["velorna"],
]
WITHOUT_QT = {"codepage", "file_replace", "course", "stand_core", "quiz", "admin_core", "check",
              "app_logic", "search", "file_replace_test_support", "course_test_support",
              "stand_test_support", "quiz_test_support", "check_test_support",
              "search_test_support"}
# Links the layers would allow but nothing needs: the picture loader opens files through
# file_replace, not through the question files.
APART = {"picture": {"quiz"}}
RANK = {name: rank for rank, layer in enumerate(LAYERS) for name in layer}

NODE = re.compile(r'^\s*"(node\d+)" \[ label = "([^"]+)"')
EDGE = re.compile(r'^\s*"(node\d+)" -> "(node\d+)"')


def read_graph(path):
    """Each target's name and the names of the targets it links."""
    names, edges = {}, []
    with open(path, encoding="utf-8") as graph:
        for line in graph:
            if match := NODE.match(line):
                names[match[1]] = match[2]
            elif match := EDGE.match(line):
                edges.append((match[1], match[2]))
    graph = {name: set() for name in names.values()}
    for source, target in edges:
        graph[names[source]].add(names[target])
    return graph


def is_qt(name):
    return name.startswith(("Qt6::", "Qt::"))


def links_qt(graph):
    """The targets that are Qt or reach a Qt target through their links."""
    found = {name for name in graph if is_qt(name)}
    changed = True
    while changed:
        changed = False
        for name, targets in graph.items():
            if name not in found and targets & found:
                found.add(name)
                changed = True
    return found


def faults(graph):
    with_qt = links_qt(graph)
    for library in sorted(graph):
        for target in sorted(graph[library]):
            edge = f"{library} -> {target}"
            if library in WITHOUT_QT and target in with_qt:
                kind = "целью Qt" if is_qt(target) else "библиотекой, которая связана с Qt"
                yield f"{edge}: {library} — библиотека без Qt, а связана с {kind}"
            if library in RANK and target in RANK and RANK[target] > RANK[library]:
                yield f"{edge}: {target} лежит в слое выше {library}"
            if target in APART.get(library, ()):
                yield f"{edge}: {library} не должна зависеть от {target}"


def main():
    if len(sys.argv) != 2:
        sys.exit("Использование: check_layers.py ГРАФ.dot")
    found = list(faults(read_graph(sys.argv[1])))
    for fault in found:
        print(f"check_layers: {fault}", file=sys.stderr)
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
