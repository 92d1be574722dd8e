#!/usr/bin/env python3
"""The include check against small trees of three libraries, low <- middle <- high, with
the include each case plants: what it must pass, and what it must report and how."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'check_includes.py')

# Each library's files (relative to src/) and the libraries it links.
LIBRARIES = {
    'velmo_low': (['low/Low.cpp', 'low/Low.h', 'low/Inline.h'], []),
    'velmo_middle': (['middle/Middle.cpp', 'middle/Middle.h'], ['velmo_low']),
    'velmo_high': (['high/High.cpp', 'high/High.h'], ['velmo_middle']),
    # Two libraries in one folder, as the core's are.
    'velmo_pair_a': (['pair/A.cpp', 'pair/A.h'], ['velmo_low']),
    'velmo_pair_b': (['pair/B.cpp', 'pair/B.h'], ['velmo_pair_a']),
    # Two order sections, the first with a library of its own below its screens.
    'velmo_textile_editing': (['textile/editing/Editing.cpp', 'textile/editing/Editing.h'], ['velmo_low']),
    'velmo_textile': (['textile/Screen.cpp', 'textile/Screen.h'], ['velmo_textile_editing', 'velmo_middle']),
    'velmo_orders': (['orders/Screen.cpp', 'orders/Screen.h'], ['velmo_middle']),
}


def make_tree(base, planted, links=None):
    """Writes the libraries' files, each including its own header, plus the planted
    lines ({file: [line, ...]}, a file no library lists is created too), and the map,
    with the planted links ({library: [linked, ...]}) added to the libraries'."""
    src = os.path.join(base, 'src')
    links = links or {}
    files = {path: [] for sources, _ in LIBRARIES.values() for path in sources}
    for path in files:
        if path.endswith('.cpp'):
            files[path].append(f'#include "{os.path.basename(path)[:-4]}.h"')
    for path, lines in planted.items():
        files.setdefault(path, []).extend(lines)
    for path, lines in files.items():
        full = os.path.join(src, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w', encoding='utf-8') as f:
            f.write('#pragma once\n' + ''.join(line + '\n' for line in lines))
    data = {'root': src, 'targets': {
        name: {'sources': [os.path.join(src, path) for path in sources], 'links': linked + links.get(name, [])}
        for name, (sources, linked) in LIBRARIES.items()}}
    map_path = os.path.join(base, 'velmo_targets.json')
    with open(map_path, 'w', encoding='utf-8') as f:
        json.dump(data, f)
    return map_path


def run_check(planted, links=None):
    with tempfile.TemporaryDirectory() as base:
        result = subprocess.run([sys.executable, CHECK, make_tree(base, planted, links)],
                                capture_output=True, text=True, timeout=60)
        return result.returncode, result.stdout


class CheckIncludes(unittest.TestCase):
    def test_passes(self):
        cases = {
            'the tree as made': {},
            'a linked library': {'middle/Middle.cpp': ['#include "low/Low.h"']},
            'a library linked through another': {'high/High.h': ['#include "low/Inline.h"']},
            'in angle brackets': {'high/High.cpp': ['#include <middle/Middle.h>']},
            'a sibling by its bare name': {'low/Low.cpp': ['#include "Inline.h"']},
            'the lower of one folder\'s two': {'pair/B.cpp': ['#include "pair/A.h"']},
            'a header outside the tree': {'low/Low.cpp': ['#include <QtCore/QString>']},
            'a commented-out include': {'low/Low.cpp': ['// #include "high/High.h"']},
        }
        for case, planted in cases.items():
            with self.subTest(case):
                code, output = run_check(planted)
                self.assertEqual((code, output), (0, ''))

    def test_reports(self):
        cases = {
            'one layer up': (
                {'low/Low.cpp': ['#include "middle/Middle.h"']},
                'src/low/Low.cpp:3: includes "middle/Middle.h" of velmo_middle, '
                'which velmo_low does not link'),
            'two layers up, from a header': (
                {'low/Inline.h': ['#include <high/High.h>']},
                'src/low/Inline.h:2: includes "high/High.h" of velmo_high, '
                'which velmo_low does not link'),
            'the upper of one folder\'s two': (
                {'pair/A.h': ['', '#include "B.h"']},
                'src/pair/A.h:3: includes "B.h" of velmo_pair_b, which velmo_pair_a does not link'),
            'a sideways library': (
                {'pair/A.cpp': ['#include "middle/Middle.h"']},
                'src/pair/A.cpp:3: includes "middle/Middle.h" of velmo_middle, '
                'which velmo_pair_a does not link'),
            'a header no library lists, in a folder of one': (
                {'middle/Loose.h': [], 'low/Low.cpp': ['#include "middle/Loose.h"']},
                'src/low/Low.cpp:3: includes "middle/Loose.h" of velmo_middle, '
                'which velmo_low does not link'),
            'a header no library lists, in a folder of two': (
                {'pair/Loose.h': []},
                'src/pair/Loose.h: listed by no library, and its folder holds velmo_pair_a '
                'and velmo_pair_b; add it to the sources of the one it serves'),
            'a header no library lists, above every library': (
                {'Loose.h': []},
                'src/Loose.h: listed by no library, and no library owns its folder; '
                'add it to the sources of the one it serves'),
        }
        for case, (planted, report) in cases.items():
            with self.subTest(case):
                code, output = run_check(planted)
                self.assertEqual(code, 1)
                self.assertEqual(output.splitlines(), [report])


    def test_sections(self):
        passes = {
            'a section\'s own library below its screens': {'velmo_textile': ['velmo_textile_editing']},
            'a layer above the sections (the program) links them all': {'velmo_high': ['velmo_orders', 'velmo_textile']},
        }
        for case, links in passes.items():
            with self.subTest(case):
                self.assertEqual(run_check({}, links), (0, ''))
        reports = {
            'a section\'s screens link another section': (
                {'velmo_orders': ['velmo_textile']},
                ['velmo_orders (src/orders) links velmo_textile of src/textile: a section never links another '
                 'section',
                 'velmo_orders (src/orders) links velmo_textile_editing of src/textile: a section never links '
                 'another section']),
            'through a layer that links a section': (
                {'velmo_middle': ['velmo_textile_editing']},
                ['velmo_orders (src/orders) links velmo_textile_editing of src/textile: a section never links '
                 'another section']),
        }
        for case, (links, report) in reports.items():
            with self.subTest(case):
                code, output = run_check({}, links)
                self.assertEqual(code, 1)
                self.assertEqual(output.splitlines(), report)


if __name__ == '__main__':
    unittest.main()
