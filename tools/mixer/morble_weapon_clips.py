"""The weapon and action clips added at run time: every weapon's five motions (the brush has no
skill) and the actions the bodies do not carry themselves. Like the shared clips they only turn
joints and move the motion joint, so one clip fits every body; a weapon is held by the joint
under one front leg and swings with it."""
from morble_clips import X, Y, Z, gait, swing

# Weapon -> (how it is used, the side that holds it, arc of its swing in degrees, tempo).
WEAPONS = {
    "Axe": ("swing", "R", 85, 1.15), "Bow": ("shoot", "L", 40, 1.0), "Brush": ("swing", "R", 45, 0.85),
    "Cannon": ("shoot", "R", 30, 1.3), "Dagger": ("swing", "R", 55, 0.7), "Flag": ("cast", "L", 60, 1.0),
    "Flute": ("cast", "R", 35, 1.0), "Gauntlet": ("thrust", "R", 50, 0.8), "Hammer": ("swing", "R", 95, 1.25),
    "Lantern": ("cast", "L", 45, 1.1), "Mala": ("cast", "R", 40, 1.05), "Spear": ("thrust", "R", 65, 0.95),
    "Staff": ("cast", "R", 70, 1.1), "Sword": ("swing", "R", 75, 0.9), "Talisman": ("cast", "L", 50, 0.95),
    "Tome": ("cast", "L", 55, 1.05), "Whip": ("swing", "R", 110, 0.8),
}
MOTIONS = ["Attack", "Idle", "Run", "Skill", "Walk"]
# The actions in the standard clip names that no body carries baked in.
ACTIONS = ["AttackRange", "CutTree", "HitTree", "IdleCarryItem", "IdleGetHit", "PourWater", "Shoveling",
           "StoneHarvest", "SwordAttackv2", "SwordSkill2"]


def names():
    """Every clip of this set, in the order of the standard clip names."""
    out = ["%s%s" % (w, m) for w in sorted(WEAPONS) for m in MOTIONS if (w, m) != ("Brush", "Skill")]
    return out + ACTIONS


def times(duration, keys):
    return [duration * i / (keys - 1) for i in range(keys)]


def move(t, offsets):
    return {"translation": (t, [tuple(o) for o in offsets])}


def turn(axis, t, degrees):
    return {"rotation": swing(axis, t, degrees)}


def weapon_joint(side):
    return "Root_Weapon_%s_JNT" % side


def leg_joint(side):
    return "Root_Leg_F%s_JNT" % side


def idle(weapon):
    _, side, arc, _ = WEAPONS[weapon]
    t = times(2.0, 5)
    lift = -0.15 * arc
    return {
        "Root_Motion_JNT": move(t, [(0, 0, 0), (0, 0.012, 0), (0, 0.02, 0), (0, 0.012, 0), (0, 0, 0)]),
        "Root_Spine_JNT": turn(X, t, [0, -1.5, -2.5, -1.5, 0]),
        "Root_Head_JNT": turn(Z, t, [0, 3, 0, -3, 0]),
        weapon_joint(side): turn(X, t, [lift, lift - 4, lift - 6, lift - 4, lift]),
    }


def walk(weapon, run=False):
    _, side, arc, _ = WEAPONS[weapon]
    period = 0.6 if run else 1.0
    g = gait(period, 40 if run else 22, 0.07 if run else 0.03, 18 if run else 10,
             head_pitch=4 if run else 0, spine_pitch=5 if run else 0)
    t = times(period, 5)
    held = -(0.4 if run else 0.25) * arc
    g[weapon_joint(side)] = turn(X, t, [held, held + 8, held, held - 8, held])
    return g


def attack(weapon):
    style, side, arc, tempo = WEAPONS[weapon]
    t = times(0.8 * tempo, 5)
    s = 1 if side == "R" else -1
    clip = {}
    if style == "swing":
        clip[weapon_joint(side)] = turn(X, t, [0, -0.8 * arc, 0.6 * arc, 0.2 * arc, 0])
        clip[leg_joint(side)] = turn(X, t, [0, -30, 20, 5, 0])
        clip["Root_Spine_JNT"] = turn(Y, t, [0, 10 * s, -14 * s, -4 * s, 0])
        clip["Root_Motion_JNT"] = move(t, [(0, 0, 0), (0, 0.02, -0.03), (0, 0, 0.1), (0, 0, 0.04), (0, 0, 0)])
    elif style == "thrust":
        clip[weapon_joint(side)] = turn(X, t, [0, -0.3 * arc, 0.2 * arc, 0.05 * arc, 0])
        clip[leg_joint(side)] = turn(X, t, [0, -20, -50, -10, 0])
        clip["Root_Motion_JNT"] = move(t, [(0, 0, 0), (0, 0, -0.05), (0, 0, 0.18), (0, 0, 0.06), (0, 0, 0)])
    elif style == "shoot":
        clip[weapon_joint(side)] = turn(X, t, [0, -arc, -arc, -0.3 * arc, 0])
        clip["Root_Spine_JNT"] = turn(X, t, [0, -4, 6, 2, 0])
        clip["Root_Motion_JNT"] = move(t, [(0, 0, 0), (0, 0, 0), (0, 0, -0.08), (0, 0, -0.03), (0, 0, 0)])
    else:  # cast
        clip[weapon_joint(side)] = turn(X, t, [0, -1.0 * arc, -1.2 * arc, -0.8 * arc, 0])
        clip["Root_Head_JNT"] = turn(X, t, [0, -10, -14, -6, 0])
        clip["Root_Motion_JNT"] = move(t, [(0, 0, 0), (0, 0.04, 0), (0, 0.08, 0), (0, 0.02, 0), (0, 0, 0)])
    return clip


def skill(weapon):
    _, side, arc, tempo = WEAPONS[weapon]
    t = times(1.2 * tempo, 5)
    raised = -min(1.2 * arc, 110)
    return {
        "Root_Spine_JNT": turn(Y, t, [0, 90, 180, 270, 360]),
        weapon_joint(side): turn(X, t, [0, raised, raised, raised, 0]),
        "Root_Motion_JNT": move(t, [(0, 0, 0), (0, 0.1, 0), (0, 0.15, 0), (0, 0.1, 0), (0, 0, 0)]),
        "Root_Tail_M_JNT": turn(Y, t, [0, 20, 0, -20, 0]),
    }


def actions():
    out = {}
    out["AttackRange"] = attack("Bow")
    t = times(1.0, 5)
    out["CutTree"] = {
        "Root_Weapon_R_JNT": turn(X, t, [0, -70, 50, 10, 0]),
        "Root_Leg_FR_JNT": turn(X, t, [0, -25, 15, 0, 0]),
        "Root_Spine_JNT": turn(Y, t, [0, 15, -15, -5, 0]),
    }
    t = times(0.6, 5)
    out["HitTree"] = {
        "Root_Motion_JNT": move(t, [(0, 0, 0), (0, 0.02, -0.05), (0, 0, 0.12), (0, 0, 0.05), (0, 0, 0)]),
        "Root_Head_JNT": turn(X, t, [0, -10, 20, 8, 0]),
        "Root_Spine_JNT": turn(X, t, [0, -6, 12, 4, 0]),
    }
    t = times(2.0, 5)
    out["IdleCarryItem"] = {
        "Root_Motion_JNT": move(t, [(0, 0, 0), (0, 0.01, 0), (0, 0.015, 0), (0, 0.01, 0), (0, 0, 0)]),
        "Root_Head_JNT": turn(X, t, [-12, -13, -14, -13, -12]),
        "Root_Ear_L_JNT": turn(Z, t, [-10] * 5),
        "Root_Ear_R_JNT": turn(Z, t, [10] * 5),
        "Root_Tail_M_JNT": turn(Y, t, [0, 5, 0, -5, 0]),
    }
    t = times(0.5, 4)
    out["IdleGetHit"] = {
        "Root_Motion_JNT": move(t, [(0, 0, 0), (0, 0.02, -0.12), (0, 0, -0.06), (0, 0, 0)]),
        "Root_Head_JNT": turn(X, t, [0, -20, -8, 0]),
        "Root_Spine_JNT": turn(X, t, [0, -10, -4, 0]),
    }
    t = times(1.6, 5)
    out["PourWater"] = {
        "Root_Weapon_L_JNT": turn(Z, t, [0, 0, 60, 60, 0]),
        "Root_Leg_FL_JNT": turn(X, t, [0, -30, -30, -30, 0]),
        "Root_Head_JNT": turn(X, t, [0, 10, 18, 18, 0]),
    }
    t = times(1.2, 7)
    out["Shoveling"] = {
        "Root_Leg_FL_JNT": turn(X, t, [0, -40, 20, 0, -40, 20, 0]),
        "Root_Leg_FR_JNT": turn(X, t, [0, 20, -40, 0, 20, -40, 0]),
        "Root_Spine_JNT": turn(X, t, [0, 8, 0, 8, 0, 8, 0]),
        "Root_Head_JNT": turn(X, t, [0, 14, 6, 14, 6, 14, 0]),
    }
    out["StoneHarvest"] = {
        "Root_Weapon_R_JNT": turn(X, t, [0, -90, 40, 0, -90, 40, 0]),
        "Root_Leg_FR_JNT": turn(X, t, [0, -35, 15, 0, -35, 15, 0]),
        "Root_Motion_JNT": move(t, [(0, 0, 0), (0, 0.03, 0), (0, -0.02, 0.04), (0, 0, 0), (0, 0.03, 0),
                                    (0, -0.02, 0.04), (0, 0, 0)]),
    }
    t = times(0.9, 5)
    out["SwordAttackv2"] = {
        "Root_Weapon_R_JNT": turn(Z, t, [0, 60, -70, -20, 0]),
        "Root_Leg_FR_JNT": turn(X, t, [0, -35, 10, 0, 0]),
        "Root_Spine_JNT": turn(Y, t, [0, -18, 22, 6, 0]),
        "Root_Motion_JNT": move(t, [(0, 0, 0), (0, 0.03, -0.02), (0, 0, 0.12), (0, 0, 0.05), (0, 0, 0)]),
    }
    t = times(1.4, 5)
    out["SwordSkill2"] = {
        "Root_Spine_JNT": turn(Y, t, [0, 180, 360, 360, 360]),
        "Root_Weapon_R_JNT": turn(X, t, [0, -60, -60, 40, 0]),
        "Root_Motion_JNT": move(t, [(0, 0, 0), (0, 0.12, 0), (0, 0.05, 0.1), (0, 0, 0.2), (0, 0, 0)]),
    }
    return out


def clips():
    """name -> {joint: {"rotation"|"translation": (times, values)}}, in the order of names()."""
    made = {}
    for weapon in sorted(WEAPONS):
        made[weapon + "Attack"] = attack(weapon)
        made[weapon + "Idle"] = idle(weapon)
        made[weapon + "Run"] = walk(weapon, run=True)
        if weapon != "Brush":
            made[weapon + "Skill"] = skill(weapon)
        made[weapon + "Walk"] = walk(weapon)
    made.update(actions())
    return {name: made[name] for name in names()}

