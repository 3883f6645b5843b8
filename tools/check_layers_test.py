#!/usr/bin/env python3
"""The layer checker on small source trees: each case is one file with one include, and the
checker must refuse exactly the includes that run back down the layering."""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).parent))
import check_layers  # noqa: E402

# (file, the line it holds, the complaint expected or None when it is fine)
CASES = [
    ("level/Items.cpp", '#include "shooting/BallShooter.h"', "level/ includes shooting/, a layer above it"),
    ("level/Items.h", '#include "shooting/BallShooter.h"', "level/ includes shooting/, a layer above it"),
    ("shooting/ItemContact.cpp", '#include "level/Items.h"', None),
    ("level/Items.cpp", '#include "level/LauncherRequests.h"', None),
    ("chain/Sphere.cpp", '#include "level/MainController.h"', "chain/ includes level/, a layer above it"),
    ("level/Items.cpp", '#include "bosses/BossManager.h"', "level/ includes bosses/, a layer above it"),
    ("shooting/BallShooter.cpp", '#include "bosses/Cannon.h"', "shooting/ includes bosses/, a layer above it"),
    ("bosses/Cannon.cpp", '#include "shooting/BallShooter.h"', None),
    ("level/Items.cpp", "#include <SDL2/SDL.h>", "only platform/ touches the operating system"),
]


def problems(path, line):
    with tempfile.TemporaryDirectory() as d:
        src = pathlib.Path(d)
        f = src / path
        f.parent.mkdir(parents=True)
        f.write_text(line + "\n")
        errors = []
        check_layers.check_includes(src, errors)
        return errors


class Includes(unittest.TestCase):
    def test_each_include_is_judged_by_the_layering(self):
        for path, line, expected in CASES:
            with self.subTest(path=path, line=line):
                errors = problems(path, line)
                if expected is None:
                    self.assertEqual(errors, [])
                else:
                    self.assertEqual(len(errors), 1, errors)
                    self.assertIn(expected, errors[0])
                    self.assertIn(path + ":1:", errors[0])

    def test_the_whole_run_fails_on_a_back_include(self):
        with tempfile.TemporaryDirectory() as d:
            f = pathlib.Path(d) / "level" / "Scoring.cpp"
            f.parent.mkdir(parents=True)
            f.write_text('#include "shooting/BallShooter.h"\n')
            sys.argv = ["check_layers.py", d]
            self.assertEqual(check_layers.main(), 1)
            f.write_text('#include "level/LauncherRequests.h"\n')
            self.assertEqual(check_layers.main(), 0)


if __name__ == "__main__":
    unittest.main()
