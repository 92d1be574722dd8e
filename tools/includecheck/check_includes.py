#!/usr/bin/env python3
"""Fails when a file of src/ includes a header of a library its own library does not link,
or when a library of an order section links a library of another section.

Every library exports the same include root (src/), so the compiler finds any header from
anywhere, and a header whose code is all inline does not even fail to link: an include
against the layers' direction passes the build unseen. This check reads the map the
build writes (velmo_targets.json: each target's files and the targets it links) and
looks at every #include of every file of src/.

A header belongs to the library whose sources list it; one that no library lists belongs
to the library that owns the other files of its folder (or of the nearest folder above
it that has any), and is reported where that folder holds two libraries or none, since
nothing then says which library it serves.

The order sections (src/brochure/, src/orders/, ...) never link each other: what one
hands another goes through an interface that src/program installs, so a section's library
that links, directly or through others, a library of another section is reported too.

Usage: check_includes.py <velmo_targets.json>
"""
import json
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
CHECKED = ('.h', '.hpp', '.cpp', '.cc')
# The first folders under src/ that hold an order section.
SECTIONS = ('brochure', 'orders', 'textile', 'sellingsheet', 'promotion', 'activation')


def closure(targets, name):
    """The libraries name links, directly or through the ones it links."""
    seen = set()
    pending = [name]
    while pending:
        for linked in targets[pending.pop()]['links']:
            if linked not in seen and linked in targets:
                seen.add(linked)
                pending.append(linked)
    return seen


def owners_of(targets):
    """Each listed file's library, and the libraries that list files in each folder."""
    owner = {}
    by_folder = {}
    problems = []
    for name, target in targets.items():
        for source in target['sources']:
            path = os.path.normpath(source)
            if path in owner and owner[path] != name:
                problems.append(f'{path}: listed by both {owner[path]} and {name}')
                continue
            owner[path] = name
            by_folder.setdefault(os.path.dirname(path), set()).add(name)
    return owner, by_folder, problems


def section_of(root, target):
    """The order section a library's files are in, or None for a layer's library."""
    for source in target['sources']:
        first = os.path.relpath(os.path.normpath(source), root).split(os.sep)[0]
        return first if first in SECTIONS else None
    return None


def sections_linked(root, targets, links):
    """A report for every section's library that links a library of another section."""
    problems = []
    for name in sorted(targets):
        section = section_of(root, targets[name])
        if section is None:
            continue
        for linked in sorted(links[name]):
            other = section_of(root, targets[linked])
            if other is not None and other != section:
                problems.append(f'{name} (src/{section}) links {linked} of src/{other}: a section never '
                                'links another section')
    return problems


def resolve(root, including, quote, name):
    """The file of src/ an include names, as the compiler finds it, or None."""
    candidates = []
    if quote == '"':
        candidates.append(os.path.join(os.path.dirname(including), name))
    candidates.append(os.path.join(root, name))
    for candidate in candidates:
        path = os.path.normpath(candidate)
        if os.path.isfile(path):
            return path if path.startswith(root + os.sep) else None
    return None


def check(map_path):
    with open(map_path, encoding='utf-8') as f:
        data = json.load(f)
    root = os.path.normpath(data['root'])
    targets = data['targets']
    owner, by_folder, problems = owners_of(targets)
    shown_root = os.path.dirname(root)

    def shown(path):
        return os.path.relpath(path, shown_root)

    def library_of(path):
        if path in owner:
            return owner[path]
        folder = os.path.dirname(path)
        while folder.startswith(root):
            libraries = by_folder.get(folder)
            if libraries:
                if len(libraries) == 1:
                    return next(iter(libraries))
                problems.append(f'{shown(path)}: listed by no library, and its folder holds '
                                f'{" and ".join(sorted(libraries))}; add it to the sources of the one it serves')
                return None
            folder = os.path.dirname(folder)
        problems.append(f'{shown(path)}: listed by no library, and no library owns its folder; '
                        'add it to the sources of the one it serves')
        return None

    links = {name: closure(targets, name) for name in targets}
    problems.extend(sections_linked(root, targets, links))
    reported = set()
    for folder, _, files in sorted(os.walk(root)):
        for file in sorted(files):
            if not file.endswith(CHECKED):
                continue
            path = os.path.join(folder, file)
            library = library_of(path)
            if library is None:
                continue
            with open(path, encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    header = resolve(root, path, match.group(1), match.group(2))
                    if header is None:
                        continue
                    included = library_of(header)
                    if included is None or included == library or included in links[library]:
                        continue
                    key = (path, number)
                    if key not in reported:
                        reported.add(key)
                        problems.append(f'{shown(path)}:{number}: includes "{match.group(2)}" of '
                                        f'{included}, which {library} does not link')
    # A header no library lists is reported once, however many files include it.
    return list(dict.fromkeys(problems))


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    problems = check(argv[1])
    for problem in problems:
        print(problem)
    if problems:
        print(f'{len(problems)} include(s) or link(s) against the layers', file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
