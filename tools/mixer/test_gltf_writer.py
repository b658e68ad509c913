"""Checks of the glTF writer the shipped models are made with."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from gltf_writer import MeshBuilder  # noqa: E402


class VertexColourTests(unittest.TestCase):
    def test_rgba_colours_are_kept_as_four_bytes(self):
        b = MeshBuilder()
        b.vertex((0, 0, 0), (0, 1, 0), (1, 0.5, 0, 1))
        self.assertEqual(b.colors, [(255, 128, 0, 255)])

    def test_colours_that_are_not_rgba_are_refused(self):
        for colour in [(1, 0, 0), (1, 0, 0, 1, 0), ()]:
            with self.subTest(colour=colour):
                b = MeshBuilder()
                with self.assertRaises(ValueError):
                    b.vertex((0, 0, 0), (0, 1, 0), colour)
                self.assertEqual(b.count(), 0)


if __name__ == "__main__":
    unittest.main()
