#!/usr/bin/env python3
"""Builds the mall's building models, one file per building with a model for each of its ten
levels:

  resources/Models/Mall/Buildings/<BuildingId>.gltf   top nodes "<BuildingId>_L01" .. "_L10"

Each level node holds "Visual" (the building's mesh, the part that bounces), and the pivots
"Pivot_Door_Entrance" (where visitors stand, 3.3 in front of the plot's centre), "Pivot_Roof_UI"
(above the roof, for its label) and "Pivot_VFX" (the roof's middle, for effects). A building
stands on its plot's 6 x 6 footprint around the origin with its front to -z; every building
keeps one look (colours, roof and a signature piece) and grows with its level: a wider base,
more floors, then awning, sign, annex, props, flags and at level 10 a golden trim.

Run from anywhere: python3 tools/mall/generate_buildings.py. The output is deterministic.
"""
import pathlib
import sys

sys.dont_write_bytecode = True  # nothing generated next to the sources
sys.path.insert(0, str(pathlib.Path(__file__).parent))
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "mixer"))

from gltf_writer import GltfWriter, MeshBuilder  # noqa: E402
import building_shapes as shapes  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "resources" / "Models" / "Mall" / "Buildings"
LEVELS = 10
FLOOR = 1.1           # height of one floor
DOOR_Z = -3.3         # the entrance pivot, in front of the plot
MATERIALS = {shapes.MATERIAL: ("Lit/Standard", None)}

GOLD = (0.95, 0.78, 0.25)
DARK = (0.22, 0.17, 0.15)
GLASS = (0.55, 0.78, 0.92)
STONE = (0.62, 0.62, 0.6)
WOOD = (0.55, 0.38, 0.22)
WHITE = (0.95, 0.94, 0.9)

# id -> (walls, roof colour, trim, roof kind, signature)
STYLES = {
    "Building_01_Restaurant": ((0.96, 0.88, 0.74), (0.78, 0.2, 0.18), (0.95, 0.95, 0.95), "gable", "chimney"),
    "Building_02_Construction_Workshop": ((0.85, 0.66, 0.38), (0.45, 0.45, 0.48), (0.95, 0.72, 0.1), "flat", "crane"),
    "Building_03_Alchemical_Laboratory": ((0.58, 0.5, 0.72), (0.36, 0.2, 0.5), (0.45, 0.85, 0.45), "hip", "tower"),
    "Building_04_Tool_Blacksmith": ((0.5, 0.5, 0.52), (0.25, 0.25, 0.28), (0.95, 0.45, 0.12), "hip", "forge"),
    "Building_05_Combat_Armory": ((0.72, 0.66, 0.56), (0.55, 0.16, 0.14), (0.85, 0.8, 0.7), "flat", "battlements"),
    "Building_06_Armor_Workshop": ((0.52, 0.6, 0.72), (0.24, 0.3, 0.42), (0.8, 0.82, 0.86), "hip", "shield"),
    "Building_07_Furniture_Workshop": ((0.9, 0.82, 0.66), (0.5, 0.3, 0.16), (0.42, 0.26, 0.14), "gable", "beams"),
    "Building_08_Jewelry_House": ((0.94, 0.93, 0.96), (0.9, 0.74, 0.3), (0.45, 0.8, 0.95), "flat", "dome"),
    "Building_09_Tailor_Shop": ((0.96, 0.76, 0.8), (0.2, 0.6, 0.62), (0.98, 0.95, 0.85), "gable", "spool"),
    "Building_10_Hunting_And_Fishing_Outpost": ((0.5, 0.36, 0.22), (0.24, 0.45, 0.26), (0.78, 0.66, 0.46), "gable",
                                                "pier"),
}


def shade(color, f):
    return tuple(max(0.0, min(1.0, c * f)) for c in color)


def level_mesh(style, level):
    """The building at `level`; returns the mesh builder and its highest point. `roof_top` follows
    what stands highest so far, for the pieces placed on top."""
    walls, roof, trim, roof_kind, signature = style
    mb = MeshBuilder()
    g = (level - 1) / (LEVELS - 1)
    hx, hz = 1.4 + 0.6 * g, 1.3 + 0.6 * g          # half footprint of the main block
    floors = 1 + (level >= 4) + (level >= 8)
    gold = level == LEVELS

    # Plinth, then the floors, each upper one a little inset.
    shapes.box(mb, STONE, (0, 0.08, 0), (hx + 0.2, 0.08, hz + 0.2))
    y = 0.16
    for f in range(floors):
        inset = 0.12 * f
        shapes.box(mb, shade(walls, 1.0 - 0.06 * f), (0, y + FLOOR / 2, 0), (hx - inset, FLOOR / 2, hz - inset))
        band = GOLD if gold else trim
        shapes.box(mb, band, (0, y + FLOOR - 0.04, 0), (hx - inset + 0.04, 0.05, hz - inset + 0.04))
        # Windows across the front: more of them on wider levels.
        count = 2 + (level >= 6)
        for w in range(count):
            x = -hx + (w + 1) * (2 * hx) / (count + 1)
            if f == 0 and abs(x) < 0.45:
                continue  # the door's place
            shapes.box(mb, GLASS, (x, y + FLOOR * 0.55, -(hz - inset) - 0.02), (0.22, 0.22, 0.03))
        y += FLOOR
    top = y

    # Door, and from level 2 an awning over it.
    shapes.box(mb, DARK, (0, 0.16 + 0.42, -hz - 0.03), (0.32, 0.42, 0.04))
    if level >= 2:
        shapes.box(mb, trim if signature != "chimney" else roof, (0, 0.16 + 0.95, -hz - 0.3), (0.6, 0.05, 0.3))
    # From level 3 a sign board above the door.
    if level >= 3:
        shapes.box(mb, GOLD if gold else trim, (0, 0.16 + FLOOR + 0.05, -hz - 0.06), (0.55, 0.16, 0.04))

    # Roof.
    over = 0.18
    if roof_kind == "gable":
        shapes.gable(mb, roof, (0, top, 0), hx - 0.12 * (floors - 1) + over, hz - 0.12 * (floors - 1) + over,
                     0.8 + 0.25 * g)
        roof_top = top + 0.8 + 0.25 * g
    elif roof_kind == "hip":
        shapes.hip(mb, roof, (0, top, 0), hx - 0.12 * (floors - 1) + over, hz - 0.12 * (floors - 1) + over,
                   0.7 + 0.2 * g, ridge=0.3 * hx)
        roof_top = top + 0.7 + 0.2 * g
    else:
        shapes.box(mb, roof, (0, top + 0.06, 0), (hx - 0.12 * (floors - 1) + 0.08, 0.06, hz - 0.12 * (floors - 1) + 0.08))
        roof_top = top + 0.12

    # The signature piece, growing with the level.
    inner_x, inner_z = hx - 0.12 * (floors - 1), hz - 0.12 * (floors - 1)
    if signature == "chimney":
        h = 0.8 + 0.12 * level
        shapes.box(mb, shade(roof, 0.7), (inner_x * 0.55, top + h / 2, inner_z * 0.3), (0.22, h / 2, 0.22))
        roof_top = max(roof_top, top + h)
    elif signature == "crane":
        h = 1.6 + 0.3 * level
        shapes.box(mb, trim, (inner_x + 0.35, h / 2, inner_z * 0.6), (0.09, h / 2, 0.09))
        arm = 1.0 + 0.12 * level
        shapes.box(mb, trim, (inner_x + 0.35 - arm / 2, h - 0.08, inner_z * 0.6), (arm / 2, 0.06, 0.07))
        shapes.box(mb, DARK, (inner_x + 0.35 - arm + 0.1, h - 0.5, inner_z * 0.6), (0.02, 0.4, 0.02))
        roof_top = max(roof_top, h)
    elif signature == "tower":
        h = top + 0.6 + 0.15 * level
        r = 0.55 + 0.03 * level
        shapes.prism(mb, shade(walls, 0.85), (inner_x * 0.6, 0.16, inner_z * 0.4), r, h - 0.16, seg=8)
        shapes.prism(mb, roof, (inner_x * 0.6, h, inner_z * 0.4), r + 0.12, 0.9 + 0.05 * level, seg=8, top_radius=0)
        for k in range(min(3, 1 + level // 4)):
            shapes.gem(mb, trim, (-0.9 + 0.35 * k, 0.16 + 0.9, -hz - 0.45), 0.12, 0.16)
        roof_top = max(roof_top, h + 0.9 + 0.05 * level)
    elif signature == "forge":
        h = 1.0 + 0.15 * level
        shapes.box(mb, STONE, (-inner_x * 0.55, top + h / 2, 0), (0.3, h / 2, 0.3))
        shapes.box(mb, trim, (-inner_x * 0.55, top + h + 0.04, 0), (0.2, 0.05, 0.2))
        shapes.box(mb, DARK, (hx * 0.55, 0.16 + 0.25, -hz - 0.6), (0.3, 0.12, 0.14))  # anvil
        shapes.box(mb, DARK, (hx * 0.55, 0.16 + 0.08, -hz - 0.6), (0.14, 0.12, 0.1))
        roof_top = max(roof_top, top + h + 0.08)
    elif signature == "battlements":
        n = 4 + level // 2
        for k in range(n):
            x = -inner_x + (k + 0.5) * (2 * inner_x) / n
            for z in (-inner_z, inner_z):
                shapes.box(mb, shade(walls, 0.9), (x, top + 0.3, z), (0.14, 0.18, 0.12))
        if level >= 6:
            for sx in (-1, 1):
                shapes.prism(mb, shade(walls, 0.8), (sx * inner_x, 0.16, -inner_z), 0.4, top + 0.5 - 0.16, seg=6)
                shapes.prism(mb, roof, (sx * inner_x, top + 0.5, -inner_z), 0.5, 0.7, seg=6, top_radius=0)
            roof_top = max(roof_top, top + 1.2)
        roof_top = max(roof_top, top + 0.48)
    elif signature == "shield":
        r = 0.35 + 0.03 * level
        shapes.prism(mb, trim, (0, 0.16 + FLOOR + 0.05 + 0.5, -hz - 0.06), r, 0.06, seg=6, turn=0.5236)
        shapes.box(mb, roof, (0, 0.16 + FLOOR + 0.55, -hz - 0.1), (0.05, r * 0.7, 0.02))
    elif signature == "beams":
        for x in (-hx, -hx / 3, hx / 3, hx):
            shapes.box(mb, trim, (x, 0.16 + (top - 0.16) / 2, -hz - 0.03), (0.06, (top - 0.16) / 2, 0.04))
        if level >= 5:
            shapes.box(mb, WOOD, (-hx - 0.5, 0.16 + 0.25, -hz * 0.2), (0.25, 0.02, 0.25))  # a table
            for dx in (-0.2, 0.2):
                shapes.box(mb, WOOD, (-hx - 0.5 + dx, 0.16 + 0.12, -hz * 0.2), (0.03, 0.12, 0.2))
    elif signature == "dome":
        r = min(inner_x, inner_z) * (0.7 + 0.02 * level)
        shapes.prism(mb, WHITE, (0, top + 0.12, 0), r, 0.25, seg=12)
        shapes.dome(mb, roof, (0, top + 0.37, 0), r, seg=12, rings=4)
        shapes.gem(mb, trim, (0, top + 0.37 + r + 0.25, 0), 0.14 + 0.01 * level, 0.22)
        roof_top = top + 0.37 + r + 0.5
        if level >= 5:
            for x in (-hx + 0.3, -0.7, 0.7, hx - 0.3):
                shapes.prism(mb, WHITE, (x, 0.16, -hz - 0.35), 0.1, FLOOR - 0.1, seg=6)
    elif signature == "spool":
        r = 0.22 + 0.02 * level
        shapes.prism(mb, trim, (hx + 0.3, 0.16 + 1.2, -hz + 0.3), r, 0.08, seg=8)
        shapes.prism(mb, roof, (hx + 0.3, 0.16 + 1.28, -hz + 0.3), r * 0.7, 0.3, seg=8)
        shapes.prism(mb, trim, (hx + 0.3, 0.16 + 1.58, -hz + 0.3), r, 0.08, seg=8)
        shapes.box(mb, DARK, (hx + 0.3, 0.16 + 0.6, -hz + 0.3), (0.04, 0.6, 0.04))
    elif signature == "pier":
        length = 0.6 + 0.06 * level
        shapes.box(mb, WOOD, (hx + 0.2, 0.2, -hz - length / 2 + 0.4), (0.35, 0.04, length / 2))
        posts = 2 + level // 3  # spread along the pier
        for k in range(posts):
            z = -hz + 0.3 - (length - 0.2) * k / (posts - 1)
            shapes.box(mb, shade(WOOD, 0.7), (hx + 0.2 + (0.3 if k % 2 else -0.3), 0.1, z), (0.04, 0.1, 0.04))
        shapes.box(mb, DARK, (hx + 0.4, 0.7, -hz - length + 0.5), (0.02, 0.5, 0.02))  # the rod
        for k in range(floors * 3):
            shapes.box(mb, shade(walls, 0.8), (0, 0.16 + 0.18 + 0.36 * k, -hz - 0.01), (hx, 0.02, 0.01))

    # From level 5 an annex on the left side.
    if level >= 5:
        ax = -hx - 0.45
        shapes.box(mb, shade(walls, 0.92), (ax + 0.05, 0.16 + 0.45, 0.2), (0.42, 0.45, min(0.9, hz - 0.2)))
        shapes.box(mb, roof, (ax + 0.05, 0.16 + 0.93, 0.2), (0.48, 0.04, min(0.95, hz - 0.15)))
    # From level 7 crates or barrels by the door.
    if level >= 7:
        for k in range(level - 6):
            shapes.prism(mb, WOOD, (0.75 + 0.32 * k, 0.16, -hz - 0.45), 0.14, 0.34, seg=6)
    # From level 9 flags on the roof.
    if level >= 9:
        for sx in (-1, 1):
            x = sx * (inner_x - 0.2)
            shapes.box(mb, DARK, (x, roof_top + 0.45 - 0.3, -inner_z + 0.2), (0.025, 0.45, 0.025))
            shapes.box(mb, GOLD if gold else trim, (x + 0.2, roof_top + 0.7, -inner_z + 0.2), (0.2, 0.12, 0.01))
        roof_top += 0.9
    if gold:
        shapes.gem(mb, GOLD, (0, roof_top + 0.3, 0), 0.18, 0.25)
    return mb, max(p[1] for p in mb.positions)


def write_building(building_id, style):
    w = GltfWriter(generator="pellucine tools/mall")
    for level in range(1, LEVELS + 1):
        name = "%s_L%02d" % (building_id, level)
        mb, roof_top = level_mesh(style, level)
        root = w.node(name, root=True)
        mesh = w.mesh(name + "_Mesh", mb, MATERIALS, skinned=False)
        w.node("Visual", parent=root, mesh=mesh)
        w.node("Pivot_Door_Entrance", parent=root, translation=(0, 0, DOOR_Z))
        w.node("Pivot_Roof_UI", parent=root, translation=(0, roof_top + 0.6, 0))
        w.node("Pivot_VFX", parent=root, translation=(0, roof_top, 0))
    w.save(OUT / (building_id + ".gltf"), building_id + ".bin")


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for building_id, style in STYLES.items():
        write_building(building_id, style)
    size = sum(p.stat().st_size for p in OUT.iterdir())
    print("[generate_buildings] wrote %s (%d KB)" % (OUT.relative_to(ROOT), size // 1024))


if __name__ == "__main__":
    main()
