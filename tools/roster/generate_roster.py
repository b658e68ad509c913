#!/usr/bin/env python3
"""Writes the built-in starter roster and the part labour configs.

The starters: the nine starters and the display names of their 54 parts. The part names are
also the keys by which the part labour configs are found, so both are written from the tables
below and cannot drift. Labour configs are written for every starter part and for every
class and part type a Morble's genes can carry (the parts a Morble without a part list is
given are named "<class> <type>").

Outputs (all deterministic; run after changing a table and commit the results):
  roster/graphql/StarterRosterTable.cpp   the starters as the game builds them
  roster/labour/PartLaborTable.cpp        the part labour database the labour service reads

Usage: tools/roster/generate_roster.py [--root <repository>] [--check]
  --check  writes nothing; fails when a committed output differs from what the tables give.
"""
import argparse
import pathlib
import sys

CLASSES = ["Beast", "Plant", "Bug", "Aquatic", "Bird", "Reptile", "Mech", "Dawn", "Dusk"]
PART_TYPES = ["Eyes", "Ears", "Mouth", "Horn", "Back", "Tail"]

# Starters 1 to 5 list their parts Eyes, Mouth, Ears, Horn, Back, Tail; 6 to 9 Eyes, Ears, Mouth,
# Horn, Back, Tail. Each part: (display name, part type, class).
STARTERS = [
    ("starter-tobbo", "Tobbo", "Beast", "El Guardabosques", [
        ("Ranger Gaze", "Eyes", "Beast"),
        ("Acorn Bite", "Mouth", "Beast"),
        ("Fox Ears", "Ears", "Beast"),
        ("Sprout Antler", "Horn", "Plant"),
        ("Leaf Cloak", "Back", "Plant"),
        ("Bushy Tail", "Tail", "Beast"),
    ]),
    ("starter-plimsy", "Plimsy", "Aquatic", "The Optics Master", [
        ("Lens Eyes", "Eyes", "Aquatic"),
        ("Whisker Grin", "Mouth", "Beast"),
        ("Fin Ears", "Ears", "Aquatic"),
        ("Coral Spire", "Horn", "Aquatic"),
        ("Shell Plate", "Back", "Reptile"),
        ("Ripple Tail", "Tail", "Aquatic"),
    ]),
    ("starter-fenwattle", "Fenwattle", "Bug", "El Chef Alquimista", [
        ("Owl Eyes", "Eyes", "Bird"),
        ("Taster Snout", "Mouth", "Beast"),
        ("Antenna Ears", "Ears", "Bug"),
        ("Copper Ladle", "Horn", "Mech"),
        ("Brass Cauldron", "Back", "Mech"),
        ("Stinger Tail", "Tail", "Bug"),
    ]),
    ("starter-wexa", "Wexa", "Beast", "El Cachorro Fiel", [
        ("Puppy Eyes", "Eyes", "Beast"),
        ("Happy Tongue", "Mouth", "Beast"),
        ("Floppy Ears", "Ears", "Beast"),
        ("Nub Horn", "Horn", "Beast"),
        ("Moss Patch", "Back", "Plant"),
        ("Wagging Tail", "Tail", "Beast"),
    ]),
    ("starter-yelka", "Yelka", "Beast", "El Conquistador Feroz", [
        ("Fierce Eyes", "Eyes", "Beast"),
        ("Thorn Fang", "Mouth", "Plant"),
        ("Battle Ears", "Ears", "Beast"),
        ("Ram Horn", "Horn", "Beast"),
        ("Mane Ridge", "Back", "Beast"),
        ("Lion Tail", "Tail", "Beast"),
    ]),
    ("starter-hemlo", "Hemlo", "Reptile", "El Espía Sigiloso", [
        ("Compound Eyes", "Eyes", "Bug"),
        ("Scale Frills", "Ears", "Reptile"),
        ("Forked Tongue", "Mouth", "Reptile"),
        ("Chameleon Crest", "Horn", "Reptile"),
        ("Spiked Shell", "Back", "Reptile"),
        ("Whip Tail", "Tail", "Reptile"),
    ]),
    ("starter-dorrel", "Dorrel", "Aquatic", "El Explorador Marino", [
        ("Diver Eyes", "Eyes", "Aquatic"),
        ("Gill Ears", "Ears", "Aquatic"),
        ("Bubble Mouth", "Mouth", "Aquatic"),
        ("Anemone Horn", "Horn", "Aquatic"),
        ("Sail Fin", "Back", "Aquatic"),
        ("Ripple Tail", "Tail", "Aquatic"),
    ]),
    ("starter-tumpa", "Tumpa", "Plant", "El Guardián Floral", [
        ("Petal Eyes", "Eyes", "Plant"),
        ("Leafy Ears", "Ears", "Plant"),
        ("Blossom Mouth", "Mouth", "Plant"),
        ("Bud Horn", "Horn", "Plant"),
        ("Ivy Cloak", "Back", "Plant"),
        ("Vine Tail", "Tail", "Plant"),
    ]),
    ("starter-grisbane", "Grisbane", "Reptile", "El Paladín Blindado", [
        ("Visor Eyes", "Eyes", "Reptile"),
        ("Leafy Ears", "Ears", "Plant"),
        ("Iron Jaw", "Mouth", "Beast"),
        ("Bark Helm", "Horn", "Plant"),
        ("Oak Shield", "Back", "Plant"),
        ("Vine Tail", "Tail", "Plant"),
    ]),
]


# Labour content. Eyes and Ears add lucky chance; the other parts gather a material chosen by
# the part's class. Each config has stages 0 to 5.
STAGES = range(6)
GATHERED = {
    #           Mouth                  Horn                 Back               Tail
    "Beast":   ("MeatRawGame",         "OreIron",           "OrganicLeather",  "WoodPine"),
    "Plant":   ("CropFreshVegetables", "WoodOak",           "WoodPine",        "HerbMedicinal"),
    "Bug":     ("OrganicBeeWax",       "TreeAmberResin",    "FiberFlax",       "OrganicPigments"),
    "Aquatic": ("FishFreshwater",      "AquaticPearlShell", "AquaticScales",   "StoneSilicaSand"),
    "Bird":    ("CropWildSeeds",       "OreCopper",         "BirdDownFeather", "CropForestBerries"),
    "Reptile": ("HerbCulinarySpices",  "StoneObsidian",     "StoneGranite",    "StoneMarble"),
    "Mech":    ("OreCoal",             "OreTin",            "OreIron",         "OreSilver"),
    "Dawn":    ("HerbMedicinal",       "ArcaneGlowstone",   "WoodBamboo",      "OreGoldNugget"),
    "Dusk":    ("OrganicPigments",     "ArcaneStarDust",    "WoodEbony",       "ArcaneSpiritClay"),
}
GATHERING_TYPES = ["Mouth", "Horn", "Back", "Tail"]
# The board chain whose items each part type works with (its paired equipment slot's tools).
TOOL_CHAINS = {
    "Eyes": "04_jeweller",
    "Ears": "01_bakery",
    "Mouth": "03_tailor",
    "Horn": "02_tea_garden",
    "Back": "05_toy_shop",
    "Tail": "06_flower_stall",
}
DUNGEON_CHAINS = {"Eyes": "04_jeweller", "Ears": "07_music_shop", "Mouth": "03_tailor",
                  "Horn": "02_tea_garden", "Back": "05_toy_shop", "Tail": "06_flower_stall"}


def labour_parts():
    """(name, type, class, is_starter) of every config, starter parts first, each once."""
    parts, seen = [], {}
    for _, _, _, _, starter_parts in STARTERS:
        for part_name, part_type, part_class in starter_parts:
            key = (part_type, part_name.lower())
            if key in seen:
                assert seen[key] == part_class, ("one part name with two classes", part_name)
                continue
            seen[key] = part_class
            parts.append((part_name, part_type, part_class, True))
    for cls in CLASSES:
        for part_type in PART_TYPES:
            name = cls + " " + part_type
            assert (part_type, name.lower()) not in seen
            parts.append((name, part_type, cls, False))
    return parts


def labour_stage(part_type, part_class, stage):
    """(perk, resource, lucky bonus %, duration reduction %, description, dungeon power)."""
    if part_type in GATHERING_TYPES:
        resource = GATHERED[part_class][GATHERING_TYPES.index(part_type)]
        lucky = 0.5 * stage
        reduction = 2.0 * stage
        text = "Gathers materials%s." % ("" if stage == 0 else ", shift %g%% shorter" % reduction)
        return ("ResourceGathering", resource, lucky, reduction, text, 10 + 5 * stage)
    reduction = 1.0 * stage
    text = "Adds lucky chance%s." % ("" if stage == 0 else ", shift %g%% shorter" % reduction)
    return ("LuckyChance", "None", 0.0, reduction, text, 10 + 5 * stage)


def cpp_float(value):
    text = repr(float(value))
    return text + "f"


def part_table_cpp():
    lines = [
        "// Written by tools/roster/generate_roster.py from its tables; do not edit by hand.",
        '#include "roster/labour/ShippedPartLabor.h"',
        "",
        "namespace Drevikon::Vozerud::Configs {",
        "",
        "using Model::MorbleClassType;",
        "using Model::MorblePartType;",
        "",
        "const std::vector<ShippedPartLaborEntry>& ShippedPartLaborEntries() {",
        "    static const std::vector<ShippedPartLaborEntry> table = {",
    ]
    card = 0
    for part_name, part_type, part_class, starter in labour_parts():
        lines.append("        {%s, MorblePartType::%s, MorbleClassType::%s, %s, %s, %s, {{" % (
            cpp_string(part_name), part_type, part_class, "true" if starter else "false",
            cpp_string(TOOL_CHAINS[part_type]), cpp_string(DUNGEON_CHAINS[part_type])))
        for stage in STAGES:
            card += 1
            perk, resource, lucky, reduction, text, power = labour_stage(part_type, part_class, stage)
            lines.append("            {%d, %d, MorbleLaborPerkType::%s, LaborResourceType::%s, %s, %s, %s, %d}," % (
                stage, card, perk, resource, cpp_float(lucky), cpp_float(reduction), cpp_string(text), power))
        lines.append("        }}},")
    lines += [
        "    };",
        "    return table;",
        "}",
        "",
        "}  // namespace Drevikon::Vozerud::Configs",
        "",
    ]
    return "\n".join(lines)


def check_tables():
    assert len(STARTERS) == 9
    seen = set()
    for number, (sid, name, cls, title, parts) in enumerate(STARTERS, start=1):
        assert sid == "starter-" + name.lower(), sid
        assert sid not in seen
        seen.add(sid)
        assert cls in CLASSES, cls
        order = [p[1] for p in parts]
        expected = (["Eyes", "Mouth", "Ears", "Horn", "Back", "Tail"] if number <= 5 else PART_TYPES)
        assert order == expected, (sid, order)
        for part_name, _, part_class in parts:
            assert part_name and part_class in CLASSES, (sid, part_name)
    assert sorted(GATHERED) == sorted(CLASSES)
    assert sorted(TOOL_CHAINS) == sorted(PART_TYPES) and sorted(DUNGEON_CHAINS) == sorted(PART_TYPES)


def cpp_string(text):
    out = []
    for ch in text:
        if ch in '"\\':
            out.append("\\" + ch)
        elif ord(ch) < 0x80:
            out.append(ch)
        else:
            # UTF-8 bytes spelled out so the source stays ASCII.
            out.extend("\\x%02x" % b for b in ch.encode("utf-8"))
            out.append('""')
    return '"' + "".join(out) + '"'


def starter_table_cpp():
    lines = [
        "// Written by tools/roster/generate_roster.py from its tables; do not edit by hand.",
        '#include "roster/graphql/StarterRoster.h"',
        "",
        "namespace Drevikon::Vozerud::Services {",
        "",
        "using Model::MorbleClassType;",
        "using Model::MorblePartType;",
        "",
        "const std::array<StarterDefinition, StarterCount>& StarterDefinitions() {",
        "    static const std::array<StarterDefinition, StarterCount> table = {{",
    ]
    for sid, name, cls, title, parts in STARTERS:
        lines.append("        {%s, %s, MorbleClassType::%s, %s, {{" % (cpp_string(sid), cpp_string(name), cls, cpp_string(title)))
        for part_name, part_type, part_class in parts:
            lines.append("            {%s, MorblePartType::%s, MorbleClassType::%s}," % (cpp_string(part_name), part_type, part_class))
        lines.append("        }}},")
    lines += [
        "    }};",
        "    return table;",
        "}",
        "",
        "}  // namespace Drevikon::Vozerud::Services",
        "",
    ]
    return "\n".join(lines)


def outputs():
    return {
        pathlib.Path("roster/graphql/StarterRosterTable.cpp"): starter_table_cpp(),
        pathlib.Path("roster/labour/PartLaborTable.cpp"): part_table_cpp(),
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=str(pathlib.Path(__file__).resolve().parents[2]))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    check_tables()
    root = pathlib.Path(args.root)
    stale = []
    for relative, text in outputs().items():
        path = root / relative
        if args.check:
            if not path.exists() or path.read_text(encoding="utf-8") != text:
                stale.append(str(relative))
            continue
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
    if stale:
        print("[generate_roster] out of date (run tools/roster/generate_roster.py): " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
