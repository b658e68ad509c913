"""Part models of the nine classes: six part types, two variants each. Every model is built
for its joint: the joint sits on the body's skin with the body's orientation (the creature
faces +z, its left is +x). Right-side models are the left ones mirrored."""
import math

import shapes
from shapes import add, mul, norm

SKIN, DETAIL = "Morble_Skin", "Morble_Detail"
P, S = (1, 1, 1, 1), (1, 1, 1, 0)          # tinted with the primary / secondary colour
PD, SD = (0.78, 0.78, 0.78, 1), (0.78, 0.78, 0.78, 0)
WHITE, BLACK = (0.97, 0.97, 0.97, 1), (0.06, 0.06, 0.08, 1)
MOUTH_IN, TONGUE, GOLD = (0.42, 0.1, 0.14, 1), (0.9, 0.35, 0.4, 1), (1.0, 0.82, 0.25, 1)

CLASSES = ["Beast", "Bug", "Bird", "Plant", "Aquatic", "Reptile", "Mech", "Dawn", "Dusk"]
PART_TYPES = ["Eye", "Mouth", "Ear", "Horn", "Back", "Tail"]
VARIANTS = 2


class Side:
    """Mirrors x for right-side models."""

    def __init__(self, s):
        self.s = s

    def __call__(self, x, y, z):
        return (self.s * x, y, z)


# ---- eyes: a white ball and a pupil facing +z ------------------------------------------------

def eye_ball(mb, m, iris, r=0.075, pupil=0.04, look=(0, 0, 1)):
    shapes.sphere(mb, DETAIL, WHITE, m(0, 0, -0.02), r, seg=8, rings=5)
    if iris:
        shapes.ellipsoid(mb, DETAIL, iris, add(m(0, 0, -0.02), mul(norm(look), r * 0.72)), (pupil * 1.3, pupil * 1.3,
                         pupil * 0.6), axis=look, seg=7, rings=4)
    shapes.ellipsoid(mb, DETAIL, BLACK, add(m(0, 0, -0.02), mul(norm(look), r * 0.92)), (pupil * 0.75, pupil * 0.75,
                     pupil * 0.35), axis=look, seg=6, rings=3)


def eyes(cls, v, m, mb, rig):
    if cls == "Beast":
        eye_ball(mb, m, (0.45, 0.28, 0.12, 1) if v else None, r=0.07 + 0.015 * v)
    elif cls == "Bug":
        r = 0.045 if "Accessory" in rig else 0.085 - 0.025 * v
        shapes.ellipsoid(mb, DETAIL, (0.55, 0.08, 0.1, 1), m(0, 0, 0), (r, r, r * 0.8), axis=(0, 0, 1), seg=6, rings=4)
        shapes.sphere(mb, DETAIL, WHITE, m(0.3 * r, 0.3 * r, 0.7 * r), r * 0.25, seg=5, rings=3)
    elif cls == "Bird":
        if v == 0:
            shapes.sphere(mb, DETAIL, BLACK, m(0, 0, 0), 0.05, seg=7, rings=5)
            shapes.sphere(mb, DETAIL, WHITE, m(0.015, 0.02, 0.04), 0.014, seg=4, rings=3)
        else:
            eye_ball(mb, m, GOLD, r=0.07)
        shapes.cone(mb, SKIN, S, m(-0.06, 0.07, 0), m(0.07, 0.1, 0.02), 0.025, seg=5, flat=0.5)  # brow
    elif cls == "Plant":
        if v == 0:
            shapes.ellipsoid(mb, DETAIL, WHITE, m(0, 0, -0.01), (0.09, 0.05, 0.04), axis=(0, 0, 1), seg=8, rings=4,
                             hint=(0, 1, 0))
            shapes.sphere(mb, DETAIL, (0.2, 0.45, 0.15, 1), m(0, 0, 0.03), 0.03, seg=6, rings=4)
        else:  # a closed, happy eye
            shapes.torus(mb, DETAIL, BLACK, m(0, -0.03, 0.0), (0, 0, 1), 0.05, 0.014, seg=6, sides=4, arc=math.pi)
    elif cls == "Aquatic":
        eye_ball(mb, m, (0.15, 0.45, 0.85, 1), r=0.09 - 0.01 * v)
        if v == 1:
            shapes.torus(mb, DETAIL, (0.3, 0.3, 0.35, 1), m(0, 0, 0.05), (0, 0, 1), 0.08, 0.018, seg=9, sides=4)
    elif cls == "Reptile":
        shapes.sphere(mb, DETAIL, GOLD if v == 0 else (0.85, 0.2, 0.15, 1), m(0, 0, -0.01), 0.07, seg=8, rings=5)
        shapes.box(mb, DETAIL, BLACK, m(0, 0, 0.058), (0.009, 0.045, 0.01))
    elif cls == "Mech":
        w = 0.2 if rig == "Eye_M" else 0.07
        shapes.box(mb, DETAIL, (0.25, 0.27, 0.3, 1), m(0, 0, -0.01), (w + 0.02, 0.06, 0.03))
        shapes.box(mb, DETAIL, (0.3, 0.95, 1.0, 1), m(0, 0, 0.02), (w, 0.04, 0.012))
    elif cls == "Dawn":
        if v == 0:
            shapes.sphere(mb, DETAIL, WHITE, m(0, 0, -0.02), 0.07, seg=8, rings=5)
            shapes.octahedron(mb, DETAIL, GOLD, m(0, 0, 0.045), (0.04, 0.04, 0.015), axis=(0, 0, 1))
        else:
            eye_ball(mb, m, (0.55, 0.8, 1.0, 1), r=0.075)
    elif cls == "Dusk":
        eye_ball(mb, m, (0.6, 0.2, 0.85, 1), r=0.075, pupil=0.035)
        if v == 0:  # a heavy lid in the skin's colour
            shapes.ellipsoid(mb, SKIN, PD, m(0, 0.035, 0.0), (0.085, 0.045, 0.07), axis=(0, 0, 1), seg=8, rings=4,
                             hint=(0, 1, 0))


def eye_rigs(cls, v):
    if cls == "Mech" and v == 1:
        return ["Eye_M"]
    if cls == "Bug" and v == 1:
        return ["Eye_L", "Eye_R", "Eye_Accessory_L", "Eye_Accessory_R"]
    return ["Eye_L", "Eye_R"]


# ---- mouths, facing +z ----------------------------------------------------------------------

def mouths(cls, v, m, mb, rig):
    if cls == "Beast":
        if v == 0:
            shapes.ellipsoid(mb, DETAIL, MOUTH_IN, m(0, 0, 0), (0.08, 0.035, 0.03), axis=(0, 0, 1), seg=8, rings=4,
                             hint=(0, 1, 0))
            for x in (-0.04, 0.04):
                shapes.cone(mb, DETAIL, WHITE, m(x, 0.02, 0.025), m(x, -0.04, 0.035), 0.014, seg=5)
        else:
            shapes.torus(mb, DETAIL, BLACK, m(0, 0.03, 0.01), (0, 0, 1), 0.07, 0.014, seg=7, sides=4, arc=math.pi,
                         start=math.pi)
    elif cls == "Bug":
        if rig == "Mouth_M":
            shapes.ellipsoid(mb, DETAIL, MOUTH_IN, m(0, 0, 0), (0.04, 0.025, 0.02), axis=(0, 0, 1), seg=6, rings=4,
                             hint=(0, 1, 0))
        else:  # mandibles curl towards the middle
            length = 0.09 + 0.04 * v
            shapes.cone(mb, SKIN, SD, m(0, 0, 0), m(-0.02, -0.02, length), 0.025, seg=5, bend=m(-0.04, 0, 0))
    elif cls == "Bird":
        length = 0.12 if v == 0 else 0.2
        shapes.cone(mb, SKIN, S, m(0, 0.01, -0.02), m(0, -0.01, length), 0.045, seg=6, flat=0.7)
        shapes.cone(mb, SKIN, SD, m(0, -0.02, -0.02), m(0, -0.035, length * 0.7), 0.03, seg=5, flat=0.6)
    elif cls == "Plant":
        if v == 0:
            shapes.ellipsoid(mb, DETAIL, MOUTH_IN, m(0, 0, 0), (0.05, 0.025, 0.02), axis=(0, 0, 1), seg=7, rings=4,
                             hint=(0, 1, 0))
            shapes.ellipsoid(mb, SKIN, S, m(0.06, -0.035, 0.02), (0.05, 0.012, 0.025), axis=(0, 0, 1), seg=6,
                             rings=3, hint=(0, 1, 0))
        else:
            for i in range(5):
                a = 2 * math.pi * i / 5
                shapes.sphere(mb, SKIN, S, m(0.03 * math.cos(a), 0.03 * math.sin(a), 0.01), 0.018, seg=5, rings=3)
            shapes.sphere(mb, DETAIL, MOUTH_IN, m(0, 0, 0.0), 0.022, seg=5, rings=3)
    elif cls == "Aquatic":
        shapes.torus(mb, SKIN if v == 0 else DETAIL, S if v == 0 else MOUTH_IN, m(0, 0, 0.01), (0, 0, 1),
                     0.045 if v == 0 else 0.025, 0.02 if v == 0 else 0.01, seg=9, sides=4)
    elif cls == "Reptile":
        shapes.ellipsoid(mb, DETAIL, MOUTH_IN, m(0, 0, 0), (0.12, 0.025, 0.03), axis=(0, 0, 1), seg=8, rings=4,
                         hint=(0, 1, 0))
        if v == 0:
            shapes.cone(mb, DETAIL, TONGUE, m(0, -0.01, 0.02), m(0.01, -0.04, 0.08), 0.015, seg=5, flat=0.4)
        else:
            for x in (-0.08, -0.04, 0.0, 0.04, 0.08):
                shapes.box(mb, DETAIL, WHITE, m(x, 0.018, 0.022), (0.012, 0.01, 0.006))
    elif cls == "Mech":
        if v == 0:
            shapes.box(mb, DETAIL, (0.2, 0.2, 0.22, 1), m(0, 0, 0), (0.07, 0.03, 0.015))
            for y in (-0.015, 0.0, 0.015):
                shapes.box(mb, DETAIL, (0.75, 0.75, 0.8, 1), m(0, y, 0.017), (0.06, 0.004, 0.004))
        else:
            shapes.cylinder(mb, DETAIL, (0.25, 0.25, 0.28, 1), m(0, 0, -0.01), m(0, 0, 0.02), 0.04, seg=8)
            shapes.cylinder(mb, DETAIL, (0.6, 0.6, 0.65, 1), m(0, 0, 0.02), m(0, 0, 0.026), 0.028, seg=8)
    elif cls == "Dawn":
        if v == 0:
            shapes.torus(mb, DETAIL, (0.95, 0.5, 0.55, 1), m(0, 0.02, 0.01), (0, 0, 1), 0.045, 0.01, seg=6, sides=4,
                         arc=math.pi, start=math.pi)
        else:
            for x in (-0.025, 0.025):
                shapes.torus(mb, DETAIL, BLACK, m(x, 0.012, 0.01), (0, 0, 1), 0.025, 0.008, seg=5, sides=4,
                             arc=math.pi, start=math.pi)
    elif cls == "Dusk":
        if v == 0:
            shapes.ellipsoid(mb, DETAIL, MOUTH_IN, m(0, 0, 0), (0.07, 0.03, 0.025), axis=(0, 0, 1), seg=8, rings=4,
                             hint=(0, 1, 0))
            for x in (-0.035, 0.035):
                shapes.cone(mb, DETAIL, WHITE, m(x, -0.02, 0.02), m(x, 0.03, 0.03), 0.012, seg=5)
        else:
            shapes.box(mb, DETAIL, BLACK, m(0, 0, 0.01), (0.07, 0.005, 0.005))
            for x in (-0.05, -0.017, 0.017, 0.05):
                shapes.box(mb, DETAIL, BLACK, m(x, 0, 0.01), (0.003, 0.015, 0.005))


def mouth_rigs(cls, v):
    if cls == "Bug":
        return ["Mouth_M", "Mouth_Accessory_L", "Mouth_Accessory_R"]
    return ["Mouth_M"]


# ---- ears: up and out from the side of the head ---------------------------------------------

def ears(cls, v, m, mb, rig):
    out = m(0.55, 0.8, 0.05)
    if cls == "Beast":
        if v == 0:
            shapes.cone(mb, SKIN, P, m(0, -0.02, 0), mul(out, 0.27), 0.09, seg=6, flat=0.4, hint=(0, 0, 1))
            shapes.cone(mb, SKIN, S, m(0, 0.0, 0.02), mul(out, 0.2), 0.05, seg=5, flat=0.3, hint=(0, 0, 1))
        else:
            shapes.ellipsoid(mb, SKIN, P, mul(out, 0.08), (0.09, 0.04, 0.08), axis=(0, 0, 1), seg=8, rings=4,
                             hint=out)
            shapes.ellipsoid(mb, SKIN, S, add(mul(out, 0.08), (0, 0, 0.025)), (0.05, 0.02, 0.045), axis=(0, 0, 1),
                             seg=6, rings=3, hint=out)
    elif cls == "Bug":
        if v == 0:
            tip = mul(out, 0.2)
            shapes.cylinder(mb, SKIN, SD, m(0, 0, 0), tip, 0.015, seg=5)
            shapes.sphere(mb, SKIN, S, tip, 0.035, seg=6, rings=4)
        else:
            shapes.ellipsoid(mb, SKIN, S, mul(out, 0.12), (0.12, 0.06, 0.012), axis=(0, 0, 1), seg=8, rings=4,
                             hint=out)
    elif cls == "Bird":
        if v == 0:
            for a in (-20, 0, 20):
                d = norm(add(out, (0, 0, -math.sin(math.radians(a)))))
                shapes.cone(mb, SKIN, P if a else S, m(0, 0, 0), mul(d, 0.22), 0.04, seg=5, flat=0.25,
                            hint=(0, 0, 1))
        else:
            shapes.cone(mb, SKIN, S, m(0, 0, 0), mul(out, 0.32), 0.045, seg=5, flat=0.3, bend=m(0.05, 0, -0.1),
                        hint=(0, 0, 1))
    elif cls == "Plant":
        for i in range(v + 1):
            d = norm(add(out, (0, 0, 0.4 * i - 0.2 * v)))
            shapes.ellipsoid(mb, SKIN, S, mul(d, 0.13), (0.05, 0.014, 0.13), axis=d, seg=7, rings=4, hint=(0, 0, 1))
    elif cls == "Aquatic":
        if v == 0:
            shapes.cone(mb, SKIN, S, m(0, 0, 0), m(0.22, 0.1, -0.12), 0.09, seg=6, flat=0.18, hint=(0, 1, 0))
        else:
            for i in range(3):
                shapes.cone(mb, SKIN, S if i % 2 else P, m(0, -0.04 + 0.04 * i, 0), m(0.14, 0.02 + 0.05 * i, -0.06),
                            0.03, seg=5, flat=0.3, hint=(0, 1, 0))
    elif cls == "Reptile":
        if v == 0:
            shapes.ellipsoid(mb, SKIN, S, m(0.05, 0.0, -0.03), (0.13, 0.11, 0.015), axis=m(0.3, 0, 1), seg=8, rings=4,
                             hint=(0, 1, 0))
        else:
            for i in range(2):
                b = m(0, -0.03 + 0.06 * i, 0)
                shapes.cone(mb, SKIN, SD, b, add(b, m(0.12, 0.04, -0.05)), 0.03, seg=5)
    elif cls == "Mech":
        if v == 0:
            tip = m(0.06, 0.2, 0)
            shapes.box(mb, DETAIL, (0.55, 0.57, 0.6, 1), m(0.02, 0.02, 0), (0.035, 0.035, 0.035))
            shapes.cylinder(mb, DETAIL, (0.4, 0.42, 0.45, 1), m(0.03, 0.04, 0), tip, 0.012, seg=5)
            shapes.cylinder(mb, DETAIL, (0.95, 0.3, 0.25, 1), add(tip, (0, -0.01, 0)), add(tip, (0, 0.01, 0)), 0.035,
                            seg=7)
        else:
            shapes.cylinder(mb, DETAIL, (0.3, 0.3, 0.33, 1), m(-0.02, 0, 0), m(0.05, 0, 0), 0.07, seg=8)
            shapes.cylinder(mb, SKIN, S, m(0.05, 0, 0), m(0.065, 0, 0), 0.05, seg=8)
    elif cls == "Dawn":
        if v == 0:
            d = norm(out)
            shapes.octahedron(mb, DETAIL, (0.75, 0.9, 1.0, 1), mul(d, 0.12), (0.04, 0.03, 0.13), axis=d)
        else:
            shapes.ellipsoid(mb, SKIN, S, m(0.1, 0.1, -0.03), (0.12, 0.02, 0.06), axis=m(0.7, 0.7, 0), seg=8, rings=4,
                             hint=(0, 0, 1))
    elif cls == "Dusk":
        if v == 0:
            shapes.cone(mb, SKIN, P, m(0, -0.03, 0), m(0.12, 0.3, 0), 0.1, seg=6, flat=0.3, hint=(0, 0, 1))
            shapes.cone(mb, SKIN, SD, m(0.03, 0, 0.02), m(0.11, 0.24, 0.02), 0.05, seg=5, flat=0.25, hint=(0, 0, 1))
        else:
            shapes.torus(mb, SKIN, SD, m(0.06, 0.08, 0), (0, 0, 1), 0.07, 0.025, seg=7, sides=4, arc=1.4 * math.pi)


def ear_rigs(cls, v):
    return ["Ear_L", "Ear_R"]


# ---- horns: up from the top of the head -----------------------------------------------------

def horns(cls, v, m, mb, rig):
    up = (0, 1, 0)
    if cls == "Beast":
        if v == 0:
            shapes.cone(mb, SKIN, S, m(0, -0.02, 0), m(0, 0.2, 0.03), 0.06, seg=7)
        else:
            shapes.cone(mb, SKIN, S, m(0, -0.02, 0), m(0.05, 0.16, 0), 0.045, seg=6, bend=m(0.05, 0, 0))
    elif cls == "Bug":
        if v == 0:
            tip = m(0.08, 0.28, 0.06)
            shapes.cylinder(mb, SKIN, SD, m(0, 0, 0), tip, 0.012, seg=5)
            shapes.sphere(mb, SKIN, S, tip, 0.03, seg=6, rings=4)
        else:
            shapes.cone(mb, SKIN, SD, m(0, -0.02, 0.02), m(0, 0.26, 0.05), 0.07, seg=7, bend=(0, 0, 0.12))
    elif cls == "Bird":
        if v == 0:
            for a in (-25, 0, 25):
                d = norm((math.sin(math.radians(a)) * 0.5, 1, -0.5))
                shapes.cone(mb, SKIN, S if a == 0 else P, m(0, 0, 0), mul(d, 0.2), 0.035, seg=5, flat=0.25,
                            hint=(1, 0, 0))
        else:
            shapes.cone(mb, SKIN, S, m(0, 0, 0), m(0, 0.3, -0.1), 0.04, seg=5, flat=0.3, bend=(0, 0, -0.12),
                        hint=(1, 0, 0))
    elif cls == "Plant":
        if v == 0:
            top = m(0, 0.14, 0)
            shapes.cylinder(mb, SKIN, SD, m(0, 0, 0), top, 0.014, seg=5)
            for sx in (-1, 1):
                d = norm((sx, 0.6, 0))
                shapes.ellipsoid(mb, SKIN, S, add(top, mul(d, 0.07)), (0.03, 0.01, 0.07), axis=d, seg=6, rings=4,
                                 hint=(0, 0, 1))
        else:
            shapes.cylinder(mb, SKIN, SD, m(0, 0, 0), m(0, 0.1, 0), 0.03, seg=6)
            shapes.ellipsoid(mb, SKIN, S, m(0, 0.12, 0), (0.11, 0.11, 0.06), axis=up, seg=9, rings=5)
            for d in ((0.05, 0.16, 0.05), (-0.06, 0.15, 0.02), (0.0, 0.17, -0.05)):
                shapes.sphere(mb, DETAIL, WHITE, m(*d), 0.018, seg=4, rings=3)
    elif cls == "Aquatic":
        if v == 0:
            tip = m(0, 0.2, 0.18)
            shapes.cone(mb, SKIN, SD, m(0, 0, 0), tip, 0.015, seg=5, bend=(0, 0.08, 0))
            shapes.sphere(mb, DETAIL, (1.0, 0.95, 0.5, 1), add(tip, (0, 0.08, 0)), 0.04, seg=7, rings=4)
        else:
            shapes.cone(mb, SKIN, S, m(0, -0.02, 0), m(0, 0.22, 0), 0.07, seg=7, bend=m(0.06, 0, 0.04))
    elif cls == "Reptile":
        if v == 0:  # on the snout
            shapes.cone(mb, SKIN, SD, m(0, -0.02, -0.02), m(0, 0.16, 0.12), 0.05, seg=6, bend=(0, 0.04, -0.03))
        else:
            shapes.cone(mb, SKIN, SD, m(0, -0.02, 0), m(0.12, 0.18, -0.1), 0.045, seg=6, bend=m(0.03, 0.05, 0))
    elif cls == "Mech":
        if v == 0:
            shapes.cylinder(mb, DETAIL, (0.5, 0.52, 0.56, 1), m(0, -0.02, 0), m(0, 0.12, 0), 0.03, seg=6)
            shapes.box(mb, DETAIL, (0.7, 0.72, 0.76, 1), m(0, 0.14, 0), (0.055, 0.03, 0.055))
        else:
            shapes.cylinder(mb, DETAIL, (0.45, 0.47, 0.5, 1), m(0, -0.02, 0), m(0, 0.26, 0), 0.01, seg=5)
            shapes.sphere(mb, DETAIL, (0.3, 1.0, 0.5, 1), m(0, 0.27, 0), 0.028, seg=6, rings=4)
            shapes.torus(mb, DETAIL, (0.45, 0.47, 0.5, 1), m(0, 0.15, 0), up, 0.04, 0.008, seg=8, sides=4)
    elif cls == "Dawn":
        if v == 0:
            shapes.cylinder(mb, DETAIL, GOLD, m(0, 0, 0), m(0, 0.08, 0), 0.006, seg=4)
            shapes.torus(mb, DETAIL, GOLD, m(0, 0.13, -0.02), up, 0.12, 0.018, seg=12, sides=4)
        else:
            for d, s in (((0, 0.14, 0), 0.11), ((0.06, 0.09, 0.02), 0.07), ((-0.06, 0.08, -0.02), 0.06)):
                shapes.octahedron(mb, DETAIL, (0.8, 0.92, 1.0, 1), m(*d), (s * 0.3, s * 0.3, s), axis=m(d[0], 1, 0))
    elif cls == "Dusk":
        if v == 0:
            shapes.torus(mb, SKIN, SD, m(0, 0.12, 0), (0, 0, 1), 0.11, 0.03, seg=8, sides=4, arc=math.pi)
        else:
            shapes.cone(mb, SKIN, SD, m(0, -0.02, 0), m(0.1, 0.22, -0.04), 0.045, seg=6, bend=m(-0.04, 0.04, 0))


def horn_rigs(cls, v):
    if (cls, v) in (("Beast", 1), ("Bug", 0), ("Reptile", 1), ("Dusk", 1)):
        return ["Horn_L", "Horn_R"]
    if (cls, v) == ("Reptile", 0):
        return ["Horn_T"]
    return ["Horn_M"]


# ---- backs: up and back from the top of the body ---------------------------------------------

def backs(cls, v, m, mb, rig):
    side = rig in ("Back_L", "Back_R")
    if cls == "Beast":
        if v == 0:
            for d, r in (((0, 0.05, 0.08), 0.09), ((0.07, 0.04, -0.03), 0.08), ((-0.07, 0.04, -0.03), 0.08),
                         ((0, 0.06, -0.12), 0.085)):
                shapes.sphere(mb, SKIN, S, m(*d), r, seg=7, rings=4)
        else:
            for i, z in enumerate((0.1, -0.05, -0.2)):
                shapes.cone(mb, SKIN, S, m(0, -0.02, z), m(0, 0.16 - 0.03 * i, z - 0.05), 0.05, seg=6)
    elif cls == "Bug":
        if not side:
            for sx in (-1, 1):
                shapes.ellipsoid(mb, SKIN, S, m(sx * 0.08, 0.03, -0.02), (0.09, 0.2, 0.05), axis=(0, 1, 0.2),
                                 seg=8, rings=5, hint=(1, 0, 0))
        else:
            shapes.ellipsoid(mb, SKIN, S, m(0.14, 0.1, -0.06), (0.2, 0.08, 0.012), axis=m(0.3, 1, -0.5), seg=8,
                             rings=4, hint=(0, 0, 1))
    elif cls == "Bird":
        if side:
            shapes.ellipsoid(mb, SKIN, S, m(0.1, 0.02, -0.1), (0.07, 0.2, 0.025), axis=m(1, 0.4, -0.6), seg=8,
                             rings=4, hint=(0, 1, 0))
        else:
            for a in (-30, 0, 30):
                d = norm((math.sin(math.radians(a)), 0.9, -0.6))
                shapes.cone(mb, SKIN, P if a else S, m(0, 0, 0), mul(d, 0.22), 0.04, seg=5, flat=0.3, hint=(1, 0, 0))
    elif cls == "Plant":
        if v == 0:
            for i in range(5):
                a = 2 * math.pi * i / 5
                d = (math.cos(a), 0.35, math.sin(a))
                shapes.ellipsoid(mb, SKIN, S, add(m(0, 0.06, 0), mul(norm(d), 0.08)), (0.05, 0.015, 0.08), axis=d,
                                 seg=6, rings=4, hint=(0, 1, 0))
            shapes.sphere(mb, DETAIL, GOLD, m(0, 0.08, 0), 0.04, seg=6, rings=4)
        else:
            shapes.cylinder(mb, SKIN, SD, m(0, 0, 0), m(0, 0.12, -0.03), 0.025, seg=5)
            for d in ((0, 0.2, -0.04), (0.07, 0.16, -0.02), (-0.07, 0.17, -0.06)):
                shapes.sphere(mb, SKIN, S, m(*d), 0.07, seg=7, rings=4)
    elif cls == "Aquatic":
        if v == 0:
            shapes.cone(mb, SKIN, S, m(0, -0.02, 0.06), m(0, 0.26, -0.14), 0.12, seg=6, flat=0.15, hint=(0, 0, 1))
        else:
            shapes.ellipsoid(mb, SKIN, S, m(0, 0.02, -0.02), (0.16, 0.18, 0.07), axis=(0, 1, 0), seg=9, rings=5,
                             hint=(1, 0, 0))
            shapes.torus(mb, SKIN, SD, m(0, 0.04, -0.02), (0, 1, 0), 0.13, 0.02, seg=10, sides=4)
    elif cls == "Reptile":
        if v == 0:
            for i, z in enumerate((0.12, -0.04, -0.2)):
                h = 0.16 - 0.03 * i
                shapes.cone(mb, SKIN, S, m(0, -0.02, z), m(0, h, z - 0.04), 0.07, seg=6, flat=0.2, hint=(0, 0, 1))
        else:
            shapes.ellipsoid(mb, SKIN, S, m(0, 0.0, -0.02), (0.22, 0.24, 0.08), axis=(0, 1, 0), seg=10, rings=5,
                             hint=(1, 0, 0))
            shapes.torus(mb, SKIN, SD, m(0, 0.05, -0.02), (0, 1, 0), 0.1, 0.02, seg=6, sides=4)
    elif cls == "Mech":
        if v == 0:
            for sx in (-0.06, 0.06):
                shapes.cylinder(mb, DETAIL, (0.55, 0.57, 0.6, 1), m(sx, -0.02, 0), m(sx, 0.16, -0.08), 0.035, seg=7)
                shapes.cylinder(mb, DETAIL, (0.15, 0.15, 0.17, 1), m(sx, 0.16, -0.08), m(sx, 0.17, -0.085), 0.03,
                                seg=7)
        else:
            shapes.box(mb, DETAIL, (0.45, 0.47, 0.5, 1), m(0, 0.07, -0.04), (0.12, 0.08, 0.07))
            shapes.box(mb, SKIN, S, m(0, 0.16, -0.04), (0.06, 0.012, 0.04))
    elif cls == "Dawn":
        if side:
            d = m(1, 0.7, -0.4)
            shapes.octahedron(mb, DETAIL, (0.85, 0.95, 1.0, 1), mul(norm(d), 0.16), (0.05, 0.012, 0.18), axis=d)
        else:
            shapes.torus(mb, DETAIL, GOLD, m(0, 0.2, -0.05), (0, 0, 1), 0.1, 0.015, seg=12, sides=4)
            shapes.sphere(mb, DETAIL, (1.0, 0.97, 0.8, 1), m(0, 0.2, -0.05), 0.04, seg=6, rings=4)
    elif cls == "Dusk":
        if side:
            shapes.cone(mb, SKIN, SD, m(0, 0, 0), m(0.32, 0.16, -0.08), 0.12, seg=6, flat=0.12, hint=(0, 1, 0))
        else:
            for d in ((0, 0.16, 0), (0.07, 0.12, -0.06), (-0.07, 0.12, -0.06), (0, 0.1, -0.12)):
                shapes.cone(mb, SKIN, SD, m(0, -0.02, d[2] * 0.5), m(*d), 0.035, seg=5)


def back_rigs(cls, v):
    if (cls, v) in (("Bug", 1), ("Bird", 0), ("Dawn", 0), ("Dusk", 0)):
        return ["Back_L", "Back_R"]
    return ["Back_M"]


# ---- tails: back from the rear ---------------------------------------------------------------

def tails(cls, v, m, mb, rig):
    if cls == "Beast":
        if v == 0:
            shapes.ellipsoid(mb, SKIN, S, m(0, 0.1, -0.12), (0.08, 0.08, 0.17), axis=(0, 0.6, -1), seg=8, rings=5)
        else:
            shapes.cylinder(mb, SKIN, P, m(0, 0, 0.02), m(0, 0.12, -0.22), 0.02, seg=5)
            shapes.sphere(mb, SKIN, S, m(0, 0.13, -0.24), 0.05, seg=7, rings=4)
    elif cls == "Bug":
        pts = [(0, 0.0, -0.04), (0, 0.05, -0.12), (0, 0.12, -0.17)] if v == 0 else \
            [(0, 0.0, -0.05), (0, 0.06, -0.12), (0, 0.14, -0.15), (0, 0.22, -0.13)]
        for i, p in enumerate(pts):
            shapes.sphere(mb, SKIN, S if i % 2 else P, m(*p), 0.06 - 0.01 * i, seg=7, rings=4)
        if v == 0:
            shapes.cone(mb, DETAIL, BLACK, m(0, 0.14, -0.17), m(0, 0.2, -0.08), 0.025, seg=5)
    elif cls == "Bird":
        if v == 0:
            for a in (-30, 0, 30):
                d = norm((math.sin(math.radians(a)), 0.5, -1))
                shapes.cone(mb, SKIN, S if a == 0 else P, m(0, 0, 0), mul(d, 0.25), 0.05, seg=5, flat=0.2,
                            hint=(0, 1, 0))
        else:
            for sx in (-0.04, 0.04):
                shapes.cone(mb, SKIN, S, m(sx, 0, 0), m(sx * 2, 0.05, -0.36), 0.03, seg=5, flat=0.3,
                            bend=(0, 0.1, 0), hint=(0, 1, 0))
    elif cls == "Plant":
        if v == 0:
            shapes.cone(mb, SKIN, SD, m(0, 0, 0.02), m(0, 0.05, -0.25), 0.03, seg=5, bend=(0, 0.12, 0))
            shapes.ellipsoid(mb, SKIN, S, m(0, 0.2, -0.27), (0.05, 0.015, 0.08), axis=(0, 1, -0.3), seg=6, rings=4,
                             hint=(1, 0, 0))
        else:
            shapes.cone(mb, SKIN, S, m(0, 0.02, 0.02), m(0, -0.02, -0.22), 0.06, seg=7)
            for sx in (-1, 0, 1):
                d = norm((sx * 0.4, 1, 0.2))
                shapes.ellipsoid(mb, SKIN, P, add(m(0, 0.02, 0), mul(d, 0.06)), (0.02, 0.008, 0.06), axis=d, seg=5,
                                 rings=3, hint=(0, 0, 1))
    elif cls == "Aquatic":
        if v == 0:
            shapes.cylinder(mb, SKIN, P, m(0, 0, 0.02), m(0, 0.02, -0.1), 0.03, seg=5)
            for sy in (-1, 1):
                shapes.cone(mb, SKIN, S, m(0, 0.02, -0.08), m(0, 0.02 + sy * 0.12, -0.22), 0.06, seg=5, flat=0.15,
                            hint=(1, 0, 0))
        else:
            shapes.cone(mb, SKIN, S, m(0, 0.0, 0.02), m(0, 0.1, -0.18), 0.06, seg=7, bend=(0, 0.1, 0.06))
    elif cls == "Reptile":
        if v == 0:
            shapes.cone(mb, SKIN, P, m(0, 0.02, 0.04), m(0, -0.1, -0.38), 0.08, seg=7, bend=(0, 0.05, 0))
        else:
            shapes.cylinder(mb, SKIN, P, m(0, 0, 0.02), m(0, 0.04, -0.2), 0.035, radius_b=0.02, seg=6)
            shapes.sphere(mb, SKIN, S, m(0, 0.05, -0.24), 0.07, seg=7, rings=5)
            for d in ((0, 1, 0), (1, 0, 0), (-1, 0, 0), (0, 0, -1)):
                b = add(m(0, 0.05, -0.24), mul(d, 0.06))
                shapes.cone(mb, DETAIL, WHITE, b, add(b, mul(d, 0.05)), 0.02, seg=4)
    elif cls == "Mech":
        if v == 0:
            shapes.cylinder(mb, DETAIL, (0.2, 0.2, 0.22, 1), m(0, 0, 0.02), m(0, -0.02, -0.24), 0.018, seg=5)
            shapes.box(mb, DETAIL, (0.85, 0.65, 0.2, 1), m(0, -0.02, -0.27), (0.035, 0.025, 0.035))
        else:
            for i in range(4):
                shapes.torus(mb, DETAIL, (0.6, 0.62, 0.66, 1), m(0, 0.02 * i, -0.04 - 0.05 * i), (0, 0.3, -1), 0.04,
                             0.01, seg=7, sides=4)
    elif cls == "Dawn":
        if v == 0:
            for i in range(4):
                s = 0.07 - 0.014 * i
                shapes.octahedron(mb, DETAIL, (0.85, 0.93, 1.0, 1), m(0, 0.04 * i, -0.06 - 0.09 * i), (s, s, s))
        else:
            shapes.cone(mb, SKIN, S, m(0, 0, 0.02), m(0, 0.18, -0.3), 0.05, seg=5, flat=0.15, bend=(0, -0.1, 0),
                        hint=(0, 1, 0))
    elif cls == "Dusk":
        if v == 0:
            tip = m(0, 0.06, -0.3)
            shapes.cone(mb, SKIN, P, m(0, 0, 0.02), tip, 0.025, seg=5, bend=(0, 0.1, 0))
            shapes.cone(mb, SKIN, SD, add(tip, (0, 0.1, 0.02)), add(tip, (0, 0.1, -0.09)), 0.05, seg=4, flat=0.2,
                        hint=(0, 1, 0))
        else:
            for i in range(4):
                shapes.sphere(mb, SKIN, SD, m(0.02 * (i % 2), 0.05 * i, -0.06 - 0.06 * i), 0.06 - 0.01 * i, seg=6,
                              rings=4)


def tail_rigs(cls, v):
    return ["Tail_M"]


BUILDERS = {"Eye": (eyes, eye_rigs), "Mouth": (mouths, mouth_rigs), "Ear": (ears, ear_rigs),
            "Horn": (horns, horn_rigs), "Back": (backs, back_rigs), "Tail": (tails, tail_rigs)}


def side_of(rig):
    return -1 if rig.endswith("_R") else 1
