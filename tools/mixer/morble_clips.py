"""The clips every body shares. Rotations only, except the motion joint's translation, whose
rest is the origin on every body, so one clip fits all proportions."""
import math


def quat(axis, degrees):
    a = math.radians(degrees) / 2
    x, y, z = axis
    ln = math.sqrt(x * x + y * y + z * z)
    s = math.sin(a) / ln
    return (x * s, y * s, z * s, math.cos(a))


def cycle(times, values):
    return list(times), list(values)


X, Y, Z = (1, 0, 0), (0, 1, 0), (0, 0, 1)


def swing(axis, times, degrees):
    return times, [quat(axis, d) for d in degrees]


def legs(period, amplitude, keys=5):
    """Diagonal pairs swing against each other."""
    t = [period * i / (keys - 1) for i in range(keys)]
    wave = [amplitude * math.cos(2 * math.pi * i / (keys - 1)) for i in range(keys)]
    a = swing(X, t, wave)
    b = swing(X, t, [-w for w in wave])
    return {"Root_Leg_FL_JNT": a, "Root_Leg_BR_JNT": a, "Root_Leg_FR_JNT": b, "Root_Leg_BL_JNT": b}


def bob(period, height, keys=5, forward=None):
    t = [period * i / (keys - 1) for i in range(keys)]
    y = [height * abs(math.sin(2 * math.pi * i / (keys - 1))) for i in range(keys)]
    z = forward or [0.0] * keys
    return t, [(0.0, yy, zz) for yy, zz in zip(y, z)]


def gait(period, leg_amp, bob_h, tail_amp, head_pitch=0.0, spine_pitch=0.0, forward=None):
    """A walking or running cycle: legs in diagonal pairs, a bob, the tail and head in time."""
    t5 = [period * i / 4 for i in range(5)]
    g = {j: {"rotation": v} for j, v in legs(period, leg_amp).items()}
    g["Root_Motion_JNT"] = {"translation": bob(period, bob_h, forward=forward)}
    g["Root_Tail_M_JNT"] = {"rotation": swing(Y, t5, [0, tail_amp, 0, -tail_amp, 0])}
    g["Root_Head_JNT"] = {"rotation": swing(X, t5, [head_pitch, head_pitch + 3, head_pitch, head_pitch + 3,
                                                     head_pitch])}
    g["Root_Spine_JNT"] = {"rotation": swing(X, t5, [spine_pitch, spine_pitch - 2, spine_pitch, spine_pitch - 2,
                                                      spine_pitch])}
    return g


def clips():
    """name -> {joint: {"rotation"|"translation": (times, values)}}"""
    out = {}

    t = [0, 0.5, 1.0, 1.5, 2.0]
    out["Idle"] = {
        "Root_Motion_JNT": {"translation": (t, [(0, 0, 0), (0, 0.012, 0), (0, 0.02, 0), (0, 0.012, 0), (0, 0, 0)])},
        "Root_Spine_JNT": {"rotation": swing(X, t, [0, -1.5, -2.5, -1.5, 0])},
        "Root_Head_JNT": {"rotation": swing(Z, t, [0, 3, 0, -3, 0])},
        "Root_Ear_L_JNT": {"rotation": swing(Z, [0, 1.1, 1.25, 1.4, 2.0], [0, 0, 14, 0, 0])},
        "Root_Ear_R_JNT": {"rotation": swing(Z, [0, 1.1, 1.25, 1.4, 2.0], [0, 0, -14, 0, 0])},
        "Root_Tail_M_JNT": {"rotation": swing(Y, t, [0, 8, 0, -8, 0])},
    }

    out["Walk"] = gait(1.0, 24, 0.03, 12)
    out["Run"] = gait(0.6, 42, 0.07, 22, head_pitch=4, spine_pitch=5)
    out["WalkCarryItem"] = gait(1.0, 16, 0.02, 6, head_pitch=-12, spine_pitch=-6)
    ears_up = {"Root_Ear_L_JNT": {"rotation": swing(Z, [0, 1.0], [-10, -10])},
               "Root_Ear_R_JNT": {"rotation": swing(Z, [0, 1.0], [10, 10])}}
    out["WalkCarryItem"].update(ears_up)

    run_attack = gait(0.9, 40, 0.06, 20, head_pitch=6, spine_pitch=6,
                      forward=[0.0, 0.12, 0.28, 0.12, 0.0])
    run_attack["Root_Head_JNT"] = {"rotation": swing(X, [0, 0.35, 0.5, 0.9], [0, 8, 28, 0])}
    out["RunAttack"] = run_attack

    t = [0, 0.2, 0.35, 0.5, 0.7]
    out["AttackHead"] = {
        "Root_Motion_JNT": {"translation": (t, [(0, 0, 0), (0, 0.02, -0.06), (0, 0.0, 0.16), (0, 0, 0.08),
                                                (0, 0, 0)])},
        "Root_Spine_JNT": {"rotation": swing(X, t, [0, -8, 16, 8, 0])},
        "Root_Head_JNT": {"rotation": swing(X, t, [0, -12, 24, 10, 0])},
        "Root_Tail_M_JNT": {"rotation": swing(X, t, [0, 20, -10, 0, 0])},
    }

    t = [0, 0.2, 0.4, 0.6, 0.8, 1.0, 1.2, 1.4]
    out["AttackCombo"] = {
        "Root_Motion_JNT": {"translation": (t, [(0, 0, 0), (0, 0.05, 0.04), (0, 0, 0.12), (0, 0.02, 0.06),
                                                (0, 0.08, 0.08), (0, 0, 0.18), (0, 0, 0.06), (0, 0, 0)])},
        "Root_Spine_JNT": {"rotation": swing(Y, t, [0, 12, -18, 0, -12, 18, 6, 0])},
        "Root_Head_JNT": {"rotation": swing(X, t, [0, -6, 14, 0, -6, 18, 4, 0])},
        "Root_Leg_FL_JNT": {"rotation": swing(X, t, [0, -30, 20, 0, 0, 0, 0, 0])},
        "Root_Leg_FR_JNT": {"rotation": swing(X, t, [0, 0, 0, 0, -30, 20, 0, 0])},
    }

    t = [0, 0.3, 0.55, 0.8, 1.2]
    out["LootItem"] = {
        "Root_Motion_JNT": {"translation": (t, [(0, 0, 0), (0, -0.03, 0.02), (0, -0.05, 0.04), (0, -0.02, 0.02),
                                                (0, 0, 0)])},
        "Root_Spine_JNT": {"rotation": swing(X, t, [0, 10, 18, 8, 0])},
        "Root_Head_JNT": {"rotation": swing(X, t, [0, 18, 34, 12, 0])},
        "Root_Tail_M_JNT": {"rotation": swing(Y, t, [0, 15, -15, 15, 0])},
    }
    return out


def write_clips(writer, joint_nodes, made=None):
    """Writes `made` (name -> channels as clips() gives them), these clips by default."""
    for name, channels in (made if made is not None else clips()).items():
        ch = []
        for joint, paths in channels.items():
            for path, (times, values) in paths.items():
                ch.append((joint_nodes[joint], path, times, values))
        writer.animation(name, ch)
