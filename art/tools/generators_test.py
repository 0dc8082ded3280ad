#!/usr/bin/env python3
"""The art generators against the committed art: run into a scratch copy of art/pictures and
art/library, they must give back every file byte for byte, and leave hand-made pictures alone.

    python3 art/tools/generators_test.py
"""
import filecmp
import json
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOLS = pathlib.Path(__file__).resolve().parent
ART = TOOLS.parent
# hair before front, whose title doll wears the hair
GENERATORS = ["hair_art.py", "doll_art.py", "wardrobe_art.py", "front_art.py", "gate_art.py"]


def copy_art(to):
    for part in ("pictures", "library"):
        shutil.copytree(ART / part, to / part)


def run(generator, art):
    done = subprocess.run([sys.executable, str(TOOLS / generator), "--art", str(art)],
                          capture_output=True, text=True, cwd=TOOLS)
    if done.returncode != 0:
        raise AssertionError("%s failed:\n%s%s" % (generator, done.stdout, done.stderr))
    return done.stdout


def differences(a, b, where=""):
    """Files added, missing or changed between two folders, as paths under them."""
    cmp = filecmp.dircmp(a, b)
    out = [where + n + " (only in the committed art)" for n in cmp.left_only]
    out += [where + n + " (only in the generated art)" for n in cmp.right_only]
    for n in cmp.common_files:
        if (pathlib.Path(a) / n).read_bytes() != (pathlib.Path(b) / n).read_bytes():
            out.append(where + n + " (differs)")
    for d in cmp.common_dirs:
        out += differences(pathlib.Path(a) / d, pathlib.Path(b) / d, where + d + "/")
    return out


def rack_scale(art, slot):
    """The scale of the dress of rack `slot` on its card, as the library says."""
    doc = json.loads((art / "library" / "wardrobe.json").read_text())
    return doc["symbols"]["Rack_rochii_%d" % slot]["children"][1]["scale"]


class Generators(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.art = pathlib.Path(self.dir.name)
        copy_art(self.art)

    def tearDown(self):
        self.dir.cleanup()

    def test_the_committed_art_is_what_the_generators_make(self):
        for g in GENERATORS:
            run(g, self.art)
        self.assertEqual(differences(ART / "pictures", self.art / "pictures")
                         + differences(ART / "library", self.art / "library"), [],
                         "run the generators again and commit what they write")

    def test_a_hand_made_picture_survives_its_generator(self):
        wardrobe = self.art / "pictures" / "wardrobe"
        dress = wardrobe / "rochii_2.svg"
        # an artist's dress, twice as wide as the drawn one, marked on its root
        text = dress.read_text()
        w = float(re.search(r'width="([0-9.]+)"', text).group(1))
        hand = re.sub(r'<svg ', '<svg data-hand-made="yes" ', text, count=1)
        hand = re.sub(r'width="[0-9.]+"', 'width="%d"' % (2 * w), hand, count=1)
        hand = hand.replace("</svg>", '<circle cx="10" cy="10" r="4" fill="#ff7eb5"/></svg>')
        dress.write_text(hand)
        extra = wardrobe / "rochii_extra.svg"   # hand-made and not the generator's at all
        extra.write_text('<svg xmlns="http://www.w3.org/2000/svg" data-hand-made="" width="4" height="4" '
                         'viewBox="0 0 4 4"/>\n')
        stray = wardrobe / "rochii_old.svg"     # an old generated picture, no longer made
        stray.write_text('<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4" viewBox="0 0 4 4"/>\n')
        edited = wardrobe / "rochii_3.svg"      # edited by hand but not marked: the generator's again
        edited.write_text(edited.read_text().replace("#ff7eb5", "#000000"))
        before = rack_scale(self.art, 2)

        said = run("wardrobe_art.py", self.art)

        self.assertEqual(dress.read_text(), hand)
        self.assertEqual([line for line in said.splitlines() if "hand-made" in line],
                         ["%s: hand-made, left as it is" % dress])
        self.assertTrue(extra.exists())
        self.assertFalse(stray.exists())
        self.assertEqual(edited.read_bytes(), (ART / "pictures" / "wardrobe" / "rochii_3.svg").read_bytes())
        # the rack card is fitted to the hand-made picture's own size
        self.assertLess(rack_scale(self.art, 2), before)


if __name__ == "__main__":
    unittest.main()
