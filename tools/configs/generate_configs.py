#!/usr/bin/env python3
"""Writes the board's configuration assets under resources/Configs/.

Every element kind, chain and scheme node gets a fixed GUID derived from a stable key
(for example "bakery.03"), so regenerating never changes an id that saved games refer to.
Never change a key once it has shipped; display names and numbers may change freely.

Usage: tools/configs/generate_configs.py [--out resources/Configs]
"""
import argparse
import json
import math
import pathlib
import uuid

NAMESPACE = uuid.UUID("5b0f3c1e-8a4d-4b7e-9c2a-6d1e0f4a7b93")


def guid(key):
    return str(uuid.uuid5(NAMESPACE, key))


def price(currency, amount):
    return {"Currency": currency, "Amount": amount}


# Regular chains: (key, name, description, discovered, [(tier name, description)]).
REGULAR_CHAINS = [
    ("bakery", "Bakery", "From a pinch of flour to a tower of pastries.", True, [
        ("Flour Pinch", "A pinch of finely milled flour."),
        ("Flour Sack", "Enough flour for a morning's baking."),
        ("Dough Ball", "Soft dough, resting and rising."),
        ("Bread Roll", "A warm roll with a golden crust."),
        ("Baguette", "Long, crisp and still crackling."),
        ("Croissant", "Buttery layers, folded by hand."),
        ("Cinnamon Bun", "Sticky, sweet and spiced."),
        ("Layer Cake", "Three tiers of sponge and cream."),
        ("Wedding Cake", "A centrepiece for the grand day."),
        ("Patisserie Tower", "The pride of every bakery window."),
    ]),
    ("tea", "Tea Garden", "Grow leaves and brew the finest blends.", False, [
        ("Tea Seed", "A tiny seed with great promise."),
        ("Tea Sprout", "Two leaves reaching for the sun."),
        ("Tea Leaf", "A fresh, fragrant leaf."),
        ("Leaf Bundle", "Leaves tied and ready to dry."),
        ("Green Tea", "A calm, grassy cup."),
        ("Teapot", "A round pot that pours just right."),
        ("Tea Set", "Cups, saucers and a matching pot."),
        ("Tea Chest", "A carved chest of rare blends."),
        ("Tea House", "Where the whole mall comes to rest."),
    ]),
    ("tailor", "Tailor", "Thread becomes cloth, cloth becomes couture.", False, [
        ("Thread", "A single strand of cotton."),
        ("Spool", "Thread wound neatly on wood."),
        ("Yarn Ball", "Soft wool, ready for needles."),
        ("Fabric Swatch", "A square of patterned cloth."),
        ("Cloth Bolt", "A whole roll of fine fabric."),
        ("Scarf", "Warm, long and striped."),
        ("Sweater", "Knitted for chilly evenings."),
        ("Coat", "Tailored wool with brass buttons."),
        ("Evening Gown", "Silk that shimmers under lights."),
        ("Couture Mannequin", "A masterpiece on display."),
    ]),
    ("gems", "Jeweller", "Polish stones into treasures fit for a crown.", False, [
        ("Pebble", "Plain, but something glints inside."),
        ("Quartz Shard", "A clear, sharp crystal."),
        ("Polished Stone", "Smooth and shining."),
        ("Amethyst", "A deep violet gem."),
        ("Sapphire", "Blue as a summer sky."),
        ("Ruby Ring", "A red stone set in gold."),
        ("Emerald Brooch", "Green fire on a silver pin."),
        ("Crown Jewel", "The rarest gem in the mall."),
    ]),
    ("toys", "Toy Shop", "Simple toys grow into wonders.", False, [
        ("Wooden Block", "A block with a painted letter."),
        ("Marble", "A glass sphere with a swirl."),
        ("Yo-yo", "Up and down, round and round."),
        ("Spinning Top", "It hums as it spins."),
        ("Teddy Bear", "Soft, brown and loyal."),
        ("Toy Train", "Three carriages and a whistle."),
        ("Wind-up Robot", "Clicks and marches across the floor."),
        ("Dollhouse", "A tiny home with tiny furniture."),
        ("Carousel", "Painted horses going round."),
    ]),
    ("flowers", "Flower Stall", "Seeds bloom into a botanical garden.", False, [
        ("Seed Packet", "Mixed seeds, colours unknown."),
        ("Seedling", "A hopeful green shoot."),
        ("Flower Bud", "Closed tight, about to open."),
        ("Daisy", "White petals around a sunny heart."),
        ("Tulip", "A cup of bright colour."),
        ("Rose", "Velvet petals and a sweet scent."),
        ("Bouquet", "A handful of the best blooms."),
        ("Flower Basket", "Overflowing with colour."),
        ("Flower Cart", "A stall on wheels."),
        ("Greenhouse", "Glass walls full of warmth."),
        ("Botanical Garden", "Every flower in the world, in one place."),
    ]),
    ("music", "Music Shop", "From a tin whistle to a full orchestra.", False, [
        ("Tin Whistle", "Three notes, all of them loud."),
        ("Harmonica", "Pocket-sized blues."),
        ("Flute", "Silver and sweet-voiced."),
        ("Violin", "Strings that sing."),
        ("Guitar", "Six strings and a campfire."),
        ("Drum Kit", "The beat of the mall."),
        ("Grand Piano", "Polished black and white."),
        ("Orchestra Stage", "A hundred instruments as one."),
    ]),
]

# Consumable chains: (key, name, description, target, [(tier name, value)], description format).
CONSUMABLE_CHAINS = [
    ("gold", "Gold", "Coins to spend in the mall.", "SoftCurrency",
     [("Gold Coin", 5), ("Coin Stack", 15), ("Coin Pouch", 40), ("Coin Chest", 100), ("Treasure Chest", 250)],
     "Tap twice to collect {0} gold."),
    ("vtarnel", "vTARNEL", "Crystals of the mall's rare currency.", "HardCurrency",
     [("vTARNEL Shard", 1), ("vTARNEL Crystal", 3), ("vTARNEL Cluster", 8), ("vTARNEL Geode", 20)],
     "Tap twice to collect {0} vTARNEL."),
    ("energy", "Energy", "Drinks that refill your energy.", "Energy",
     [("Energy Sip", 5), ("Energy Bottle", 15), ("Energy Crate", 40), ("Energy Barrel", 100)],
     "Tap twice to restore {0} energy."),
    ("splitter", "Splitters", "Tools that split an item in two.", "Splitter",
     [("Splitter", 1), ("Splitter Pack", 3), ("Splitter Case", 8)],
     "Tap twice to gain {0} splitters."),
]

# Generator chains: (key, name, description, [tier settings]). Drops name (chain key, tier) pairs.
GENERATOR_CHAINS = [
    ("mill", "Mill", "Grinds out flour and tea.", [
        dict(name="Hand Mill", description="Turn the crank for flour and tea leaves.",
             MinDrop=2, MaxDrop=12, ChargeTime=90, Charged=True,
             drops=[(("bakery", 1), 55), (("bakery", 2), 15), (("tea", 1), 25), (("gold", 1), 5)]),
        dict(name="Stone Mill", description="Heavier stones, finer flour.",
             MinDrop=3, MaxDrop=16, ChargeTime=75, Charged=True,
             drops=[(("bakery", 1), 40), (("bakery", 2), 25), (("tea", 1), 20), (("tea", 2), 10), (("gold", 1), 5)]),
        dict(name="Windmill", description="The wind does the work now.",
             MinDrop=4, MaxDrop=20, ChargeTime=60, Charged=True,
             drops=[(("bakery", 2), 35), (("bakery", 3), 20), (("tea", 2), 25), (("tea", 3), 10), (("gold", 2), 10)]),
    ]),
    ("sewing", "Sewing Box", "Threads, yarn and little toys.", [
        dict(name="Sewing Basket", description="Thread, buttons and odds and ends.",
             MinDrop=2, MaxDrop=10, ChargeTime=100, Charged=True,
             drops=[(("tailor", 1), 50), (("tailor", 2), 10), (("toys", 1), 35), (("energy", 1), 5)]),
        dict(name="Sewing Table", description="A proper place to work.",
             MinDrop=3, MaxDrop=14, ChargeTime=80, Charged=True,
             drops=[(("tailor", 1), 35), (("tailor", 2), 25), (("toys", 1), 25), (("toys", 2), 10), (("energy", 1), 5)]),
        dict(name="Sewing Machine", description="Stitches faster than the eye can follow.",
             MinDrop=4, MaxDrop=18, ChargeTime=65, Charged=True,
             drops=[(("tailor", 2), 35), (("tailor", 3), 20), (("toys", 2), 25), (("toys", 3), 10), (("energy", 2), 10)]),
    ]),
    ("shed", "Garden Shed", "Seeds, pebbles and surprises from the garden.", [
        dict(name="Garden Shed", description="Open it to find seeds and stones.",
             MinDrop=2, MaxDrop=10, ChargeTime=110, Charged=False, NeedOpen=True, OpenTime=60,
             drops=[(("flowers", 1), 45), (("gems", 1), 30), (("music", 1), 20), (("vtarnel", 1), 5)]),
        dict(name="Potting Shed", description="Shelves of pots and packets.",
             MinDrop=3, MaxDrop=14, ChargeTime=90, Charged=True,
             drops=[(("flowers", 1), 30), (("flowers", 2), 20), (("gems", 1), 25), (("music", 1), 20), (("vtarnel", 1), 5)]),
        dict(name="Glass Shed", description="Sunlight and treasures.",
             MinDrop=4, MaxDrop=18, ChargeTime=70, Charged=True,
             drops=[(("flowers", 2), 30), (("flowers", 3), 15), (("gems", 2), 25), (("music", 2), 20), (("vtarnel", 1), 10)]),
    ]),
    ("gift", "Gift Box", "Boxes full of rewards that run out.", [
        dict(name="Small Gift Box", description="A few rewards, then it is gone.",
             MinDrop=1, MaxDrop=6, ChargeTime=30, Charged=True, IsUnlimited=False, Stack=1,
             drops=[(("gold", 1), 40), (("energy", 1), 30), (("vtarnel", 1), 15), (("splitter", 1), 15)]),
        dict(name="Large Gift Box", description="More rewards, then it is gone.",
             MinDrop=2, MaxDrop=10, ChargeTime=30, Charged=True, IsUnlimited=False, Stack=1,
             drops=[(("gold", 2), 35), (("energy", 2), 30), (("vtarnel", 2), 15), (("splitter", 1), 20)]),
    ]),
]


def asset_name(tier, name):
    """The asset's own name: the two-digit tier, then the display name in one word per part."""
    words = "".join(c if c.isalnum() else " " for c in name).split()
    return f"{tier:02d}_" + "_".join(words)


def element_id(chain_key, tier):
    return guid(f"{chain_key}.{tier:02d}")


def chain_id(chain_key):
    return guid(f"chain.{chain_key}")


def regular_kind(chain_key, tier, name, description, tiers):
    sell = max(1, round(2 * 1.6 ** (tier - 1)))
    unlock = max(5, round(10 * 1.5 ** (tier - 1)))
    return {
        "Id": element_id(chain_key, tier),
        "Type": "Regular",
        "AssetName": asset_name(tier, name),
        "CommonSettings": {
            "Name": name,
            "Description": description,
            "SplitCostSettings": price("Splitter", 1 if tier < tiers else 0),
            "SellCostSettings": price("Soft", sell),
            "UnlockCostSettings": price("Soft", unlock),
            "Icon": f"Prefabs/Icons/Elements/{chain_key}_{tier:02d}",
            "IsConsumable": False,
        },
    }


def consumable_kind(chain_key, tier, name, value, target, text):
    return {
        "Id": element_id(chain_key, tier),
        "Type": "Regular",
        "AssetName": asset_name(tier, name),
        "CommonSettings": {
            "Name": name,
            "Description": text,
            "SplitCostSettings": price("Splitter", 0),
            "SellCostSettings": price("Soft", 0),
            "UnlockCostSettings": price("Soft", 10 * tier),
            "Icon": f"Prefabs/Icons/Elements/{chain_key}_{tier:02d}",
            "IsConsumable": True,
            "ConsumableSettings": {"Target": target, "Operation": "Add", "Value": value},
        },
    }


def generator_kind(chain_key, tier, spec):
    unlimited = spec.get("IsUnlimited", True)
    settings = {
        "Stack": spec.get("Stack", 0),
        "MinDrop": spec["MinDrop"],
        "MaxDrop": spec["MaxDrop"],
        "ChargeTime": spec["ChargeTime"],
        "DropCount": 1,
        "SkipChargeCostSettings": price("Hard", 3 + 2 * tier),
        "AdSkip": False,
        "Charged": spec.get("Charged", False),
        "EnergyCost": 1,
        "IsUnlimited": unlimited,
        "NeedOpen": spec.get("NeedOpen", False),
        "OpenTime": spec.get("OpenTime", 0),
        "SkipOpenCostSettings": price("Hard", 2 + tier),
        "GenerateBlocked": False,
        "GenerateItems": [{"Element": element_id(k, t), "Possibility": w} for (k, t), w in spec["drops"]],
    }
    return {
        "Id": element_id(chain_key, tier),
        "Type": "Generator",
        "AssetName": asset_name(tier, spec["name"]),
        "CommonSettings": {
            "Name": spec["name"],
            "Description": spec["description"],
            "SplitCostSettings": price("Splitter", 0),
            "SellCostSettings": price("Soft", 0),
            "UnlockCostSettings": price("Soft", 50 * tier),
            "Icon": f"Prefabs/Icons/Elements/{chain_key}_{tier:02d}",
            "IsConsumable": False,
        },
        "GeneratorSettings": settings,
    }


def curve(*points):
    """Keys from (time, value) pairs with slopes that follow the neighbouring keys."""
    keys = []
    for i, (t, v) in enumerate(points):
        if 0 < i < len(points) - 1:
            (t0, v0), (t1, v1) = points[i - 1], points[i + 1]
            slope = 0.0 if (v - v0) * (v1 - v) <= 0 else (v1 - v0) / (t1 - t0)
        elif len(points) > 1:
            (ta, va), (tb, vb) = (points[0], points[1]) if i == 0 else (points[-2], points[-1])
            slope = (vb - va) / (tb - ta)
        else:
            slope = 0.0
        keys.append({"time": t, "value": v, "inTangent": round(slope, 4), "outTangent": round(slope, 4)})
    return {"keys": keys}


def write(out, name, data):
    path = out / f"{name}.json"
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=2, ensure_ascii=False) + "\n", encoding="utf-8")


# The mall: ten buildings in table order (id, display name, owner, player level to build).
BUILDINGS = [
    ("Building_01_Restaurant", "Restaurant", "Tobbo", 1),
    ("Building_02_Construction_Workshop", "Construction Workshop", "Wexa", 3),
    ("Building_03_Alchemical_Laboratory", "Alchemical Laboratory", "Fenwattle", 5),
    ("Building_04_Tool_Blacksmith", "Tool Blacksmith", "Plimsy", 7),
    ("Building_05_Combat_Armory", "Combat Armory", "Tobbo", 9),
    ("Building_06_Armor_Workshop", "Armor Workshop", "Wexa", 11),
    ("Building_07_Furniture_Workshop", "Furniture Workshop", "Fenwattle", 13),
    ("Building_08_Jewelry_House", "Jewelry House", "Plimsy", 15),
    ("Building_09_Tailor_Shop", "Tailor Shop", "Wexa", 2),
    ("Building_10_Hunting_And_Fishing_Outpost", "Hunting and Fishing Outpost", "Tobbo", 19),
]

# Generators a building level delivers to the reward stock; merging into one of them needs
# that level (the board's merge gate).
GENERATOR_REWARDS = {
    "Building_01_Restaurant": {2: ("mill", 2), 5: ("mill", 3)},
    "Building_09_Tailor_Shop": {1: ("sewing", 1), 3: ("sewing", 2), 6: ("sewing", 3)},
    "Building_02_Construction_Workshop": {1: ("shed", 1), 3: ("shed", 2), 6: ("shed", 3)},
    "Building_08_Jewelry_House": {2: ("gift", 1), 4: ("gift", 2)},
}

# What customers ask for once a building stands: (chain, first tier, last tier).
RECIPE_POOLS = {
    "Building_01_Restaurant": [("bakery", 1, 4), ("tea", 1, 3)],
    "Building_02_Construction_Workshop": [("flowers", 1, 4)],
    "Building_03_Alchemical_Laboratory": [("tea", 4, 6), ("flowers", 5, 6)],
    "Building_04_Tool_Blacksmith": [("gems", 1, 4)],
    "Building_05_Combat_Armory": [("music", 1, 4)],
    "Building_06_Armor_Workshop": [("tailor", 5, 7)],
    "Building_07_Furniture_Workshop": [("toys", 3, 6)],
    "Building_08_Jewelry_House": [("gems", 5, 7)],
    "Building_09_Tailor_Shop": [("tailor", 1, 4), ("toys", 1, 2)],
    "Building_10_Hunting_And_Fishing_Outpost": [("music", 5, 7), ("bakery", 5, 6)],
}

# The zone grid: (zone id, cell, player level, building).
ZONES = [
    ("Z1", (0, 0), 1, "Building_01_Restaurant"),
    ("Z2", (1, 0), 2, "Building_09_Tailor_Shop"),
    ("Z3", (-1, 0), 3, "Building_02_Construction_Workshop"),
    ("Z4", (0, 1), 5, "Building_03_Alchemical_Laboratory"),
    ("Z5", (1, 1), 7, "Building_04_Tool_Blacksmith"),
    ("Z6", (-1, 1), 9, "Building_05_Combat_Armory"),
    ("Z7", (0, -1), 11, "Building_06_Armor_Workshop"),
    ("Z8", (1, -1), 13, "Building_07_Furniture_Workshop"),
    ("Z9", (-1, -1), 15, "Building_08_Jewelry_House"),
    ("Z10", (2, 0), 19, "Building_10_Hunting_And_Fishing_Outpost"),
]

# Released Morbles the sandbox serves without a backend; genes are the built-in customers'.
CUSTOMER_GENES = [
    "0x10001c0e0710410000000010000088080020001001410004302000100042081050400010000100081080001000008004002000100142801400a",
    "0x200000000000010001c160208310000000010010288142080001001410810204000100042841840a000100043001440c000100141880c3020001000420614308",
    "0x180000000000010001008000820000000001000c086043020001000c08a1030200010004284083040001000c286143060001000c30a0830c0001000c0861830a",
    "0x280000000000010001c0c060420c00000001001420810502000100142821020a0001000410a0c10c0001001420a0830800010014100085020001000410818406",
    "0x800000000000100014080008210000000010014084104080001000c284080080001000428404308000100002821420a0001000408a1400c0001000c28210308",
]
RELEASED = [
    (2001, "Brisa Baker", "Beast"), (2002, "Olm Gardener", "Plant"), (2003, "Nerea Diver", "Aquatic"),
    (2004, "Quillo Scribe", "Bird"), (2005, "Tasko Mason", "Reptile"), (2006, "Ferra Smith", "Beast"),
    (2007, "Lumo Weaver", "Plant"), (2008, "Pell Fisher", "Aquatic"), (2009, "Sorrel Courier", "Bird"),
    (2010, "Vedda Jeweller", "Reptile"), (2011, "Kito Drummer", "Beast"), (2012, "Amba Florist", "Plant"),
]


def upgrade_entry(index, unlock, level, reward):
    """Level `level` of the building at table position `index` (0-based)."""
    scale = 1.0 + 0.35 * index
    entry = {
        "UpgradeLevel": level,
        "RequiredPlayerLevel": unlock + 2 * max(0, level - 2),
        "GoldCost": 0 if (index == 0 and level == 1) else int(round(100 * scale * 1.55 ** max(0, level - 2) / 10.0)) * 10,
        "VTarnelCost": 0 if level < 4 else 2 * level + index,
        "WoodCost": 0 if level < 2 else int(round(5 * scale * 1.4 ** (level - 2))),
        "StoneCost": 0 if level < 2 else int(round(3 * scale * 1.4 ** (level - 2))),
        "IronCost": 0 if level < 5 else int(round(4 * scale * 1.4 ** (level - 5))),
        "PassiveGoldPerHour": 10 * level * (index + 1),
    }
    if reward:
        entry["GeneratorReward"] = element_id(*reward)
    return entry


def write_mall_and_orders(out):
    buildings = []
    for index, (building_id, display, owner, unlock) in enumerate(BUILDINGS):
        rewards = GENERATOR_REWARDS.get(building_id, {})
        buildings.append({"BuildingId": building_id, "DisplayName": display, "MorbleOwnerName": owner,
                          "UnlockPlayerLevel": unlock,
                          "Upgrades": [upgrade_entry(index, unlock, level, rewards.get(level)) for level in range(1, 11)]})
    write(out, "Mall/MallTycoonUnlocksConfig", {"Buildings": buildings})

    pools, allowed = [], []
    for building_id, _, _, _ in BUILDINGS:
        recipes = [element_id(chain, tier) for chain, first, last in RECIPE_POOLS[building_id]
                   for tier in range(first, last + 1)]
        pools.append({"buildingId": building_id, "recipes": recipes})
        allowed += [r for r in recipes if r not in allowed]
    write(out, "Orders/CustomerOrderPoolConfig", {"AllowedOrderRecipes": allowed, "BuildingPools": pools})

    write(out, "Mall/MallZoneGridConfig", {
        "_zoneSize": 20.0, "_gridOrigin": {"x": 0.0, "y": 0.0, "z": 0.0}, "_zoneHeight": 4.0,
        "_zones": [{"ZoneId": zone, "GridCoord": {"x": x, "y": y}, "UnlockPlayerLevel": level, "BuildingId": building,
                    "DisplayNameKey": f"mall_zone_{zone.lower()}"} for zone, (x, y), level, building in ZONES]})

    write(out, "Data/InitialReleasedVozerudPool", [
        {"id": morble_id, "name": name, "genes": CUSTOMER_GENES[i % len(CUSTOMER_GENES)], "class": klass,
         "releaser_wallet": ""} for i, (morble_id, name, klass) in enumerate(RELEASED)])


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    repo = pathlib.Path(__file__).resolve().parents[2]
    parser.add_argument("--out", default=str(repo / "resources" / "Configs"))
    out = pathlib.Path(parser.parse_args().out)

    chains = []  # (key, name, description, discovered, [kind])
    files = {}
    regular = []
    for key, name, description, discovered, tiers in REGULAR_CHAINS:
        kinds = [regular_kind(key, i + 1, n, d, len(tiers)) for i, (n, d) in enumerate(tiers)]
        regular += kinds
        chains.append((key, name, description, discovered, kinds))
    files["Elements/Items"] = regular
    consumables = []
    for key, name, description, target, tiers, text in CONSUMABLE_CHAINS:
        kinds = [consumable_kind(key, i + 1, n, v, target, text) for i, (n, v) in enumerate(tiers)]
        consumables += kinds
        chains.append((key, name, description, True, kinds))
    files["Elements/Consumables"] = consumables
    generators = []
    for key, name, description, tiers in GENERATOR_CHAINS:
        kinds = [generator_kind(key, i + 1, spec) for i, spec in enumerate(tiers)]
        generators += kinds
        chains.append((key, name, description, True, kinds))
    files["Elements/Generators"] = generators
    for name, kinds in files.items():
        write(out, name, {"Elements": kinds})

    # The scheme: chains for the game, and the editor's graph beside them.
    element_nodes, evolution_nodes, edges, evolutions = [], [], [], []
    for row, (key, name, description, discovered, kinds) in enumerate(chains):
        evo_node = guid(f"node.chain.{key}")
        evolution_nodes.append({"Id": evo_node, "Name": name, "Description": description, "Discovered": discovered,
                                "Position": {"x": 0.0, "y": 160.0 * row, "width": 200.0, "height": 120.0}})
        previous = evo_node
        for column, kind in enumerate(kinds):
            node = guid(f"node.element.{key}.{column + 1:02d}")
            element_nodes.append({"Id": node, "ElementConfig": kind["Id"],
                                  "Position": {"x": 260.0 + 220.0 * column, "y": 160.0 * row,
                                               "width": 200.0, "height": 120.0}})
            edges.append({"OutputNodeID": previous, "InputNodeID": node,
                          "OutputPortName": "Chain" if column == 0 else "Next", "InputPortName": "Previous"})
            previous = node
        evolutions.append({"Id": chain_id(key), "Name": name, "Description": description, "Discovered": discovered,
                           "Chain": [k["Id"] for k in kinds]})
    write(out, "Schemes/MainScheme", {"SchemeData": {
        "ElementsNodesData": element_nodes, "EvolutionsNodesData": evolution_nodes,
        "Edges": edges, "EvolutionsData": evolutions}})

    # The starting board: everything inside the open block (rows 2-6, columns 2-4).
    def entry(key, tier, row, column, blocked=False):
        return {"EvolutionId": chain_id(key), "Element": element_id(key, tier), "IsBlocked": blocked,
                "Position": {"X": row, "Y": column}}
    start = [
        entry("mill", 1, 4, 2), entry("sewing", 1, 4, 4), entry("shed", 1, 6, 3),
        entry("bakery", 1, 3, 2), entry("bakery", 1, 3, 3), entry("tea", 1, 5, 2),
        entry("tailor", 2, 2, 3, blocked=True), entry("flowers", 3, 6, 4, blocked=True),
        entry("gold", 1, 5, 4), entry("energy", 1, 2, 2),
    ]
    write(out, "Levels/Level1", {"FieldWidth": 7, "FieldHeight": 9, "EvolutionsScheme": "Configs/Schemes/MainScheme",
                                 "FieldElementsData": start})

    # Level-up table: entry i describes level i + 1.
    levels = []
    for level in range(1, 36):
        experience = int(round(20 * 1.15 ** (level - 1) / 5.0)) * 5
        bonuses = [element_id("gold", min(5, 1 + level // 6)), element_id("energy", min(4, 1 + level // 8))]
        if level % 3 == 0:
            bonuses.append(element_id("vtarnel", min(4, 1 + level // 9)))
        if level % 5 == 0:
            bonuses.append(element_id("gift", 1 if level < 20 else 2))
        if level % 4 == 2:
            bonuses.append(element_id("splitter", min(3, 1 + level // 12)))
        if level in (8, 16, 24):
            bonuses.append(element_id(("mill", "sewing", "shed")[level // 8 - 1], 2))
        levels.append({"Experience": experience, "Bonuses": bonuses})
    write(out, "LevelUpConfig", {"LevelUp": levels})

    write(out, "GameConfig", {"EnergyCap": 100, "EnergyRestoreTime": 120, "InitialSoftCurrency": 200,
                              "InitialHardCurrency": 20, "InitialSplittersCount": 2, "LevelString": "Level",
                              "SaveInterval": 10.0})
    write(out, "InventoryConfig", {"InitialCapacity": 6, "PaidCells": [
        price("Soft", 50 * (i + 1) + 25 * i * i) if i < 6 else price("Hard", 5 * (i - 4)) for i in range(12)]})
    write(out, "HintsConfig", {"Interval": 6.0})
    write(out, "GameIconsConfig", {"InfoPanelCurrencyIcons": [
        {"CurrencyType": "Soft", "CurrencyIcon": "Sprites/Currency/Gold"},
        {"CurrencyType": "Hard", "CurrencyIcon": "Sprites/Currency/vTarnel"},
        {"CurrencyType": "Splitter", "CurrencyIcon": "Sprites/Currency/Splitter"},
        {"CurrencyType": "Energy", "CurrencyIcon": "Sprites/Currency/Energy"}]})

    # Movement effects; curve values are offsets added to the start value.
    effects = {
        "Effects/MoveElement": {"Class": "MoveEffectConfig", "Name": "Move Element", "Duration": 0.35,
                                "PositionXCurve": curve((0.0, 0.0), (1.0, 0.0)),
                                "PositionYCurve": curve((0.0, 0.0), (0.5, 40.0), (1.0, 0.0)),
                                "ScaleCurve": curve((0.0, 0.0), (0.5, 0.15), (1.0, 0.0))},
        "Effects/JumpElement": {"Class": "JumpEffectConfig", "Name": "Jump Element", "Duration": 0.3,
                                "CurveY": curve((0.0, 0.0), (0.4, 30.0), (1.0, 0.0)),
                                "ScaleCurve": curve((0.0, 0.0), (0.3, 0.2), (1.0, 0.0))},
        "Effects/MoveToUI": {"Class": "MoveToUiEffectConfig", "Name": "Move To UI", "Duration": 0.6,
                             "PositionXCurve": curve((0.0, 0.0), (0.5, -60.0), (1.0, 0.0)),
                             "PositionYCurve": curve((0.0, 0.0), (0.5, 80.0), (1.0, 0.0)),
                             "ScaleCurve": curve((0.0, 0.0), (0.2, 0.2), (1.0, -0.5))},
        "Effects/MoveToStock": {"Class": "MoveToUiEffectConfig", "Name": "Move To Stock", "Duration": 0.8,
                                "PositionXCurve": curve((0.0, 0.0), (0.5, 40.0), (1.0, 0.0)),
                                "PositionYCurve": curve((0.0, 0.0), (0.5, 120.0), (1.0, 0.0)),
                                "ScaleCurve": curve((0.0, 0.0), (0.3, 0.1), (1.0, -0.4))},
    }
    for name, data in effects.items():
        write(out, name, data)

    write_mall_and_orders(out)

    write(out, "ConfigsContainer", {
        "ElementFiles": [f"Configs/{name}" for name in files],
        "Prefabs": [{"Type": "Regular", "Prefab": "Prefabs/Field/FieldElement"},
                    {"Type": "Generator", "Prefab": "Prefabs/Field/FieldGeneratorElement"}],
        "GameConfig": "Configs/GameConfig",
        "IconsConfig": "Configs/GameIconsConfig",
        "InventoryConfig": "Configs/InventoryConfig",
        "LevelConfig": "Configs/Levels/Level1",
        "LevelUpConfig": "Configs/LevelUpConfig",
        "HintsConfig": "Configs/HintsConfig",
        "EffectConfigs": [f"Configs/{name}" for name in effects],
    })


if __name__ == "__main__":
    main()
