#!/usr/bin/env python3
"""Builds the 2D creature mixer's content under resources/morble-2d-v3-stuff/:

  morble-2d-v3-stuff-genes.json        colour variants, body samples and part samples (version 3)
  morble-2d-v3-stuff-samples.json      the sample skeletons, sorting rules, accessory tracks (version 1)
  morble-2d-v3-stuff-animations.json   animation headers and keyed animation data (version 1)
  atlas-single/morble-2d-v3-stuff.txt  the atlas text of the single page
  atlas-single/<page>_color|_line|_splat0|_splat1.png   the page's splat textures
  morble-2d-v3-swap-tex.png            the palette: 8 colours per row, one row per colour variant

and the accessory skeletons under resources/accessory/<type>/<name>/<name>_SkeletonData.json
(with <name>_Material.json, the shader an accessory drawn on a canvas uses).

Every part gene (any class number, any value) names a part sample, so any gene string builds
a whole figure. Run from anywhere: python3 tools/mixer2d/generate_morble2d.py. The output is
deterministic.
"""
import json
import math
import pathlib
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).parent))

from png_writer import write_png  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "resources" / "morble-2d-v3-stuff"
PAGE = "morble-2d-v3-page"
PAGE_W = 1024
PAGE_H = 512

CLASSES = ["beast", "bug", "bird", "plant", "aquatic", "reptile", "mech", "dawn", "dusk", "none"]
PART_TYPES = ["eyes", "mouth", "ears", "horn", "back", "tail"]
SHAPES = 3

# Base palette per class: primary 1, shaded 1, primary 2, shaded 2, line.
CLASS_COLOURS = {
    "beast": ("f0a13c", "c77a22", "ffe2b0", "e0b884", "5a3410"),
    "bug": ("e8584f", "b83a33", "ffc7b8", "e39b8c", "5c1713"),
    "bird": ("f57ab4", "c9568c", "ffe0ef", "efb3d0", "5e1d3c"),
    "plant": ("7cc84a", "549a2c", "e5f7b2", "bcd98a", "24460f"),
    "aquatic": ("3ab7e8", "2386b3", "c6f0ff", "8fd1ea", "0d3a52"),
    "reptile": ("a277e0", "7a53b5", "e8dbff", "c2aef0", "2f1a55"),
    "mech": ("9aa7b4", "6f7b88", "e4e9ee", "bcc5ce", "262d35"),
    "dawn": ("ffd36b", "e0a93a", "fff4c9", "f2d98f", "5c4410"),
    "dusk": ("4a5ec9", "33439a", "b9c3ff", "8795e0", "121a45"),
    "none": ("c8c8c8", "9a9a9a", "f2f2f2", "d0d0d0", "303030"),
}
SPECIAL_COLOURS = {  # body skins 1, 2, 3 (frosty, summer, nightmare), any class
    1: ("bfe9ff", "86c4e6", "ffffff", "d8f1ff", "1d4660"),
    2: ("ffb347", "f07f1f", "fff0a8", "ffd36b", "6b2e05"),
    3: ("6b3b8f", "4a2566", "ff5f7a", "c23a55", "12051f"),
}


def hexrgb(text):
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def shade(rgb, factor):
    return tuple(max(0, min(255, int(round(c * factor)))) for c in rgb)


def to_hex(rgb):
    return "%02x%02x%02x" % rgb


# ----------------------------------------------------------------------------- genes

def colour_table():
    colours = []
    for klass in CLASSES:
        base = [hexrgb(c) for c in CLASS_COLOURS[klass]]
        for value in range(4):
            factor = (1.0, 0.85, 1.12, 0.72)[value]
            p1, s1, p2, s2, line = base
            row = (shade(p1, factor), shade(s1, factor), p2, s2, line)
            mask = (0b1000001, 0b0100110, 0b0011000, 0b0000000)[value]
            colours.append({"class": klass if klass != "none" else "none", "skin": 0, "color_value": value,
                            "primary1": to_hex(row[0]), "shaded1": to_hex(row[1]), "primary2": to_hex(row[2]),
                            "shaded2": to_hex(row[3]), "line": to_hex(row[4]), "partColorShift": format(mask, "07b")})
        p1, s1, p2, s2, line = base
        colours.append({"class": klass, "skin": 0, "color_value": -1, "primary1": to_hex(p1), "shaded1": to_hex(s1),
                        "primary2": to_hex(p2), "shaded2": to_hex(s2), "line": to_hex(line), "partColorShift": "0000000"})
    for skin, row in SPECIAL_COLOURS.items():
        colours.append({"class": "any", "skin": skin, "color_value": -1, "primary1": row[0], "shaded1": row[1],
                        "primary2": row[2], "shaded2": row[3], "line": row[4], "partColorShift": "0000000"})
    return colours


BODY_SHAPES = ["body-normal", "body-round", "body-tall"]


def body_table():
    bodies = [{"skin": 0, "bodyValue": -1, "mysticValue": 1, "bodyName": "body-mystic-normal"}]
    for value in range(512):
        bodies.append({"skin": 0, "bodyValue": value, "mysticValue": 0, "bodyName": BODY_SHAPES[value % 3]})
    return bodies


def part_shape(klass_index, part_index, value):
    return (value * 7 + klass_index * 3 + part_index) % SHAPES


def sample_name(part, shape, mystic=False):
    return "%s-%02d%s" % (part, shape, "-mystic" if mystic else "")


def part_table():
    parts = []
    for ci, klass in enumerate(CLASSES):
        for pi, part in enumerate(PART_TYPES):
            for value in range(256):
                shape = part_shape(ci, pi, value)
                skins = [sample_name(part, shape), sample_name(part, shape, True)]
                parts.append({"class": klass, "partType": part, "partValue": value, "skins": skins, "skinsLv2": skins})
    return parts


# ----------------------------------------------------------------------------- art

class Region:
    def __init__(self, name, width, height, painter):
        self.name, self.width, self.height, self.painter = name, width, height, painter
        self.x = self.y = 0


def smooth(edge0, edge1, x):
    t = max(0.0, min(1.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def ellipse_d(u, v, cx=0.0, cy=0.0, rx=1.0, ry=1.0):
    return 1.0 - math.hypot((u - cx) / rx, (v - cy) / ry)


def splat_painter(distance, belly=None, highlight=(-0.35, -0.45), outline=0.09, lower=0.45):
    """A recoloured shape: distance(u, v) > 0 inside; belly(u, v) > 0 in the second colour."""
    def paint(u, v):
        d = distance(u, v)
        if d <= -0.02:
            return None
        alpha = smooth(-0.02, 0.02, d)
        light = 0.82 + 0.18 * (-v)
        grey = int(255 * max(0.0, min(1.0, light)))
        in_belly = belly is not None and belly(u, v) > 0
        w = [0, 0, 0, 0]
        if in_belly:
            w[2 if v < lower + 0.2 else 3] = 255
        else:
            w[0 if v < lower else 1] = 255
        hl = smooth(0.0, 0.2, ellipse_d(u, v, highlight[0], highlight[1], 0.25, 0.16))
        line = 1.0 - smooth(outline * 0.6, outline, d)
        return (grey, grey, grey, int(255 * alpha)), tuple(w), (int(255 * hl), 0, 0, 255), (0, 0, 0, int(255 * line * alpha))
    return paint


def plain_painter(colour_of):
    """A shape drawn in its own colours (no palette): colour_of(u, v) -> (r, g, b, a) or None."""
    def paint(u, v):
        c = colour_of(u, v)
        if c is None:
            return None
        return c, (0, 0, 0, 0), (0, 0, 0, 255), (0, 0, 0, 0)
    return paint


def triangle_d(u, v, top=-1.0, base=1.0, half=1.0):
    if v < top or v > base:
        return -1.0
    t = (v - top) / (base - top)
    return min(half * t - abs(u), (base - v) * 0.5, (v - top) * 2) + 0.0


SEGMENTS = {0: "abcdef", 1: "bc", 2: "abged", 3: "abgcd", 4: "fgbc", 5: "afgcd", 6: "afgedc", 7: "abc", 8: "abcdefg",
            9: "abcdfg"}


def digit_painter(digit, mirrored):
    segs = SEGMENTS[digit]

    def colour(u, v):
        if mirrored:
            u = -u
        boxes = {"a": (-0.6, -0.95, 0.6, -0.7), "g": (-0.6, -0.12, 0.6, 0.12), "d": (-0.6, 0.7, 0.6, 0.95),
                 "f": (-0.85, -0.9, -0.55, 0.0), "b": (0.55, -0.9, 0.85, 0.0), "e": (-0.85, 0.0, -0.55, 0.9),
                 "c": (0.55, 0.0, 0.85, 0.9)}
        for s in segs:
            x0, y0, x1, y1 = boxes[s]
            if x0 <= u <= x1 and y0 <= v <= y1:
                return (255, 250, 230, 255)
        # A tab in the top-right corner tells a mirrored digit from a plain one.
        if 0.55 <= u <= 0.95 and -1.0 <= v <= -0.92:
            return (255, 250, 230, 255)
        return None
    return colour


def make_regions():
    regions = []
    # Bodies: three shapes, the same for the mystic and special bodies.
    body_shapes = {
        "normal": lambda u, v: ellipse_d(u, v, 0, 0.05, 0.95, 0.9),
        "round": lambda u, v: ellipse_d(u, v, 0, 0.1, 1.0, 0.82),
        "tall": lambda u, v: ellipse_d(u, v, 0, 0.0, 0.8, 0.98),
    }
    belly = lambda u, v: ellipse_d(u, v, 0, 0.45, 0.5, 0.42)  # noqa: E731
    for name, d in body_shapes.items():
        regions.append(Region("body/" + name, 180, 150, splat_painter(d, belly)))
    regions.append(Region("shadow", 160, 36, plain_painter(
        lambda u, v: (0, 0, 0, int(90 * smooth(0, 0.3, ellipse_d(u, v)))) if ellipse_d(u, v) > 0 else None)))
    regions.append(Region("fx/glow", 96, 96, plain_painter(
        lambda u, v: (255, 245, 200, int(200 * smooth(0, 1, ellipse_d(u, v)))) if ellipse_d(u, v) > 0 else None)))
    # Parts, three shapes each.
    ear_shapes = [lambda u, v: triangle_d(u, v, -1, 0.95, 0.9), lambda u, v: ellipse_d(u, v, 0, 0.1, 0.8, 0.9),
                  lambda u, v: min(ellipse_d(u, v, 0, 0, 0.55, 1.0), 1 - abs(u) * 1.2)]
    inner = lambda u, v: ellipse_d(u, v, 0, 0.35, 0.35, 0.45)  # noqa: E731
    for i, d in enumerate(ear_shapes):
        regions.append(Region("ear/%02d" % i, 56, 76, splat_painter(d, inner, outline=0.14)))
    for i in range(SHAPES):
        size = (0.32, 0.42, 0.26)[i]

        def eyes(u, v, size=size, i=i):
            for cx in (-0.5, 0.5):
                d = ellipse_d(u, v, cx, 0, size * 1.25, size * 2.2 if i == 2 else size * 2.6)
                if d > 0:
                    pupil = ellipse_d(u, v, cx + 0.05, 0.1, size * 0.55, size * 1.2)
                    if pupil > 0:
                        return (25, 20, 30, 255)
                    return (255, 255, 255, 255) if d > 0.12 else (40, 30, 40, 255)
            return None
        regions.append(Region("eyes/%02d" % i, 96, 40, plain_painter(eyes)))
    for i in range(SHAPES):
        def mouth(u, v, i=i):
            if i == 0:
                d = abs(math.hypot(u, v + 0.9) - 1.2) < 0.18 and v > -0.2
            elif i == 1:
                d = (abs(v - 0.1) < 0.2 and abs(u) < 0.8) or (abs(u - 0.4) < 0.12 and 0.1 < v < 0.8)
            else:
                d = ellipse_d(u, v, 0, 0, 0.45, 0.8) > 0
            return (60, 25, 30, 255) if d else None
        regions.append(Region("mouth/%02d" % i, 48, 24, plain_painter(mouth)))
    horn_shapes = [lambda u, v: triangle_d(u, v, -1, 0.95, 0.6),
                   lambda u, v: max(triangle_d(u + 0.45, v, -1, 0.95, 0.4), triangle_d(u - 0.45, v, -1, 0.95, 0.4)),
                   lambda u, v: max(ellipse_d(u, v, 0, -0.6, 0.35, 0.35), 0.12 - abs(u) if v > -0.3 else -1)]
    for i, d in enumerate(horn_shapes):
        regions.append(Region("horn/%02d" % i, 40, 56, splat_painter(d, None, outline=0.16, lower=2)))
    back_shapes = [lambda u, v: triangle_d(u, v, -1, 0.9, 1.0), lambda u, v: ellipse_d(u, v, 0, 0.3, 1, 0.7),
                   lambda u, v: max(ellipse_d(u, v, -0.45, 0, 0.5, 0.9), ellipse_d(u, v, 0.45, 0, 0.5, 0.9))]
    for i, d in enumerate(back_shapes):
        regions.append(Region("back/%02d" % i, 110, 70, splat_painter(d, lambda u, v: ellipse_d(u, v, 0, 0.4, 0.4, 0.3),
                                                                          outline=0.1)))
    tail_shapes = [lambda u, v: ellipse_d(u, v, 0, 0, 1.0, 0.55), lambda u, v: ellipse_d(u, v, -0.2, 0, 0.8, 0.8),
                   lambda u, v: triangle_d(-v, u, -1, 1, 0.7)]
    for i, d in enumerate(tail_shapes):
        regions.append(Region("tail/%02d" % i, 90, 40, splat_painter(d, None, outline=0.14, lower=0.3)))
    for digit in range(10):
        regions.append(Region("digit/%d" % digit, 16, 24, plain_painter(digit_painter(digit, False))))
        regions.append(Region("digit-flip/%d" % digit, 16, 24, plain_painter(digit_painter(digit, True))))
    for klass in CLASSES:
        colour = hexrgb(CLASS_COLOURS[klass][0])
        line = hexrgb(CLASS_COLOURS[klass][4])

        def badge(u, v, colour=colour, line=line):
            d = ellipse_d(u, v)
            if d <= 0:
                return None
            return line + (255,) if d < 0.2 else colour + (255,)
        regions.append(Region("badge/" + klass, 26, 26, plain_painter(badge)))
    regions.append(Region("accessory/neck01", 120, 34, splat_painter(lambda u, v: ellipse_d(u, v, 0, 0, 1, 0.8), None,
                                                                      outline=0.2, lower=2)))
    regions.append(Region("accessory/hip01", 60, 40, splat_painter(lambda u, v: triangle_d(u, -v, -1, 0.9, 0.9), None,
                                                                    outline=0.2, lower=2)))
    return regions


def pack(regions):
    x = y = 2
    row = 0
    for r in sorted(regions, key=lambda r: (-r.height, r.name)):
        if x + r.width + 2 > PAGE_W:
            x = 2
            y += row + 2
            row = 0
        r.x, r.y = x, y
        x += r.width + 2
        row = max(row, r.height)
    if y + row + 2 > PAGE_H:
        raise SystemExit("the atlas page is too small")


def paint_page(regions):
    maps = [bytearray(PAGE_W * PAGE_H * 4) for _ in range(4)]  # color, splat0, splat1, line
    for r in regions:
        for py in range(r.height):
            v = (py + 0.5) / r.height * 2 - 1
            for px in range(r.width):
                u = (px + 0.5) / r.width * 2 - 1
                painted = r.painter(u, v)
                if painted is None:
                    continue
                at = ((r.y + py) * PAGE_W + r.x + px) * 4
                for m, value in zip(maps, painted):
                    m[at:at + 4] = bytes(value)
    return maps


def write_atlas(regions):
    folder = OUT / "atlas-single"
    folder.mkdir(parents=True, exist_ok=True)
    maps = paint_page(regions)
    for suffix, m in zip(("_color", "_splat0", "_splat1", "_line"), maps):
        write_png(folder / (PAGE + suffix + ".png"), PAGE_W, PAGE_H, m)
    lines = [PAGE + ".png", "size: %d,%d" % (PAGE_W, PAGE_H), "filter: Linear,Linear"]
    for r in sorted(regions, key=lambda r: r.name):
        lines += [r.name, "  bounds: %d,%d,%d,%d" % (r.x, r.y, r.width, r.height)]
    (folder / "morble-2d-v3-stuff.txt").write_text("\n".join(lines) + "\n")


def write_palette(colours):
    rows = 256
    pixels = bytearray(8 * rows * 4)
    for i, c in enumerate(colours[:rows]):
        for col, key in enumerate(("primary1", "shaded1", "primary2", "shaded2", "line")):
            at = (i * 8 + col) * 4
            pixels[at:at + 4] = bytes(hexrgb(c[key]) + (255,))
    write_png(OUT / "morble-2d-v3-swap-tex.png", 8, rows, pixels)


# ----------------------------------------------------------------------------- skeletons

REGION_SIZES = {}

BODY_BONES = [
    {"name": "root"},
    {"name": "body", "parent": "root", "y": 80},
    {"name": "body-tilt-target", "parent": "root", "x": 240, "y": 80},
    {"name": "body-tilt", "parent": "body", "length": 60},
    {"name": "@body-neck", "parent": "body-tilt", "y": -30},
    {"name": "@body-hip", "parent": "body", "x": 50, "y": -45},
]
SHARED_BONES = BODY_BONES[:4]
SHARED_SLOTS = [{"name": "shadow", "bone": "root", "color": "ffffff99", "attachment": "shadow"},
                {"name": "body", "bone": "body-tilt", "color": "ffffffff", "attachment": "body"}]


def region(path, x=0, y=0, rotation=None, w=None, h=None):
    width, height = REGION_SIZES[path]
    a = {"path": path, "x": x, "y": y, "width": w or width, "height": h or height}
    if rotation is not None:
        a["rotation"] = rotation
    return a


def body_sample(name, shape, mystic):
    slots = SHARED_SLOTS + [{"name": "body-neck", "bone": "@body-neck", "color": "ffffffff", "attachment": "body-neck"},
                            {"name": "body-hip", "bone": "@body-hip", "color": "ffffffff", "attachment": "body-hip"}]
    skins = {"shadow": {"shadow": region("shadow")}, "body": {"body": region("body/" + shape, 0, 0)},
             "body-neck": {"neck01": region("accessory/neck01"), "neck02_00": region("accessory/neck01", 0, -4)},
             "body-hip": {"hip01": region("accessory/hip01")}}
    if mystic:
        slots = slots + [{"name": "body-glow", "bone": "body-tilt", "color": "ffffff80", "attachment": "body-glow",
                          "blendMode": "additive"},
                         {"name": "body-class", "bone": "body-tilt", "color": "ffffffff", "attachment": ""}]
        skins["body-glow"] = {"body-glow": region("fx/glow", 0, 10, w=150, h=150)}
        skins["body-class"] = {"body-class-" + k: region("badge/" + k, 0, 52) for k in CLASSES}
        for i, letter in enumerate("fedcba"):
            slot = "body-id-" + letter
            slots.append({"name": slot, "bone": "body-tilt", "color": "ffffffff", "attachment": ""})
            x = -50 + i * 20
            skins[slot] = {}
            for d in range(10):
                for k in CLASSES:
                    skins[slot]["body-id-%02d-%s" % (d, k)] = region("digit/%d" % d, x, -48, w=18, h=27)
                    skins[slot]["body-id-%02d-%s-flipx" % (d, k)] = region("digit-flip/%d" % d, x, -48, w=18, h=27)
    return {"name": name, "bones": BODY_BONES, "slots": slots, "skins": [{"name": "default", "attachments": skins}],
            "events": {"step": {}}, "keyAnimations": {},
            "ik": [{"name": "body-tilt-ik", "bones": ["body-tilt"], "target": "body-tilt-target"}]}


def quad_mesh(path, x, y, w, h):
    """An unweighted four-vertex mesh centred on (x, y)."""
    return {"type": "mesh", "path": path, "width": w, "height": h, "uvs": [0, 1, 0, 0, 1, 0, 1, 1],
            "vertices": [x - w / 2, y - h / 2, x - w / 2, y + h / 2, x + w / 2, y + h / 2, x + w / 2, y - h / 2],
            "triangles": [0, 1, 2, 2, 3, 0], "hull": 4, "edges": [0, 2, 2, 4, 4, 6, 6, 0]}


def tail_mesh(path, base_x, base_y, w, h, bone_indices):
    """A weighted strip from the tail's base (at the body) to its tip, bending with two bones."""
    columns = 4
    uvs, vertices = [], []
    tip_x = base_x - w / 2  # the tail-tip bone sits half way out
    for c in range(columns):
        s = c / (columns - 1)
        for t in (0.0, 1.0):
            uvs += [1 - s, t]
            wx = base_x - s * w
            wy = base_y + h / 2 - t * h
            weight_tip = s
            groups = []
            if weight_tip < 1:
                groups.append((bone_indices[0], wx - base_x, wy - base_y, 1 - weight_tip))
            if weight_tip > 0:
                groups.append((bone_indices[1], wx - tip_x, wy - base_y, weight_tip))
            vertices.append(len(groups))
            for g in groups:
                vertices += [g[0], round(g[1], 3), round(g[2], 3), round(g[3], 3)]
    triangles = []
    for c in range(columns - 1):
        a = c * 2
        triangles += [a, a + 1, a + 3, a, a + 3, a + 2]
    return {"type": "mesh", "path": path, "width": w, "height": h, "uvs": uvs, "vertices": vertices,
            "triangles": triangles, "hull": columns * 2}


def part_sample(part, shape, mystic):
    name = sample_name(part, shape, mystic)
    bones = list(SHARED_BONES)
    slots = list(SHARED_SLOTS)
    skins = {}
    glow_on = None
    if part == "ears":
        bones += [{"name": "ear-left", "parent": "body-tilt", "x": -52, "y": 62, "rotation": 18},
                  {"name": "ear-right", "parent": "body-tilt", "x": 52, "y": 62, "rotation": -18}]
        slots = [SHARED_SLOTS[0], {"name": "ear-left", "bone": "ear-left", "color": "ffffffff", "attachment": "ear"},
                 {"name": "ear-right", "bone": "ear-right", "color": "ffffffff", "attachment": "ear"}, SHARED_SLOTS[1]]
        skins["ear-left"] = {"ear": quad_mesh("ear/%02d" % shape, 0, 22, 56, 76)}
        skins["ear-right"] = {"ear": quad_mesh("ear/%02d" % shape, 0, 22, 56, 76)}
        glow_on = "ear-left"
    elif part == "eyes":
        bones += [{"name": "eyes", "parent": "body-tilt", "y": 18}]
        slots += [{"name": "eyes", "bone": "eyes", "color": "ffffffff", "attachment": "eyes"}]
        skins["eyes"] = {"eyes": region("eyes/%02d" % shape)}
        glow_on = "eyes"
    elif part == "mouth":
        bones += [{"name": "mouth", "parent": "body-tilt", "y": -14}]
        slots += [{"name": "mouth", "bone": "mouth", "color": "ffffffff", "attachment": "mouth"}]
        skins["mouth"] = {"mouth": region("mouth/%02d" % shape)}
        glow_on = "mouth"
    elif part == "horn":
        bones += [{"name": "horn", "parent": "body-tilt", "y": 78}]
        slots += [{"name": "horn", "bone": "horn", "color": "ffffffff", "attachment": "horn"}]
        skins["horn"] = {"horn": region("horn/%02d" % shape, 0, 20)}
        glow_on = "horn"
    elif part == "back":
        bones += [{"name": "back", "parent": "body-tilt", "x": -10, "y": 50, "rotation": 8}]
        slots = [SHARED_SLOTS[0], {"name": "back", "bone": "back", "color": "ffffffff", "attachment": "back"}, SHARED_SLOTS[1]]
        skins["back"] = {"back": region("back/%02d" % shape, 0, 22)}
        glow_on = "back"
    elif part == "tail":
        bones += [{"name": "tail-base", "parent": "body", "x": -78, "y": -30},
                  {"name": "tail-tip", "parent": "tail-base", "x": -45, "length": 45}]
        slots = [SHARED_SLOTS[0], {"name": "tail", "bone": "tail-base", "color": "ffffffff", "attachment": "tail"},
                 SHARED_SLOTS[1]]
        tail_base, tail_tip = len(bones) - 2, len(bones) - 1
        skins["tail"] = {"tail": tail_mesh("tail/%02d" % shape, 0, 0, 90, 40, (tail_base, tail_tip))}
        glow_on = "tail"
    if mystic:
        glow_slot = glow_on + "-glow" if not glow_on.startswith("ear") else "ear-glow"
        bone = next(s["bone"] for s in slots if s["name"] == glow_on)
        at = next(i for i, s in enumerate(slots) if s["name"] == glow_on)
        slots.insert(at + 1, {"name": glow_slot, "bone": bone, "color": "ffffff66", "attachment": "glow",
                              "blendMode": "additive"})
        skins[glow_slot] = {"glow": region("fx/glow", 0, 10, w=70, h=70)}
    keys = {}
    if part == "ears" and shape == 1:
        keys["action/idle/normal"] = "idle-normal-ear-flick"
    return name, {"name": name, "bones": bones, "slots": slots, "skins": [{"name": "default", "attachments": skins}],
                  "events": {}, "keyAnimations": keys, "ik": []}


def samples_document():
    items = {}
    for shape_index, shape in enumerate(["normal", "round", "tall"]):
        items[BODY_SHAPES[shape_index]] = body_sample(BODY_SHAPES[shape_index], shape, False)
    items["body-mystic-normal"] = body_sample("body-mystic-normal", "normal", True)
    items["body-frosty"] = body_sample("body-frosty", "round", False)
    items["body-summer"] = body_sample("body-summer", "normal", False)
    items["body-nightmare"] = body_sample("body-nightmare", "tall", False)
    for part in PART_TYPES:
        for shape in range(SHAPES):
            for mystic in (False, True):
                name, sample = part_sample(part, shape, mystic)
                items[name] = sample
    scarf_sway = {"color": [{"time": 0, "color": "ffffffff"}, {"time": 0.8, "color": "ffffffd0", "curve": "0.25", "c2": 0,
                                                                                 "c3": 0.75, "c4": 1},
                            {"time": 1.6, "color": "ffffffff"}]}
    return {"version": 1, "items": items, "sortingRules": {"horn": ["ear-right"]},
            "accessoryAnims": {"body-neck": {"neck01": scarf_sway}}}


# ----------------------------------------------------------------------------- animations

def keys(times_values, kind="rotate", curve=None):
    out = []
    for entry in times_values:
        t, value = entry[0], entry[1:]
        k = {"time": t}
        if kind == "rotate":
            k["angle"] = value[0]
        else:
            k["x"], k["y"] = value[0], value[1]
        if curve:
            k["curve"] = curve
            if curve != "stepped":
                k.update({"c2": 0, "c3": 0.75, "c4": 1})
        out.append(k)
    return out


def animations_document():
    data = {
        "idle-normal-base": {"bones": {
            "body": {"scale": keys([(0, 1, 1), (0.8, 1.03, 0.97), (1.6, 1, 1)], "scale", "0.25")},
            "body-tilt-target": {"translate": keys([(0, 0, 0), (0.8, 0, 22), (1.6, 0, 0)], "translate", "0.25")},
            "tail-base": {"rotate": keys([(0, 0), (0.4, 10), (1.2, -10), (1.6, 0)])},
            "ear-left": {"rotate": keys([(0, 0), (0.8, 4), (1.6, 0)])},
            "ear-right": {"rotate": keys([(0, 0), (0.8, -4), (1.6, 0)])}},
            "slots": {"shadow": {"color": [{"time": 0, "color": "ffffff99"}, {"time": 0.8, "color": "ffffff77"},
                                           {"time": 1.6, "color": "ffffff99"}]}}},
        "idle-normal-ear-flick": {"bones": {
            "ear-left": {"rotate": keys([(0, 0), (1.0, 0), (1.1, 25), (1.25, 0), (1.6, 0)], curve="stepped")},
            "ear-right": {"rotate": keys([(0, 0), (0.8, -4), (1.6, 0)])}}},
        "idle-random-01-base": {"bones": {
            "body": {"translate": keys([(0, 0, 0), (0.3, 0, 30), (0.6, 0, 0)], "translate")}}},
        "move-forward-base": {"bones": {
            "body": {"translate": keys([(0, 0, 0), (0.25, 6, 14), (0.5, 0, 0)], "translate"),
                     "shear": keys([(0, 0, 0), (0.25, 6, 0), (0.5, 0, 0)], "shear")},
            "tail-tip": {"rotate": keys([(0, 0), (0.25, 20), (0.5, 0)])}},
            "drawOrder": [{"time": 0.2, "offsets": [{"slot": "tail", "offset": 1}]}, {"time": 0.4}],
            "events": [{"time": 0.25, "name": "step"}]},
        "hit-base": {"bones": {"body": {"rotate": keys([(0, 0), (0.1, -8), (0.2, 6), (0.35, 0)])}}},
        "mix-normal-ear": {"bones": {
            "ear-left": {"rotate": keys([(0, 0), (1.5, -6), (3, 0)], curve="0.3")},
            "ear-right": {"rotate": keys([(0, 0), (1.5, 6), (3, 0)], curve="0.3")}}},
        "mix-normal-tail": {"bones": {"tail-tip": {"rotate": keys([(0, 0), (0.5, 14), (1.0, -14), (1.5, 0)])}}},
    }
    header = [{"name": "action/idle/normal", "defaultKey": "idle-normal-base", "crcKeys": ["idle-normal-base"]},
              {"name": "action/idle/random-01", "defaultKey": "idle-random-01-base", "crcKeys": []},
              {"name": "action/move-forward", "defaultKey": "move-forward-base", "crcKeys": []},
              {"name": "action/hit", "defaultKey": "hit-base", "crcKeys": []},
              {"name": "action/mix/normal-ear-animation", "defaultKey": "mix-normal-ear", "crcKeys": []},
              {"name": "action/mix/normal-tail-animation", "defaultKey": "mix-normal-tail", "crcKeys": []}]
    return {"version": 1, "items": {"header": header, "animations": data}}


def accessory(kind, name, region_name, sway):
    skeleton = {"name": name, "bones": [{"name": "root"}],
                "slots": [{"name": "body", "bone": "root", "color": "ffffffff", "attachment": name}],
                "skins": [{"name": "default", "attachments": {"body": {name: region(region_name)}}}]}
    animations = {"idle": {"bones": {"root": {"rotate": keys([(0, 0), (0.8, sway), (1.6, 0)], curve="0.25")}}}}
    folder = ROOT / "resources" / "accessory" / kind / name
    folder.mkdir(parents=True, exist_ok=True)
    dump(folder / (name + "_SkeletonData.json"), {"skeleton": skeleton, "animations": animations})
    # Drawn on a canvas, the accessory takes the interface splat shader over its atlas page.
    dump(folder / (name + "_Material.json"), {"shader": "Custom/Texture Splatting Graphic Palette"})


def dump(path, document):
    path.write_text(json.dumps(document, separators=(",", ":"), sort_keys=False) + "\n")


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    regions = make_regions()
    for r in regions:
        REGION_SIZES[r.name] = (r.width, r.height)
    pack(regions)
    write_atlas(regions)
    colours = colour_table()
    write_palette(colours)
    dump(OUT / "morble-2d-v3-stuff-genes.json", {"version": 3, "items": {"colors": colours, "bodies": body_table(),
                                                                          "parts": part_table()}})
    dump(OUT / "morble-2d-v3-stuff-samples.json", samples_document())
    dump(OUT / "morble-2d-v3-stuff-animations.json", animations_document())
    accessory("neck", "neck01", "accessory/neck01", 3)
    accessory("hip", "hip01", "accessory/hip01", 8)


if __name__ == "__main__":
    main()
