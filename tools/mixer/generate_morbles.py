#!/usr/bin/env python3
"""Builds the creature catalogue's models and its catalogue file:

  resources/Models/Morbles/Bodies/Body_<Type>.gltf   the eight bodies with the shared rig
  resources/Models/Morbles/Rig/MorbleRig.gltf        the rig and the clips every body plays
  resources/Models/Morbles/Parts/<Class>.gltf        part models of one class, one top node each;
                                                     every gene variant of the class (and of the
                                                     class numbers without a name) resolves to one
  resources/Models/Morbles/Addons/MorbleAddons.gltf  add-on models
  resources/Models/Morbles/MorbleCatalog.json        bodies, parts, add-ons, colour table and the
                                                     materials the add-ons name
  resources/Models/Morbles/WeaponAnims/MorbleWeaponAnims.gltf
                                                     the weapon and action clips added at run time
  resources/Models/Morbles/MorbleWeaponAnimCatalog.json
                                                     those clips listed per body type

Run from anywhere: python3 tools/mixer/generate_morbles.py. The output is deterministic.
"""
import json
import math
import pathlib
import sys

sys.dont_write_bytecode = True  # nothing generated next to the sources

sys.path.insert(0, str(pathlib.Path(__file__).parent))

from gltf_writer import GltfWriter, MeshBuilder  # noqa: E402
import morble_bodies as bodies  # noqa: E402
import morble_clips as clips  # noqa: E402
import morble_parts as parts  # noqa: E402
import morble_weapon_clips as weapon_clips  # noqa: E402
import shapes  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "resources" / "Models" / "Morbles"
RES = "Models/Morbles"
BODY_TYPES = ["Normal", "Spiky", "Fuzzy", "Curly", "Sumo", "Wetdog", "Bigyak", "Frosty"]
CLIP_NAMES = ["Idle", "Walk", "Run", "WalkCarryItem", "RunAttack", "AttackHead", "AttackCombo", "LootItem"]
IDENTITY = [[1, 0, 0, 0], [0, 1, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]]
PART_SCALE = 1.25  # parts read better a little larger than the shapes are drawn


def add_template(writer, name, mb, bone_scale=None, mesh=None):
    """A part template: top node, its own bone, and a mesh skinned to that bone (so merged
    meshes keep following the joint the part hangs from). Returns the mesh index."""
    root = writer.node(name, root=True)
    bone = writer.node(name + "_Bone", parent=root, scale=bone_scale)
    if mesh is None:
        mb.transform(0, lambda p: tuple(c * PART_SCALE for c in p), lambda n: n)
        mesh = writer.mesh(name + "_Mesh", mb, bodies.MATERIALS)
    skin = writer.skin(name + "_Skin", [bone], [IDENTITY])
    writer.node(name + "_Mesh", parent=root, mesh=mesh, skin=skin)
    return mesh


def write_bodies():
    (OUT / "Bodies").mkdir(parents=True, exist_ok=True)
    for kind in BODY_TYPES:
        w = GltfWriter()
        bodies.write_body(w, kind)
        w.save(OUT / "Bodies" / ("Body_%s.gltf" % kind), "Body_%s.bin" % kind)


def write_rig():
    (OUT / "Rig").mkdir(parents=True, exist_ok=True)
    w = GltfWriter()
    layout = bodies.BodyLayout("Normal")
    root = w.node("MorbleRig", root=True)
    nodes = bodies.add_skeleton(w, layout, root)
    clips.write_clips(w, nodes)
    w.save(OUT / "Rig" / "MorbleRig.gltf", "MorbleRig.bin")


WEAPON_MODEL = RES + "/WeaponAnims/MorbleWeaponAnims"


def write_weapon_clips():
    """The clips on the shared rig, and the catalogue that hands them to every body type."""
    (OUT / "WeaponAnims").mkdir(parents=True, exist_ok=True)
    w = GltfWriter()
    root = w.node("MorbleWeaponAnims", root=True)
    nodes = bodies.add_skeleton(w, bodies.BodyLayout("Normal"), root)
    clips.write_clips(w, nodes, weapon_clips.clips())
    w.save(OUT / "WeaponAnims" / "MorbleWeaponAnims.gltf", "MorbleWeaponAnims.bin")
    entries = [{"name": n, "clip": {"model": WEAPON_MODEL, "clip": n}} for n in weapon_clips.names()]
    return {"bodies": [{"body": kind, "animations": entries} for kind in BODY_TYPES]}


def template_name(cls, v, rig, suffix=""):
    return "%s%02d_%s%s" % (cls, v, rig, suffix)


# A gene names one of 256 variants of a part. Each resolves to one of a few designs: the drawn
# models of its class and part, each also in two other proportions that share its mesh (the
# proportion is the scale of the part's own bone, so merged meshes keep it).
PROPORTIONS = [("", None), ("_Wide", (1.2, 0.85, 1.15)), ("_Tall", (0.88, 1.22, 0.92))]
DESIGNS = parts.VARIANTS * len(PROPORTIONS)
GENE_VARIANTS = 256


def design_of(d):
    """Design d: (drawn variant, proportion suffix, bone scale)."""
    suffix, scale = PROPORTIONS[d // parts.VARIANTS]
    return d % parts.VARIANTS, suffix, scale


def write_parts():
    """Returns {(class, part, design): [(rig, template name)]} and the level-2 templates."""
    (OUT / "Parts").mkdir(parents=True, exist_ok=True)
    placed, level2 = {}, {}
    for cls in parts.CLASSES:
        w = GltfWriter()
        for v in range(parts.VARIANTS):
            for part in parts.PART_TYPES:
                build, rigs_of = parts.BUILDERS[part]
                for rig in rigs_of(cls, v):
                    mb = MeshBuilder()
                    build(cls, v, parts.Side(parts.side_of(rig)), mb, rig)
                    mesh = None
                    for d in range(v, DESIGNS, parts.VARIANTS):
                        _, suffix, scale = design_of(d)
                        name = template_name(cls, v, rig, suffix)
                        mesh = add_template(w, name, mb, bone_scale=scale, mesh=mesh)
                        placed.setdefault((cls, part, d), []).append((rig, name))
                    if v == 0 and part in ("Horn", "Tail"):  # a bigger level-2 model on the same mesh
                        big = template_name(cls, v, rig, "_Lv2")
                        add_template(w, big, None, bone_scale=(1.25, 1.25, 1.25), mesh=mesh)
                        level2.setdefault((cls, part), []).append((rig, big))
        w.save(OUT / "Parts" / ("%s.gltf" % cls), "%s.bin" % cls)
    return placed, level2


def write_addons():
    (OUT / "Addons").mkdir(parents=True, exist_ok=True)
    w = GltfWriter()
    mb = MeshBuilder()
    for d, s in (((0.06, 0.12, 0.02), 0.035), ((-0.05, 0.16, -0.02), 0.025), ((0.0, 0.2, 0.04), 0.02)):
        shapes.octahedron(mb, bodies.DETAIL, parts.GOLD, d, (s, s, s * 1.6))
    add_template(w, "Addon_Sparkle", mb)
    mb = MeshBuilder()
    shapes.torus(mb, bodies.DETAIL, parts.GOLD, (0, 0.05, 0), (0, 1, 0), 0.09, 0.016, seg=10, sides=4)
    for i in range(5):
        a = 2 * math.pi * i / 5
        b = (0.09 * math.cos(a), 0.05, 0.09 * math.sin(a))
        shapes.cone(mb, bodies.DETAIL, parts.GOLD, b, (b[0], 0.13, b[2]), 0.022, seg=4)
    add_template(w, "Addon_Crown", mb)
    w.save(OUT / "Addons" / "MorbleAddons.gltf", "MorbleAddons.bin")


def ref(model, node):
    return {"model": model, "node": node}


def shiny(name, shader="Morble/Shiny", colors=None):
    return {"name": name, "shader": shader,
            "colors": colors or {"_PrimaryColor": [1, 1, 1, 1], "_SecondaryColor": [1, 1, 1, 1]},
            "floats": {"_Gloss": 0.85}}


# Five shades per class (the colour genes 0-4) plus the specials: primary1, primary2.
PALETTE = {
    "Beast": ["ffb812", "f7a325", "ef8a2e", "e07b39", "ffc857", "ffe29a"],
    "Plant": ["6fcf3f", "8bd449", "5bb537", "a3d95b", "4fa83d"],
    "Aquatic": ["00b8ce", "1fa2e0", "33c7c3", "4aa6ff", "0093b0", "8ff0ff"],
    "Bug": ["ff433e", "f25c5c", "e23b52", "ff6b4a", "d6304a"],
    "Bird": ["ff8bbd", "f77fb0", "ffa1c9", "ee6fa8", "ffb3d4"],
    "Reptile": ["c66bf0", "a95fe0", "b884f5", "9a4fd1", "d79bff", "6f3fa8"],
    "Dawn": ["bfe4ff", "d5ecff", "a9d7ff", "e6f4ff", "9fd0f5"],
    "Dusk": ["129092", "0f7c8a", "1aa3a0", "0c6670", "23b5ad"],
    "Mech": ["c6bdd4", "b4b9c6", "d0d3db", "a5a9b8", "dcd6e8"],
}
ORDER = [("Beast", 0), ("Plant", 6), ("Aquatic", 11), ("Bug", 17), ("Bird", 22), ("Reptile", 27), ("Dawn", 33),
         ("Dusk", 38), ("Mech", 43)]


def lighter(hexcolor, amount):
    rgb = [int(hexcolor[i:i + 2], 16) for i in (0, 2, 4)]
    return "".join("%02x" % int(round(c + (255 - c) * amount)) for c in rgb)


def colour_table():
    table = []
    for cls, first in ORDER:
        shades = PALETTE[cls]
        for p, primary in enumerate(shades[:5]):
            table.append({"index": first + p, "key": "%s-%d" % (cls.lower(), p), "skin": 0, "class": cls,
                          "color_value": p, "primary1": primary, "primary2": lighter(primary, 0.55)})
        if len(shades) > 5:  # the colour gene 6 of Beast, Aquatic and Reptile
            table.append({"index": first + 5, "key": "%s-6" % cls.lower(), "skin": 0, "class": cls,
                          "color_value": 6, "primary1": shades[5], "primary2": lighter(shades[5], 0.5)})
    table.append({"index": 48, "key": "frosty", "skin": 1, "class": "", "color_value": 0,
                  "primary1": "a8e6ff", "primary2": "f2fbff"})
    table.sort(key=lambda c: c["index"])
    assert [c["index"] for c in table] == list(range(49))
    return table


def catalogue(placed, level2):
    rig_model = RES + "/Rig/MorbleRig"
    body_entries = [{"type": kind, "data": {
        "prefab": ref(RES + "/Bodies/Body_" + kind, "Body_" + kind),
        "animations": [{"name": c, "clip": {"model": rig_model, "clip": c}} for c in CLIP_NAMES]}}
        for kind in BODY_TYPES]

    # Every variant of every class a gene can name, at skin 0 and level 1, where the part
    # resolution ends for any skin and level: design d of class c takes the named variants
    # d, d + 6, ... and the variants d + 6c, d + 6c + 54, ... of the class numbers without a name.
    part_entries, addon_entries = [], []
    for c, cls in enumerate(parts.CLASSES):
        model = RES + "/Parts/" + cls
        for d in range(DESIGNS):
            for part in parts.PART_TYPES:
                rigs = [{"type": rig, "prefab": ref(model, name)} for rig, name in placed[(cls, part, d)]]
                for name, first, step in ((cls, d, DESIGNS), ("", d + DESIGNS * c, DESIGNS * len(parts.CLASSES))):
                    part_entries.append({"class": name, "type": part, "skin": 0, "level": 1,
                                         "variants": {"first": first, "last": GENE_VARIANTS - 1, "step": step},
                                         "rigs": rigs})
    for cls in parts.CLASSES:
        model = RES + "/Parts/" + cls
        for part in parts.PART_TYPES:  # the alternative skin 1 of variant 0 uses its models with add-on materials
            rigs = [{"type": rig, "prefab": ref(model, name)} for rig, name in placed[(cls, part, 0)]]
            part_entries.append({"name": "S01_%s00_L1_%s" % (cls, part), "rigs": rigs})
        for part in ("Horn", "Tail"):
            rigs = [{"type": rig, "prefab": ref(model, name)} for rig, name in level2[(cls, part)]]
            part_entries.append({"name": "S00_%s00_L2_%s" % (cls, part), "rigs": rigs})

        for part in ("Ear", "Horn", "Back", "Tail"):
            for rig, name in placed[(cls, part, 0)]:
                materials = [{"name": "", "material": "Morble_Shiny_" + cls}]
                if (cls, part) == ("Mech", "Ear"):  # one finish per side, matched by template name
                    materials = [{"name": template_name("Mech", 0, "Ear_L"), "material": "Morble_Chrome"},
                                 {"name": template_name("Mech", 0, "Ear_R"), "material": "Morble_Gold"}]
                prefabs = [ref(RES + "/Addons/MorbleAddons", "Addon_Crown")] if part == "Horn" else []
                addon_entries.append({"name": "%s-%s-00-S01-LV1/%s" % (cls, part, rig), "materials": materials,
                                      "prefabs": prefabs})
        for rig, _ in level2[(cls, "Horn")]:
            addon_entries.append({"name": "%s-Horn-00-S00-LV2/%s" % (cls, rig), "materials": [],
                                  "prefabs": [ref(RES + "/Addons/MorbleAddons", "Addon_Sparkle")]})

    covered = {}
    for e in part_entries:
        if "variants" in e:
            r = e["variants"]
            for v in range(r["first"], r["last"] + 1, r["step"]):
                covered[(e["class"], e["type"], v)] = covered.get((e["class"], e["type"], v), 0) + 1
    assert len(covered) == (len(parts.CLASSES) + 1) * len(parts.PART_TYPES) * GENE_VARIANTS
    assert set(covered.values()) == {1}

    materials = [shiny("Morble_Shiny_" + cls) for cls in parts.CLASSES]
    materials.append(shiny("Morble_Chrome"))
    materials.append(shiny("Morble_Gold", colors={"_PrimaryColor": [1, 0.82, 0.25, 1],
                                                  "_SecondaryColor": [1, 0.9, 0.5, 1]}))
    return {
        "_colors": colour_table(),
        "_defaultInstantiationParams": {"partLayerOverrides": [], "combineMeshes": True},
        "_bodies": body_entries,
        "_parts": part_entries,
        "_addons": addon_entries,
        "_forceIncludedMaterials": [],
        "_materials": materials,
    }


def compact_json(doc):
    """One line per list entry: small, and still readable in a diff."""
    lines = ["{"]
    keys = list(doc)
    for i, key in enumerate(keys):
        value = doc[key]
        end = "," if i + 1 < len(keys) else ""
        if isinstance(value, list) and value:
            lines.append(" %s: [" % json.dumps(key))
            for j, item in enumerate(value):
                lines.append("  " + json.dumps(item, separators=(",", ":")) + ("," if j + 1 < len(value) else ""))
            lines.append(" ]" + end)
        else:
            lines.append(" %s: %s%s" % (json.dumps(key), json.dumps(value, separators=(",", ":")), end))
    lines.append("}")
    return "\n".join(lines) + "\n"


def main():
    write_bodies()
    write_rig()
    placed, level2 = write_parts()
    write_addons()
    with open(OUT / "MorbleCatalog.json", "w") as f:
        f.write(compact_json(catalogue(placed, level2)))
    with open(OUT / "MorbleWeaponAnimCatalog.json", "w") as f:
        f.write(compact_json(write_weapon_clips()))
    total = sum(p.stat().st_size for p in OUT.rglob("*") if p.is_file())
    print("[generate_morbles] wrote %s (%d KB)" % (OUT.relative_to(ROOT), total // 1024))


if __name__ == "__main__":
    main()
