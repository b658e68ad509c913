"""The eight body models and the rig they share: joint names follow "Root_" + rig name + "_JNT"."""
import math

from gltf_writer import MeshBuilder
import shapes
from shapes import add, mul, norm, sub

SKIN, DETAIL = "Morble_Skin", "Morble_Detail"
PRIMARY, SECONDARY = (1, 1, 1, 1), (1, 1, 1, 0)
SHADE = (0.85, 0.85, 0.85, 1)
# The one material set every body, part and add-on draws with, the same names and values in every
# file. Skin comes first: it is the slot the builder recolours, so it leads every mesh.
MATERIALS = {SKIN: ("Morble/Toon", {"_PrimaryColor": (1, 1, 1, 1), "_SecondaryColor": (1, 1, 1, 1)}),
             DETAIL: ("Morble/Detail", None)}

# Joints that deform the body mesh, in skin order.
DEFORMING = ["Root_Motion_JNT", "Root_Hips_JNT", "Root_Spine_JNT", "Root_Head_JNT",
             "Root_Leg_FL_JNT", "Root_Leg_FR_JNT", "Root_Leg_BL_JNT", "Root_Leg_BR_JNT"]

# Attach joints: (rig name, parent joint, direction from the body centre). Left is +x (the
# creature faces +z).
ATTACH = [
    ("Eye_L", "Head", (0.38, 0.32, 0.87)), ("Eye_M", "Head", (0.0, 0.42, 0.91)),
    ("Eye_R", "Head", (-0.38, 0.32, 0.87)),
    ("Eye_Accessory_L", "Head", (0.5, 0.55, 0.67)), ("Eye_Accessory_R", "Head", (-0.5, 0.55, 0.67)),
    ("Mouth_M", "Head", (0.0, -0.1, 1.0)),
    ("Mouth_Accessory_L", "Head", (0.28, -0.12, 0.95)), ("Mouth_Accessory_R", "Head", (-0.28, -0.12, 0.95)),
    ("Ear_L", "Head", (0.72, 0.62, 0.1)), ("Ear_R", "Head", (-0.72, 0.62, 0.1)),
    ("Horn_L", "Head", (0.36, 0.9, 0.25)), ("Horn_M", "Head", (0.0, 1.0, 0.3)),
    ("Horn_R", "Head", (-0.36, 0.9, 0.25)), ("Horn_T", "Head", (0.0, 0.72, 0.7)),
    ("Back_L", "Spine", (0.42, 0.75, -0.5)), ("Back_M", "Spine", (0.0, 0.85, -0.52)),
    ("Back_R", "Spine", (-0.42, 0.75, -0.5)),
    ("Tail_L", "Hips", (0.3, 0.05, -0.95)), ("Tail_M", "Hips", (0.0, 0.05, -1.0)),
    ("Tail_R", "Hips", (-0.3, 0.05, -0.95)),
]

# Body proportions: radii of the torso, leg height, segments (fewer for a faceted look).
BODIES = {
    "Normal": dict(radii=(0.42, 0.38, 0.42), leg=0.16, seg=10, rings=7),
    "Spiky": dict(radii=(0.42, 0.38, 0.44), leg=0.16, seg=10, rings=7),
    "Fuzzy": dict(radii=(0.45, 0.41, 0.45), leg=0.14, seg=10, rings=7),
    "Curly": dict(radii=(0.41, 0.4, 0.41), leg=0.17, seg=10, rings=7),
    "Sumo": dict(radii=(0.56, 0.34, 0.5), leg=0.12, seg=10, rings=7),
    "Wetdog": dict(radii=(0.38, 0.35, 0.52), leg=0.18, seg=10, rings=7),
    "Bigyak": dict(radii=(0.52, 0.47, 0.52), leg=0.2, seg=10, rings=7),
    "Frosty": dict(radii=(0.44, 0.4, 0.44), leg=0.15, seg=6, rings=4),
}


def clamp01(x):
    return max(0.0, min(1.0, x))


class BodyLayout:
    """Where the joints of one body sit (all rest rotations are identity, so the shared clips
    play the same on every body)."""

    def __init__(self, kind):
        p = BODIES[kind]
        self.kind, self.radii, self.leg = kind, p["radii"], p["leg"]
        self.seg, self.rings = p["seg"], p["rings"]
        rx, ry, rz = self.radii
        self.centre = (0.0, self.leg + ry, 0.0)
        c = self.centre
        self.world = {
            "Root_Motion_JNT": (0.0, 0.0, 0.0),
            "Root_Hips_JNT": add(c, (0, -0.1 * ry, -0.3 * rz)),
            "Root_Spine_JNT": add(c, (0, 0.05 * ry, 0.1 * rz)),
            "Root_Head_JNT": add(c, (0, 0.35 * ry, 0.45 * rz)),
        }
        for name, sx, sz in (("FL", 1, 1), ("FR", -1, 1), ("BL", 1, -1), ("BR", -1, -1)):
            self.world["Root_Leg_%s_JNT" % name] = (sx * 0.55 * rx, self.leg + 0.06, sz * 0.48 * rz)
        self.world["Root_Weapon_L_JNT"] = (0.55 * rx, 0.05, 0.48 * rz + 0.1)
        self.world["Root_Weapon_R_JNT"] = (-0.55 * rx, 0.05, 0.48 * rz + 0.1)
        self.parent = {"Root_Motion_JNT": None, "Root_Hips_JNT": "Root_Motion_JNT",
                       "Root_Spine_JNT": "Root_Hips_JNT", "Root_Head_JNT": "Root_Spine_JNT",
                       "Root_Weapon_L_JNT": "Root_Leg_FL_JNT", "Root_Weapon_R_JNT": "Root_Leg_FR_JNT"}
        for name in ("FL", "FR", "BL", "BR"):
            self.parent["Root_Leg_%s_JNT" % name] = "Root_Hips_JNT"
        for rig, parent, direction in ATTACH:
            self.world["Root_%s_JNT" % rig] = self.surface(direction)
            self.parent["Root_%s_JNT" % rig] = "Root_%s_JNT" % parent

    def surface(self, direction):
        d = norm(direction)
        rx, ry, rz = self.radii
        t = 1.0 / math.sqrt((d[0] / rx) ** 2 + (d[1] / ry) ** 2 + (d[2] / rz) ** 2)
        return add(self.centre, mul(d, t * 0.97))  # a little inside, so parts sit on the skin

    def order(self):
        """Joints with every parent before its children."""
        done, out = set(), []
        names = list(self.world)
        while len(out) < len(names):
            for n in names:
                if n not in done and (self.parent[n] is None or self.parent[n] in done):
                    done.add(n)
                    out.append(n)
        return out


def torso_weights(layout):
    c, (rx, ry, rz) = layout.centre, layout.radii
    head_i, spine_i, hips_i = DEFORMING.index("Root_Head_JNT"), DEFORMING.index("Root_Spine_JNT"), DEFORMING.index(
        "Root_Hips_JNT")

    def weights(p):
        zf, yf = (p[2] - c[2]) / rz, (p[1] - c[1]) / ry
        head = clamp01(0.9 * zf + 0.5 * yf - 0.15)
        hips = clamp01(-0.9 * zf - 0.1) * (1 - head)
        spine = max(0.0, 1 - head - hips)
        return (spine_i, head_i, hips_i, 0), (spine, head, hips, 0)

    return weights


def only(joint):
    i = DEFORMING.index(joint)
    return lambda p: ((i, 0, 0, 0), (1, 0, 0, 0))


def build_body_mesh(layout):
    mb = MeshBuilder()
    c, (rx, ry, rz) = layout.centre, layout.radii
    kind = layout.kind
    torso = torso_weights(layout)
    spine = only("Root_Spine_JNT")

    deform = None
    if kind == "Fuzzy":
        def deform(p):
            d = sub(p, c)
            bump = 1 + 0.05 * math.sin(9 * math.atan2(d[0], d[2])) * math.sin(7 * d[1] / ry)
            return add(c, mul(d, bump))
    elif kind == "Wetdog":
        def deform(p):  # droopy: the sides sag
            d = sub(p, c)
            sag = 0.12 * ry * (abs(d[0]) / rx) ** 2
            return add(c, (d[0], d[1] - sag, d[2]))
    shapes.ellipsoid(mb, SKIN, PRIMARY, c, (rx, rz, ry), axis=(0, 1, 0), seg=layout.seg, rings=layout.rings,
                     weights_of=torso, deform=deform, hint=(0, 0, 1))
    # A lighter belly patch, in the secondary colour.
    shapes.ellipsoid(mb, SKIN, SECONDARY, add(c, (0, -0.3 * ry, 0.62 * rz)), (0.55 * rx, 0.35 * rz, 0.45 * ry),
                     seg=8, rings=5, weights_of=torso, hint=(0, 0, 1))

    for name in ("FL", "FR", "BL", "BR"):
        j = "Root_Leg_%s_JNT" % name
        x, y, z = layout.world[j]
        leg = only(j)
        shapes.cylinder(mb, SKIN, SECONDARY, (x, y + 0.08, z), (x, 0.06, z), 0.085, seg=7, weights_of=leg)
        shapes.ellipsoid(mb, SKIN, SHADE, (x, 0.05, z + 0.02), (0.1, 0.05, 0.11), axis=(0, 0, 1), seg=7, rings=4,
                         weights_of=leg, hint=(0, 1, 0))

    top = add(c, (0, ry * 0.95, -0.1 * rz))
    if kind == "Spiky":
        for i, (dz, h) in enumerate(((0.25, 0.2), (-0.05, 0.26), (-0.35, 0.22), (-0.6, 0.16))):
            base = layout.surface((0, 1, dz * 1.6))
            for sx in ((-0.12, 0.12) if i % 2 else (0.0,)):
                b = add(base, (sx, -0.02, 0))
                shapes.cone(mb, SKIN, SECONDARY, b, add(b, mul(norm((sx, 1, dz)), h)), 0.07, seg=6, weights_of=spine)
    elif kind == "Fuzzy":
        for i in range(7):
            a = 2 * math.pi * i / 7
            d = (math.cos(a) * 0.7, 0.55, math.sin(a) * 0.7)
            shapes.sphere(mb, SKIN, PRIMARY, layout.surface(d), 0.09, seg=6, rings=4, weights_of=spine)
    elif kind == "Curly":
        shapes.torus(mb, SKIN, SECONDARY, add(top, (0, 0.06, 0)), (1, 0, 0), 0.1, 0.035, seg=9, sides=5,
                     arc=1.6 * math.pi, weights_of=spine)
        for sx in (-1, 1):
            shapes.torus(mb, SKIN, SECONDARY, layout.surface((sx * 0.9, 0.1, -0.3)), (sx, 0, 0), 0.07, 0.025, seg=8,
                         sides=4, arc=1.5 * math.pi, weights_of=spine)
    elif kind == "Sumo":
        shapes.torus(mb, SKIN, SECONDARY, add(c, (0, -0.05 * ry, 0)), (0, 1, 0), 0.9 * rx, 0.06, seg=14, sides=5,
                     weights_of=spine)  # the belt
        shapes.sphere(mb, SKIN, SECONDARY, layout.surface((0, 0.95, -0.2)), 0.08, seg=7, rings=5,
                      weights_of=only("Root_Head_JNT"))  # topknot
    elif kind == "Wetdog":
        for sx in (-1, 1):
            shapes.ellipsoid(mb, SKIN, SECONDARY, layout.surface((sx, -0.2, 0.4)), (0.06, 0.1, 0.16), axis=(0, 0, 1),
                             seg=7, rings=4, weights_of=torso)  # dripping jowls
    elif kind == "Bigyak":
        shapes.ellipsoid(mb, SKIN, PRIMARY, add(c, (0, 0.75 * ry, -0.25 * rz)), (0.6 * rx, 0.5 * rz, 0.45 * ry),
                         seg=9, rings=5, weights_of=spine, hint=(0, 0, 1))  # the hump
        shapes.torus(mb, SKIN, SECONDARY, add(c, (0, -0.55 * ry, 0)), (0, 1, 0), 0.82 * rx, 0.09, seg=14, sides=5,
                     weights_of=spine)  # shaggy skirt
    elif kind == "Frosty":
        for d, s in (((0.2, 1, 0.1), 0.16), ((-0.45, 0.8, -0.2), 0.12), ((0.5, 0.7, -0.35), 0.1)):
            b = layout.surface(d)
            shapes.octahedron(mb, DETAIL, (0.85, 0.95, 1.0, 1), add(b, mul(norm(d), s * 0.6)), (s * 0.45, s * 0.45, s),
                              axis=d, weights_of=spine)
    return mb


def translation_inverse(p):
    return [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [-p[0], -p[1], -p[2], 1]]


def add_skeleton(writer, layout, root):
    """Adds the joints under `root`; returns joint name -> node index."""
    nodes = {}
    for name in layout.order():
        parent = layout.parent[name]
        parent_world = layout.world[parent] if parent else (0, 0, 0)
        local = sub(layout.world[name], parent_world)
        nodes[name] = writer.node(name, parent=nodes[parent] if parent else root, translation=local)
    return nodes


def write_body(writer, kind):
    layout = BodyLayout(kind)
    root = writer.node("Body_" + kind, root=True)
    nodes = add_skeleton(writer, layout, root)
    mb = build_body_mesh(layout)
    mesh = writer.mesh("Body_%s_Mesh" % kind, mb, MATERIALS)
    skin = writer.skin("Body_%s_Skin" % kind, [nodes[j] for j in DEFORMING],
                       [translation_inverse(layout.world[j]) for j in DEFORMING])
    writer.node("Body_%s_Mesh" % kind, parent=root, mesh=mesh, skin=skin)
    return layout
